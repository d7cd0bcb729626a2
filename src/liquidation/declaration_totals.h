#pragma once
// The amounts kept in a declaration's totals row that its liquidation starts
// from besides the detail and the payments on account: the first fortnight's
// payment and the compensation.

#include "detail/detail_table.h"
#include "store/declaration_key.h"

namespace kivar {

// `pagoQ1` of the declaration's totalesRet or totalesPer row (0 without one).
Money pagoPrimeraQuincena(DataSession& appDb, const DeclarationKey& key);
// `compensacion` of a perception declaration's totalesPer row; 0 for retentions.
Money compensacion(DataSession& appDb, const DeclarationKey& key);

} // namespace kivar
