/*
 * Holds the wording that the declaration list, the entry checks and the copy show to the user. The
 * texts are inline variables, so every source file that includes them shares one object. Messages
 * that belong to the month entry or to the liquidation are bound by reference instead of being
 * written again.
 */
#pragma once
// The messages and fixed texts of the declaration browser and the copy form.

#include "liquidation/liquidation_texts.h"
#include "shell/general.h"
#include "store/refusal.h"

#include <QString>
#include <optional>

namespace kivar {

namespace DeclarationText {
inline const QString yaExiste = QStringLiteral("La declaración jurada ya existe.");
// "Generada" of a generated declaration whose rows, payments or liquidation changed since it was filed.
inline const QString generadaModificada = QStringLiteral("Si · modificada");
inline const QString fechaDesde = QStringLiteral("Debe ingresar fecha desde.");
inline const QString fechaHasta = QStringLiteral("Debe ingresar fecha hasta.");
// A reference, so a change of wording in MonthText shows here without a second edit.
inline const QString& mesNumero = MonthText::badNumber;
inline const QString& mesDato = MonthText::badDatum;
inline const QString faltaAño = QStringLiteral("Debe ingresar el año.");
inline const QString faltaMes = QStringLiteral("Debe ingresar el mes.");
inline const QString faltaQuincena = QStringLiteral("Debe seleccionar la quincena.");
inline const QString faltaSecuencia = QStringLiteral("Debe seleccionar el tipo de declaración.");
// The 10 and 99 repeat the limits frmListaDDJJ::build() gives txtNroRec_, so the text and the
// field must change together.
inline const QString faltaNroRec = QStringLiteral("Debe ingresar el número de rectificativa (10 a 99).");
inline const QString faltaSemana = QStringLiteral("Debe seleccionar la semana.");
// The same years are set as añomin and añomax of txtAño_ in frmListaDDJJ::build().
inline const QString añoFueraDeRango = QStringLiteral("El año debe estar entre 1992 y 2500.");
inline const QString secuenciaFueraDeRango = QStringLiteral("La secuencia debe estar entre 0 y 99.");
inline const QString quincenaInvalida = QStringLiteral("La quincena elegida no corresponde al período.");
// Matches the items "0" to "5" that the frmListaDDJJ constructor puts in the week combo.
inline const QString semanaInvalida = QStringLiteral("La semana debe estar entre 0 y 5.");

inline const QString confirmoEliminar = QStringLiteral("Está seguro de eliminar la Declaración Jurada actual?");
// Asked for a leaf and for the root alike; on the root, a yes covers all the leaves under it.
inline const QString confirmoEliminarRama = QStringLiteral("Está usted seguro de eliminar la información contenida en ")
                                            + QStringLiteral("la rama dependiente del objeto seleccionado?");
inline const QString noImplementada = QStringLiteral("Función no implementada aún");

// The payments check before a liquidation opens is the liquidation's own.
inline const QString& percepcionesNegativas = LiquidationText::perNegativaConPagos;
inline const QString& pagosMayoresPercepciones = LiquidationText::pagosMayoresPercepciones;
inline const QString& pagosMayoresRetenciones = LiquidationText::pagosMayoresRetenciones;

// Used both by the check before a copy and for a duplicate key met during it. A copy does not
// overwrite, hence the advice to delete first.
inline const QString destinoExiste = QStringLiteral("La declaración jurada destino ya existe. Si usted desea sobreescribirla por ")
                                     + QStringLiteral("favor primero elimine la misma a través de las opciones del formulario anterior.");
inline const QString faltaDestino = QStringLiteral("Debe elegir la secuencia de la declaración jurada destino.");
// Must agree with the range test in chequeoDatos. Sequence 0 is allowed by secuenciaFueraDeRango
// above but not as the destination of a copy.
inline const QString destinoFueraDeRango = QStringLiteral("La secuencia destino debe estar entre 1 y 99.");
inline const QString origenNoExiste = QStringLiteral("No se encontró la declaración jurada de origen.");
inline const QString copiaEstado = QStringLiteral("Se realizó correctamente la copia de la declaración jurada");
inline const QString copiaExito = QStringLiteral("La copia se realizó con éxito.");
} // namespace DeclarationText

} // namespace kivar
