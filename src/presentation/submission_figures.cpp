#include "presentation/submission_figures.h"

#include "store/db_error.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

using FormKit::Lookup;
using FormKit::SumMoney;

enum class PeriodKind { Before2000, Monthly, FirstFortnight, SecondFortnight };

PeriodKind periodKind(const DeclarationKey& k)
{
    if (k.año < 2000) return PeriodKind::Before2000;
    if (k.quincena == 2) return PeriodKind::SecondFortnight;
    if (k.quincena == 1) return PeriodKind::FirstFortnight;
    return PeriodKind::Monthly;
}

QString detailTable(bool retenciones) { return retenciones ? QStringLiteral("retenciones") : QStringLiteral("percepciones"); }
QString dateField(bool retenciones) { return retenciones ? QStringLiteral("fechaRet") : QStringLiteral("fechaPer"); }
QString totalsTable(bool retenciones) { return retenciones ? QStringLiteral("totalesRet") : QStringLiteral("totalesPer"); }

Money money(const QVariant& v) { return v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money{}; }

// The rows of the declaration dated in the declared month, in days 1 to 15
// (first half) or from day 16 on. Dates are stored as yyyy-MM-dd.
Condition half(const RunContext& ctx, bool retenciones, bool firstHalf)
{
    const QString field = dateField(retenciones);
    const QString month = QStringLiteral("%1-%2").arg(ctx.currentKey.año, 4, 10, QLatin1Char('0'))
                              .arg(ctx.currentKey.periodo, 2, 10, QLatin1Char('0'));
    return ctx.currentWhere &&
           Condition{QStringLiteral("substr(%1,1,7)=? and substr(%1,9,2)%2'16'").arg(field, firstHalf ? "<" : ">="),
                     {month}};
}

Money halfSum(RunContext& ctx, bool retenciones, bool firstHalf)
{
    return SumMoney(ctx.appDb, detailTable(retenciones), QStringLiteral("importe"), half(ctx, retenciones, firstHalf));
}

Money compensacion(RunContext& ctx)
{
    return money(Lookup(ctx.appDb, QStringLiteral("totalesPer"), QStringLiteral("compensacion"), ctx.currentWhere, {}));
}

// trunc1 of a product held in units of 10^-scale.
Money truncTenths(__int128 value, int scale)
{
    __int128 perTenth = 1;
    for (int i = 1; i < scale; ++i) perTenth *= 10;
    return Money::fromRaw(int64_t(value / perTenth) * 10);
}

Money trunc1(Money m) { return m.rounded(1, Rounding::TowardZero); }
Money timesCoefficient(Money m, Coefficient k) { return truncTenths(__int128(m.raw()) * k.raw(), 10); }
Money surcharge(Money u, Coefficient pct) { return truncTenths(__int128(u.raw()) * pct.raw(), 12); }

int halfEven(Coefficient c)
{
    const int64_t unit = Coefficient::unit();
    int64_t whole = c.raw() / unit;
    const int64_t rest = c.raw() % unit;
    if (rest * 2 > unit || (rest * 2 == unit && whole % 2 != 0)) ++whole;
    return int(whole);
}

QDate date(const QVariant& v) { return v.toDate(); }

struct Fortnight {
    QDate v, e;
    bool vencManual = false, coefManual = false;
    Coefficient k;
};

Fortnight readFortnight(RunContext& ctx, const QString& table, const QString& suffix)
{
    const auto field = [&](const char* name, const QVariant& fallback) {
        return Lookup(ctx.appDb, table, QString::fromLatin1(name) + suffix, ctx.currentWhere, fallback);
    };
    Fortnight f;
    f.v = date(field("fchVenc", {}));
    f.e = date(field("fchDep", {}));
    f.vencManual = field("vencManual", false).toBool();
    f.coefManual = field("coefManual", false).toBool();
    const QVariant k = field("coefInteres", {});
    if (k.isNull())
        throw Error(DbErrorNumber::General,
                    QStringLiteral("La liquidación del impuesto de la declaración no tiene coeficiente de interés%1 guardado.")
                        .arg(suffix.isEmpty() ? QString() : QStringLiteral(" de la primera quincena")));
    f.k = k.value<Coefficient>();
    return f;
}

// The updated amount, interest, surcharge of a non-negative amount as the
// liquidation forms compute them: nothing when the coefficient is -1.
struct Updated {
    Money u, i, g;
};

Updated update(Money amount, Coefficient k, Coefficient pct)
{
    Updated r;
    if (amount.isNegative() || k == Coefficient::fromInt(-1)) return r;
    r.u = timesCoefficient(amount, k);
    r.i = r.u.isZero() ? Money{} : r.u - trunc1(amount);
    r.g = surcharge(r.u, pct);
    return r;
}

} // namespace

