#pragma once
// The amounts of a declaration that its liquidation starts from, taken from
// the detail subsystem's totals: the detail (whole, and by fortnight of the
// declared month), the payments on account, the first fortnight's payment
// and the compensation.

#include "detail/detail_table.h"
#include "store/declaration_key.h"

namespace kivar {

// The declaration's retentions or perceptions (by the key's kind): every
// row, and the rows of days 1–15 and from day 16 of the declared month.
TotalesDetalle totalesDeclaracion(DataSession& appDb, const DeclarationKey& key);
// Sum of the declaration's payments on account.
Money pagosACuenta(DataSession& appDb, const DeclarationKey& key);
// `pagoQ1` of the declaration's totalesRet or totalesPer row (0 without one).
Money pagoPrimeraQuincena(DataSession& appDb, const DeclarationKey& key);
// `compensacion` of a perception declaration's totalesPer row; 0 for retentions.
Money compensacion(DataSession& appDb, const DeclarationKey& key);

} // namespace kivar
