/*
 * Holds the Spanish wording of the refusals and prompts of the tax liquidation as shared
 * constants, so that a check picks a message by name and carries no text of its own. They are
 * inline variables: all sources that include the header share one object for each.
 */
#pragma once
// The messages of the tax liquidation windows, as the user reads them.

#include <QString>

namespace kivar::LiquidationText {

// Retentions and perceptions have separate wordings because the sentence names the kind of total.
inline const QString retNegativaConPagos =
    QStringLiteral("Si el total de retenciones es menor que cero. El total de pagos a cuenta debe ser igual cero.");
inline const QString perNegativaConPagos =
    QStringLiteral("Si el total de percepciones es menor que cero. El total de pagos a cuenta debe ser igual cero.");
inline const QString pagosMayores = QStringLiteral(
    "El total de pagos a cuenta debe ser menor o igual al total de retenciones o percepciones");
// The payments check picks this one or the next by the declaration's kind, where pagosMayores
// names both kinds in one sentence.
inline const QString pagosMayoresRetenciones =
    QStringLiteral("El total de pagos a cuenta debe ser menor o igual al total de retenciones.");
inline const QString pagosMayoresPercepciones =
    QStringLiteral("El total de pagos a cuenta debe ser menor o igual al total de percepciones.");
// Ends in a space because the sentence is incomplete: the earliest date accepted has to be
// appended.
inline const QString depositoAnterior = QStringLiteral("La fecha de depósito debe ser mayor o igual a ");
inline const QString largoTotal = QStringLiteral("El largo del total a depositar, supera el máximo permitido.");
inline const QString largoTotalQ2 =
    QStringLiteral("El largo del total de importe a depositar, supera el máximo permitido.");
inline const QString sinLiquidacion = QStringLiteral("Debe ingresar la información para la liquidación del impuesto.");
// Not interchangeable with perNegativaConPagos: this one reads "igual a cero", the other "igual
// cero".
inline const QString perNegativaAlImprimir = QStringLiteral(
    "Si el total de percepciones es menor que cero. El total de pagos a cuenta debe ser igual a cero.");
inline const QString faltaVencimiento = QStringLiteral("Debe ingresar la fecha de vencimiento.");
inline const QString faltaDeposito = QStringLiteral("Debe ingresar la fecha de depósito.");
inline const QString vencimientoBajoMinimo = QStringLiteral("La fecha ingresada no alcanza el mínimo permitido");
inline const QString depositoBajoMinimo = QStringLiteral("La fecha de depósito ingresada no alcanza el mínimo permitido");
inline const QString faltaCoeficiente = QStringLiteral("Debe ingresar el coeficiente de interés.");
inline const QString coeficienteNoPositivo = QStringLiteral("El coeficiente de interés debe ser mayor que cero.");

} // namespace kivar::LiquidationText
