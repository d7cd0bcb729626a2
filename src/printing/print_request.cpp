/*
 * Carries a PrintRequest through a QVariantMap and back. Both directions must use the same keys,
 * as a misspelt one reads as missing without an error.
 */
#include "printing/print_request.h"

namespace kivar {

QVariantMap PrintRequest::toMap() const
{
    return {{QStringLiteral("reporte"), reporte},
            {QStringLiteral("seleccion"), seleccion},
            {QStringLiteral("titulo"), titulo},
            {QStringLiteral("destino"), int(destino)},
            {QStringLiteral("nombreArchivo"), nombreArchivo},
            {QStringLiteral("tipoArchivo"), int(tipoArchivo)},
            {QStringLiteral("formulas"), formulas}};
}

PrintRequest PrintRequest::fromMap(const QVariantMap& map)
{
    PrintRequest r;
    r.reporte = map.value(QStringLiteral("reporte")).toString();
    r.seleccion = map.value(QStringLiteral("seleccion")).toString();
    r.titulo = map.value(QStringLiteral("titulo")).toString();
    // A missing or non-numeric value gives 0, which is Preview. Range is not checked here: a 3
    // passes through and preparePrintJob refuses it with 20505.
    r.destino = qint16(map.value(QStringLiteral("destino"), 0).toInt());
    r.nombreArchivo = map.value(QStringLiteral("nombreArchivo")).toString();
    r.tipoArchivo = qint16(map.value(QStringLiteral("tipoArchivo"), 0).toInt());
    r.formulas = map.value(QStringLiteral("formulas")).toStringList();
    return r;
}

} // namespace kivar
