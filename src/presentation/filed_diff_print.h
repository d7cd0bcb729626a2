#pragma once
// The printout of what changed in a declaration since its last filed copy:
// report "rpdiferencias", formulas only.

#include "presentation/filed_diff.h"
#include "printing/print_request.h"

namespace kivar {

// The request for differences already found (the window shows them).
PrintRequest solicitudDiferencias(const RunContext& ctx, const DeclarationKey& key, const DiferenciasPresentacion& d);
// The request for the declaration `key`, its differences found now.
PrintRequest solicitudDiferencias(RunContext& ctx, const DeclarationKey& key);

} // namespace kivar
