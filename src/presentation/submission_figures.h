#pragma once
// The figures a submission carries for a declaration: the detail totals of
// its records 06 and 07 and the tax liquidation of its record 10, both
// fortnights, from which its records 98 follow.

#include "detail/detail_table.h"
#include "shell/run_context.h"
#include "store/decimal.h"

#include <QDate>

namespace kivar {

// Totals of one detail table (record 06 for retentions, 07 for perceptions).
struct DetailTotals {
    Money t;   // total of the declaration (monthly) or its stored liquidation total
    Money c;   // compensation (perceptions, monthly only)
    Money tc;  // t - c for a monthly declaration, else 0
    Money h1, h2;  // days 1 to 15 and from day 16 of the period (second fortnight only)
    int count = 0;
    Money pagoQ1;
};

// The totals of the current declaration's detail (its kind's table).
DetailTotals totalesDetalle(RunContext& ctx);
// The same from the detail's totals at hand (counted while its rows were written).
DetailTotals totalesDetalle(RunContext& ctx, const TotalesDetalle& detalle);

// The liquidation written into record 10.
struct TaxLiquidation {
    Money s, p, d;  // tax base, payments on account, d = s - p
    QDate v, e;     // due date, deposit date
    Coefficient k;
    Money i, u;     // interest, tax updated by the coefficient
    int r = 0;      // surcharge percentage
    Money g, b, w;  // surcharge, second-fortnight total, total to deposit
    bool vencManual = false, coefManual = false;
    // First fortnight of a second-fortnight declaration; zero otherwise.
    Money a1;
    QDate v1, e1;
    Coefficient k1;
    Money i1, u1;
    Coefficient r1;
    Money g1, t1;
    bool vencManualQ1 = false, coefManualQ1 = false;
    Money impuesto;  // the tax of both fortnights, trunc1(a1 + d)
};

// The liquidation of the current declaration as its liquidation form shows
// and prints it, from the same chain. Throws Error when the declaration has
// no stored liquidation.
TaxLiquidation liquidacionDeclaracion(RunContext& ctx);
TaxLiquidation liquidacionDeclaracion(RunContext& ctx, const TotalesDetalle& detalle);
// Throws Error when the current declaration has no stored liquidation.
void exigirLiquidacionGuardada(RunContext& ctx);

} // namespace kivar
