#include "liquidation/declaration_totals.h"

#include "store/form_kit.h"

#include <QDate>

namespace kivar::liquidation {

namespace {

QString detalle(const DeclarationKey& key) { return key.retencion ? "retenciones" : "percepciones"; }
QString fechaDetalle(const DeclarationKey& key) { return key.retencion ? "fechaRet" : "fechaPer"; }
QString totales(const DeclarationKey& key) { return key.retencion ? "totalesRet" : "totalesPer"; }

Money importe(const QVariant& v) { return v.canConvert<Money>() && !v.isNull() ? v.value<Money>() : Money(); }

} // namespace

Money totalDetalle(DataSession& appDb, const DeclarationKey& key)
{
    return FormKit::SumMoney(appDb, detalle(key), "importe", condicionDDJJ(key));
}

Money totalQuincena(DataSession& appDb, const DeclarationKey& key, int quincena)
{
    if (key.periodo < 1 || key.periodo > 12) return {};
    const QDate first(key.año, key.periodo, 1);
    const QDate from = quincena == 1 ? first : first.addDays(15);
    const QDate to = quincena == 1 ? first.addDays(14) : QDate(key.año, key.periodo, first.daysInMonth());
    const QString field = fechaDetalle(key);
    const Condition days{field + "<=? and " + field + ">=?", {to, from}};
    return FormKit::SumMoney(appDb, detalle(key), "importe", condicionDDJJ(key) && days);
}

Money pagosACuenta(DataSession& appDb, const DeclarationKey& key)
{
    return FormKit::SumMoney(appDb, "pagCuentas", "importe", condicionDDJJ(key));
}

Money pagoPrimeraQuincena(DataSession& appDb, const DeclarationKey& key)
{
    return importe(FormKit::Lookup(appDb, totales(key), "pagoQ1", condicionDDJJ(key), QVariant()));
}

Money compensacion(DataSession& appDb, const DeclarationKey& key)
{
    if (key.retencion) return {};
    return importe(FormKit::Lookup(appDb, "totalesPer", "compensacion", condicionDDJJ(key), QVariant()));
}

} // namespace kivar::liquidation
