/*
 * Reads single amounts from a declaration's totals row; a missing row, a null or a value that does
 * not convert to Money counts as 0, so callers can subtract without testing.
 */
#include "liquidation/declaration_totals.h"

#include "store/form_kit.h"

namespace kivar {

namespace {

Money importe(const QVariant& v) { return v.isNull() || !v.canConvert<Money>() ? Money() : v.value<Money>(); }

} // namespace

Money pagoPrimeraQuincena(DataSession& appDb, const DeclarationKey& key)
{
    return importe(FormKit::Lookup(appDb, tablaDe(key.retencion).totales, "pagoQ1", condicionDDJJ(key), {}));
}

Money compensacion(DataSession& appDb, const DeclarationKey& key)
{
    if (key.retencion) return {};
    return importe(FormKit::Lookup(appDb, "totalesPer", "compensacion", condicionDDJJ(key), {}));
}

} // namespace kivar
