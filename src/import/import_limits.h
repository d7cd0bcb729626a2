#pragma once
// The limits of the detail forms that an imported row and the declaration
// it joins are held to.

#include "store/decimal.h"

#include <QString>
#include <optional>

namespace kivar {

// Why a row's amount (or a perception's taxable base) passes, in either
// sign, the largest its entry admits; nullopt when it does not.
std::optional<QString> excesoDeFila(bool retencion, Money importe, std::optional<Money> baseImp);

// The log line of an import whose rows would take the declaration's total
// past what a declaration may hold; nullopt when the total is within it.
std::optional<QString> excesoDeTotal(bool retencion, Money total);

} // namespace kivar