Coefficient porcentajeRecargo(DataSession& systemDb, const QDate& vencimiento, const QDate& deposito)
{
    if (!vencimiento.isValid() || !deposito.isValid() || deposito <= vencimiento) return {};
    const qint64 n = vencimiento.daysTo(deposito);
    const Recordset rs = n <= 180
        ? systemDb.OpenRecordset(QStringLiteral("SELECT recargo FROM recargo WHERE hasta>=? ORDER BY hasta LIMIT 1"), {n})
        : systemDb.OpenRecordset(QStringLiteral("SELECT recargo FROM recargo WHERE hasta=0 LIMIT 1"));
    if (rs.isEmpty() || rs.value(0, "recargo").isNull()) return {};
    return rs.value(0, "recargo").value<Coefficient>();
}

DetailTotals totalesDetalle(RunContext& ctx, bool retenciones)
{
    DetailTotals t;
    const QString table = detailTable(retenciones);
    switch (periodKind(ctx.currentKey)) {
    case PeriodKind::Monthly:
        t.t = SumMoney(ctx.appDb, table, QStringLiteral("importe"), ctx.currentWhere);
        if (!retenciones) t.c = compensacion(ctx);
        t.tc = t.t - t.c;
        break;
    case PeriodKind::SecondFortnight:
        t.h1 = halfSum(ctx, retenciones, true);
        t.h2 = halfSum(ctx, retenciones, false);
        break;
    default:
        t.t = money(Lookup(ctx.appDb, QStringLiteral("liqImpuesto"), QStringLiteral("totRetPer"), ctx.currentWhere, {}));
        break;
    }
    t.count = FormKit::Count(ctx.appDb, table, ctx.currentWhere);
    t.pagoQ1 = money(Lookup(ctx.appDb, totalsTable(retenciones), QStringLiteral("pagoQ1"), ctx.currentWhere, {}));
    return t;
}

TaxLiquidation liquidacionDeclaracion(RunContext& ctx)
{
    const DeclarationKey& key = ctx.currentKey;
    const bool ret = key.retencion;
    const PeriodKind kind = periodKind(key);
    const QString l = kind == PeriodKind::SecondFortnight ? QStringLiteral("liqImpuestoQ2") : QStringLiteral("liqImpuesto");
    if (!FormKit::Exists(ctx.appDb, l, ctx.currentWhere))
        throw Error(DbErrorNumber::General, QStringLiteral("La declaración no tiene guardada la liquidación del impuesto."));

    TaxLiquidation x;
    switch (kind) {
    case PeriodKind::Before2000:
        x.s = money(Lookup(ctx.appDb, l, QStringLiteral("totRetPer"), ctx.currentWhere, {}));
        x.p = money(Lookup(ctx.appDb, l, QStringLiteral("pagCuentas"), ctx.currentWhere, {}));
        break;
    case PeriodKind::Monthly:
    case PeriodKind::SecondFortnight:
        x.s = kind == PeriodKind::Monthly ? SumMoney(ctx.appDb, detailTable(ret), QStringLiteral("importe"), ctx.currentWhere)
                                          : halfSum(ctx, ret, false);
        if (!ret) x.s -= compensacion(ctx);
        break;
    case PeriodKind::FirstFortnight:
        x.s = money(Lookup(ctx.appDb, l, QStringLiteral("totRetPer"), ctx.currentWhere, {}));
        break;
    }
    if (kind != PeriodKind::Before2000)
        x.p = SumMoney(ctx.appDb, QStringLiteral("pagCuentas"), QStringLiteral("importe"), ctx.currentWhere);
    x.d = x.s - x.p;

    if (kind == PeriodKind::SecondFortnight) {
        const Fortnight q1 = readFortnight(ctx, l, QStringLiteral("Q1"));
        x.v1 = q1.v;
        x.e1 = q1.e;
        x.vencManualQ1 = q1.vencManual;
        x.coefManualQ1 = q1.coefManual;
        x.k1 = q1.k;
        x.a1 = halfSum(ctx, ret, true) -
               money(Lookup(ctx.appDb, totalsTable(ret), QStringLiteral("pagoQ1"), ctx.currentWhere, {}));
        if (!ret && x.a1.isNegative()) x.a1 = {};
        x.r1 = porcentajeRecargo(ctx.systemDb, x.v1, x.e1);
        // The first fortnight is updated on what is still owed, as the
        // liquidation form shows it: a negative difference owes nothing.
        const Updated u1 = update(x.a1.isNegative() ? Money{} : x.a1, x.k1, x.r1);
        x.u1 = u1.u;
        x.i1 = u1.i;
        x.g1 = u1.g;
        x.t1 = x.u1 + x.g1;
    }

    const Fortnight f = readFortnight(ctx, l, {});
    x.v = f.v;
    x.e = f.e;
    x.vencManual = f.vencManual;
    x.coefManual = f.coefManual;
    x.k = f.k;
    if (!x.d.isNegative()) {
        x.r = halfEven(porcentajeRecargo(ctx.systemDb, x.v, x.e));
        const Updated u = update(x.d, x.k, Coefficient::fromInt(x.r));
        x.u = u.u;
        x.i = u.i;
        x.g = u.g;
    }
    if (kind == PeriodKind::SecondFortnight) {
        x.b = x.u + x.g;
        x.w = x.b + x.t1;
    } else {
        x.w = x.u + x.g;
    }
    return x;
}

} // namespace kivar
