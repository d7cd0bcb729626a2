#pragma once
// The payments on account against the total of a declaration of 2000 on:
// checked before its tax liquidation opens and again when one is stored, so
// that no liquidation is kept with payments the total cannot take.

#include "store/declaration_kind.h"
#include "store/refusal.h"

#include <optional>

namespace kivar {

class DataSession;

// Retentions: a total of 0 or more below the payments is refused (a negative
// total passes). Perceptions, after the compensation: a negative total takes
// no payments, a total of 0 or more no payments above it. A first fortnight
// has no totals to compare; a declaration before 2000 types its own.
std::optional<Refusal> chequeoPagosACuenta(DataSession& appDb, const DeclarationKey& key);

} // namespace kivar
