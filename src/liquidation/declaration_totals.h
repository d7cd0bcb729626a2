#pragma once
// The amounts of a declaration that its liquidation starts from: the detail
// totals (whole, and by fortnight of the declared month), the payments on
// account, the first fortnight's payment and the compensation. Each is one
// indexed SUM over the declaration's rows.

#include "store/declaration_key.h"
#include "store/data_session.h"
#include "store/decimal.h"

namespace kivar::liquidation {

// Sum of the declaration's retentions or perceptions (by the key's kind).
Money totalDetalle(DataSession& appDb, const DeclarationKey& key);
// The same over the rows dated on days 1–15 (`quincena` 1) or from day 16
// (`quincena` 2) of the declared month and year; rows of other months count
// in neither.
Money totalQuincena(DataSession& appDb, const DeclarationKey& key, int quincena);
// Sum of the declaration's payments on account.
Money pagosACuenta(DataSession& appDb, const DeclarationKey& key);
// `pagoQ1` of the declaration's totalesRet or totalesPer row (0 without one).
Money pagoPrimeraQuincena(DataSession& appDb, const DeclarationKey& key);
// `compensacion` of a perception declaration's totalesPer row; 0 for retentions.
Money compensacion(DataSession& appDb, const DeclarationKey& key);

} // namespace kivar::liquidation
