#pragma once
// The limit of the detail forms that the declaration an import adds to is
// held to (each row is held to the forms' own checks).

#include "store/decimal.h"

#include <QString>
#include <optional>

namespace kivar {

// The log line of an import whose rows would take the declaration's total
// past what a declaration may hold; nullopt when the total is within it.
std::optional<QString> excesoDeTotal(bool retencion, Money total);

} // namespace kivar
