#pragma once
// The figures a submission carries for a declaration: the detail totals of
// its records 06 and 07 and the stored tax liquidation its records 10 and 98
// carry.

#include "detail/detail_table.h"
#include "liquidation/declaration_liquidation.h"
#include "shell/run_context.h"
#include "store/decimal.h"

#include <QDate>

namespace kivar {

// Totals of one detail table (record 06 for retentions, 07 for perceptions).
struct DetailRecordTotals {
    Money t;   // total of the declaration (monthly) or its stored liquidation total
    Money c;   // compensation (perceptions, monthly only)
    Money tc;  // t - c for a monthly declaration, else 0
    Money h1, h2;  // days 1 to 15 and from day 16 of the period (second fortnight only)
    int count = 0;
    Money pagoQ1;
};

// The totals of the current declaration's detail (its kind's table).
DetailRecordTotals totalesRegistroDetalle(RunContext& ctx);
// The same from the detail's totals at hand (counted while its rows were written).
DetailRecordTotals totalesRegistroDetalle(RunContext& ctx, const TotalesDetalle& detalle);

// The tax of both fortnights the first record 98 carries, trunc₁(A1 + D): a
// first-fortnight credit of a retention declaration lowers it. For any other
// declaration than a second fortnight, trunc₁(D).
Money impuestoAmbasQuincenas(const LiquidacionDeclaracion& liq);

// The liquidation of the current declaration as its liquidation form shows
// and prints it, which records 10 and 98 carry. Throws Error when the
// declaration has no stored liquidation.
LiquidacionDeclaracion liquidacionAPresentar(RunContext& ctx);
LiquidacionDeclaracion liquidacionAPresentar(RunContext& ctx, const TotalesDetalle& detalle);
// Throws Error when the current declaration has no stored liquidation.
void exigirLiquidacionGuardada(RunContext& ctx);

} // namespace kivar
