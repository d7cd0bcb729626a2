/*
 * Keeps the user texts together, grouped by the stage at which they apply: checking a row,
 * accepting it, the entry controls and leaving the form. Most are inline constants, so every
 * source file that includes them shares one object; the two that quote a refused value are
 * functions.
 */
#pragma once
// The messages of the retention, perception and payment-on-account forms,
// as the user reads them.

#include <QString>

namespace kivar::DetailText {

// retencionCorrecta
inline const QString retCuitPropio = QStringLiteral(
    "CUIT del contribuyente retenido no puede ser igual al CUIT del contribuyente que declara");
inline const QString retFechaPosterior = QStringLiteral(
    "Fecha de retención deber ser menor o igual al útlimo día del período que declara");
inline const QString retRepetida = QStringLiteral(
    "Número de comprobante de retención (formado por números de sucursal y emisión) no puede repetirse ");

// percepcionCorrecta
inline const QString perCuitPropio = QStringLiteral(
    "CUIT del contribuyente percibido no puede ser igual al CUIT del contribuyente que declara");
inline const QString perFechaPosterior = QStringLiteral(
    "Fecha de percepción debe ser menor o igual al último día del período que declara");
// Zero needs its own text because kRangoImportePercepcion runs from negative to positive and so
// includes it. The retention range starts above zero and has no such case.
inline const QString perImporteCero = QStringLiteral("Importe debe ser distinto de cero");
// The value is set between quotes so that an empty one still shows, as ''.
inline QString perTipoInvalido(const QString& tipo)
{
    return QStringLiteral("Tipo de comprobante '") + tipo + QStringLiteral("' no es admitido como un tipo válido");
}
// The quotes matter more here, since a single space is one of the listed letters: ' ' and '' can
// be told apart.
inline QString perLetraInvalida(const QString& letra)
{
    return QStringLiteral("Letra de comprobante '") + letra + QStringLiteral("' no es admitida como una letra válida");
}
// Four parts make a perception unique, against two for a retention: F A 1-25 and R A 1-25 can
// stand side by side, while two retentions numbered 1-25 cannot.
inline const QString perRepetida = QStringLiteral(
    "No puede repetirse la combinación (tipo de comprobante, letra de comprobante, número de sucursal, "
    "número de emisión) ");

// Accepting a row
inline const QString retFueraDePeriodo = QStringLiteral("La fecha de retención debe pertenecer al período que declara.");
inline const QString perFueraDePeriodo = QStringLiteral("La fecha de percepción debe pertenecer al período que declara.");
inline const QString retTotalMaximo = QStringLiteral("El total de retenciones supera el máximo permitido.");
inline const QString perTotalMaximo = QStringLiteral("El total de percepciones supera el máximo permitido.");
inline const QString pagosTotalMaximo = QStringLiteral("El total de pagos a cuenta supera el máximo permitido.");
// Payments are measured against the current day, which is itself accepted, and not against the
// declared month as retentions and perceptions are.
inline const QString pagoFechaFutura = QStringLiteral("La fecha ingresada debe ser menor o igual a la fecha actual.");
inline const QString parametroInterno = QStringLiteral("Parámetro interno incorrecto. Se debe ")
                                        + QStringLiteral("actualizar la función de chequeo");
inline const QString confirmoEliminacion = QStringLiteral("¿Confirma eliminación?");

// What the entry controls refuse before a row is checked
inline const QString cuitInvalido = QStringLiteral("CUIT inválido");
// The text names no date; the earliest one is set by fechaMinimaDetalle().
inline const QString fechaMinima = QStringLiteral("La fecha ingresada no alcanza el mínimo permitido");

// Leaving the form
inline const QString retPagoQ1Mayor = QStringLiteral(
    "El pago de la quincena 1 debe ser menor o igual al total de retenciones efectuadas en la quincena 1.");
inline const QString perPagoQ1Mayor = QStringLiteral(
    "El pago de la quincena 1 debe ser menor o igual al total de percepciones efectuadas en la quincena 1.");
// Perceptions can add up to a negative total. With -50, a payment less than or equal to the total
// would have to be negative, which kRangoPago does not admit, so zero is asked for instead.
inline const QString perPagoQ1NoCero = QStringLiteral(
    "Si el total de percepciones de la quincena 1 es negativa, el campo pago quincena 1 debe ser igual a cero.");
inline const QString sinPagoQ1 = QStringLiteral("No ingresó el pago de la quincena 1. Seguro desea continuar?");
// The upper bound moves with the perceptions' total, so a fixed range cannot express it. With a
// negative total no amount meets both bounds.
inline const QString compensacionFuera = QStringLiteral(
    "Total compensación debe ser menor o igual a total percepciones soportadas y mayor o igual a cero");

} // namespace kivar::DetailText
