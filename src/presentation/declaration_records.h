#pragma once
// The records of a declaration's own part of its submission file (forms 5011
// to 5013): the declaration (03), its detail (04, 05) with their totals (06,
// 07) for forms 5011 and 5012, the payments on account (08, 09) and the tax
// liquidation (10).

#include "presentation/record_line.h"
#include "presentation/submission_figures.h"

namespace kivar {

// Writes those records of the current declaration and returns the
// liquidation record 10 carries, from which the records 98 follow. The
// detail is read once: its totals are counted as its rows are written.
LiquidacionDeclaracion registrosDeclaracion(RecordsFile& out, RunContext& ctx);
// Only the detail records (04, 05) of the current declaration, as forms 5011
// and 5012 write them.
void registrosDetalle(RecordsFile& out, RunContext& ctx);

} // namespace kivar
