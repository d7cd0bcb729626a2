#pragma once
// The layouts of the text files the import reads: the record types
// (TipoRegistro), the fields of each type with their positions
// (importacion) and the value lists (Tindices), all in the system database;
// the check of positions a user enters, and their storing.

#include "store/data_session.h"
#include "store/decimal.h"

#include <QHash>
#include <array>
#include <optional>

namespace kivar {

enum class TipoDato { EnteroLargo, Entero, Doble, Texto, Numero, Booleano, Fecha, Cuit, Desconocido };
TipoDato tipoDato(const QString& tipo);

struct CampoImportacion {
    qint64 id = 0;  // the row in importacion
    int orden = 0;
    bool noSeImporta = false;
    QString rubro, subrubro, concepto, tipo;
    TipoDato clase = TipoDato::Desconocido;
    int longitud = 0;
    int desde = 0, hasta = 0;
    int esindice = 0;
    std::optional<Coefficient> valorMi, valorMa;
    QString campo;

    // The type as the layout grid shows it: "Texto (2)", "CUIT".
    QString textoTipo() const;
};

struct TipoRegistro {
    bool existe = false;
    QString nombre, tabla;
    bool necesario = false, repetible = false;
};

// The record types by number (slot 0 unused): the number each row of
// TipoRegistro carries chooses its slot.
using TiposRegistro = std::array<TipoRegistro, 100>;
TiposRegistro leoTiposRegistro(DataSession& systemDb);

// Every field of type `tipo`, by `orden`; ignored ones too.
QList<CampoImportacion> leoCampos(DataSession& systemDb, int tipo);
// The fields that are read, checked and stored (not ignored), by `orden`.
QList<CampoImportacion> camposImportados(const QList<CampoImportacion>& campos);
// The length a line of the type is expected to have: the largest `hasta` of
// all its fields, ignored ones included.
int largoEsperado(const QList<CampoImportacion>& campos);

struct ValorIndice {
    QString valor, descripcion;
};
// Value list `lista` of Tindices, in table order.
QList<ValorIndice> leoIndice(DataSession& systemDb, int lista);

// One row of the layout grid as the user left it.
struct FilaPosicion {
    QString concepto, desde, hasta;
};
enum class ColumnaPosicion { Desde, Hasta };
struct FalloPosicion {
    QString mensaje;
    int fila = 0;
    ColumnaPosicion columna = ColumnaPosicion::Desde;
};
// The checks of the entered positions, in grid order; the first failure,
// with the cell to select, or nullopt when they all pass.
std::optional<FalloPosicion> verificoPosiciones(const QList<FilaPosicion>& filas);
// Writes the n-th (desde, hasta) into the n-th field of type `tipo` that is
// read (not ignored, by `orden`), all or none.
void guardoPosiciones(DataSession& systemDb, int tipo, const QList<QPair<int, int>>& posiciones);

} // namespace kivar
