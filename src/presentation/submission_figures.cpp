#include "presentation/submission_figures.h"

#include "liquidation/declaration_liquidation.h"
#include "liquidation/declaration_totals.h"
#include "store/db_error.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

bool isSecondFortnight(const DeclarationKey& k) { return k.año >= 2000 && k.quincena == 2; }

// The surcharge percentage as the file carries it: a whole number, a half
// going to the even neighbour.
int wholePercent(Coefficient c)
{
    const int64_t unit = Coefficient::unit();
    int64_t whole = c.raw() / unit;
    const int64_t rest = c.raw() % unit;
    if (rest * 2 > unit || (rest * 2 == unit && whole % 2 != 0)) ++whole;
    return int(whole);
}

QDate orEmpty(const std::optional<QDate>& d) { return d.value_or(QDate()); }

} // namespace

DetailTotals totalesDetalle(RunContext& ctx) { return totalesDetalle(ctx, totalesDeclaracion(ctx.appDb, ctx.currentKey)); }

DetailTotals totalesDetalle(RunContext& ctx, const TotalesDetalle& detalle)
{
    const DeclarationKey& key = ctx.currentKey;
    DetailTotals t;
    if (key.año >= 2000 && key.quincena == 0) {
        t.t = detalle.total;
        t.c = compensacion(ctx.appDb, key);
        t.tc = t.t - t.c;
    } else if (isSecondFortnight(key)) {
        t.h1 = detalle.q1;
        t.h2 = detalle.q2;
    } else {
        const QVariant stored = FormKit::Lookup(ctx.appDb, QStringLiteral("liqImpuesto"), QStringLiteral("totRetPer"),
                                                ctx.currentWhere, {});
        if (stored.userType() == qMetaTypeId<Money>()) t.t = stored.value<Money>();
    }
    t.count = detalle.filas;
    t.pagoQ1 = pagoPrimeraQuincena(ctx.appDb, key);
    return t;
}

void exigirLiquidacionGuardada(RunContext& ctx)
{
    const QString stored = isSecondFortnight(ctx.currentKey) ? QStringLiteral("liqImpuestoQ2") : QStringLiteral("liqImpuesto");
    if (!FormKit::Exists(ctx.appDb, stored, ctx.currentWhere))
        throw Error(DbErrorNumber::General, QStringLiteral("La declaración no tiene guardada la liquidación del impuesto."));
}

namespace {

TaxLiquidation taxLiquidation(const FigurasRegistro10& f)
{
    TaxLiquidation x;
    x.s = f.S;
    x.p = f.P;
    x.d = f.D;
    x.v = orEmpty(f.V);
    x.e = orEmpty(f.E);
    x.k = f.K.redondeado();
    x.i = f.I;
    x.u = f.U;
    x.r = wholePercent(f.R);
    x.g = f.G;
    x.b = f.B;
    x.w = f.W;
    x.vencManual = f.vencManual;
    x.coefManual = f.coefManual;
    x.a1 = f.A1;
    x.v1 = orEmpty(f.V1);
    x.e1 = orEmpty(f.E1);
    x.k1 = f.K1.redondeado();
    x.i1 = f.I1;
    x.u1 = f.U1;
    x.r1 = f.R1;
    x.g1 = f.G1;
    x.t1 = f.T1;
    x.vencManualQ1 = f.vencManualQ1;
    x.coefManualQ1 = f.coefManualQ1;
    x.impuesto = f.impuesto98();
    return x;
}

} // namespace

TaxLiquidation liquidacionDeclaracion(RunContext& ctx)
{
    exigirLiquidacionGuardada(ctx);
    return taxLiquidation(figurasRegistro10(ctx.appDb, ctx.systemDb, ctx.currentKey));
}

TaxLiquidation liquidacionDeclaracion(RunContext& ctx, const TotalesDetalle& detalle)
{
    exigirLiquidacionGuardada(ctx);
    return taxLiquidation(figurasRegistro10(ctx.appDb, ctx.systemDb, ctx.currentKey, detalle));
}

} // namespace kivar
