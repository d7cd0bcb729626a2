/*
 * Works out the amounts that a submission's records carry for the run context's current
 * declaration. Detail totals are counted here or handed in by a caller that has them, and both
 * ways end in the same code. The liquidation functions demand a stored row before they compute.
 */
#include "presentation/submission_figures.h"

#include "liquidation/declaration_totals.h"
#include "liquidation/exact.h"
#include "store/db_error.h"
#include "store/declaration_kind.h"
#include "store/form_kit.h"

namespace kivar {

DetailRecordTotals totalesRegistroDetalle(RunContext& ctx)
{
    return totalesRegistroDetalle(ctx, totalesDetalle(ctx.appDb, tablaDe(ctx.currentKey.retencion), ctx.currentKey));
}

// The kind of declaration decides which fields are filled: a monthly total of 1000 with a
// compensation of 200 gives t 1000, c 200 and tc 800, while a second fortnight sets h1 and h2 and
// leaves t at 0.
DetailRecordTotals totalesRegistroDetalle(RunContext& ctx, const TotalesDetalle& detalle)
{
    const DeclarationKey& key = ctx.currentKey;
    DetailRecordTotals t;
    if (declarationKind(key) == DeclarationKind::Monthly) {
        t.t = detalle.total;
        t.c = compensacion(ctx.appDb, key);
        t.tc = t.t - t.c;
    } else if (esSegundaQuincena(key)) {
        t.h1 = detalle.q1;
        t.h2 = detalle.q2;
    } else {
        const QVariant stored = FormKit::Lookup(ctx.appDb, QStringLiteral("liqImpuesto"), QStringLiteral("totRetPer"),
                                                ctx.currentWhere, {});
        // A lookup that yields no Money, as with a missing row, leaves t at 0.
        if (stored.userType() == qMetaTypeId<Money>()) t.t = stored.value<Money>();
    }
    t.count = detalle.filas;
    t.pagoQ1 = pagoPrimeraQuincena(ctx.appDb, key);
    return t;
}

Money impuestoAmbasQuincenas(const LiquidacionDeclaracion& liq)
{
    // The cut comes after the addition: 10.16 and 20.17 give 30.33 and then 30.3, where cutting
    // each first would give 30.2.
    const Money a1 = liq.primeraQuincena ? liq.primeraQuincena->saldo : Money();
    return trunc1(a1 + liq.liquidacion.saldo);
}

void exigirLiquidacionGuardada(RunContext& ctx)
{
    if (!FormKit::Exists(ctx.appDb, tablaLiquidacion(ctx.currentKey), ctx.currentWhere))
        throw Error(DbErrorNumber::General, QStringLiteral("La declaración no tiene guardada la liquidación del impuesto."));
}

LiquidacionDeclaracion liquidacionAPresentar(RunContext& ctx)
{
    exigirLiquidacionGuardada(ctx);
    return liquidacionDeclaracion(ctx.appDb, ctx.systemDb, ctx.currentKey);
}

LiquidacionDeclaracion liquidacionAPresentar(RunContext& ctx, const TotalesDetalle& detalle)
{
    exigirLiquidacionGuardada(ctx);
    return liquidacionDeclaracion(ctx.appDb, ctx.systemDb, ctx.currentKey, detalle);
}

} // namespace kivar
