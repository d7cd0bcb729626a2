#pragma once
// Exact rationals for the liquidation: amounts and coefficients go in without
// loss, products stay exact, and each result leaves through one named rounding.

#include "store/decimal.h"

#include <gmpxx.h>

namespace kivar {

mpq_class exacto(Money amount);
mpq_class exacto(Coefficient value);

// `value` kept to `places` decimals by `mode`, in units of 10^-places.
// A value beyond an int64 throws Error.
int64_t unidades(const mpq_class& value, int places, Rounding mode);

Money aMoney(const mpq_class& value, int places, Rounding mode);
Coefficient aCoeficiente(const mpq_class& value, Rounding mode);

// trunc₁: truncated toward zero to one decimal (the subtotals and surcharges).
Money trunc1(const mpq_class& value);
inline Money trunc1(Money value) { return value.rounded(1, Rounding::TowardZero); }

} // namespace kivar
