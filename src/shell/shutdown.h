#pragma once
// The end of a run: the connections are finished and closed in a fixed order.

#include "shell/run_context.h"

namespace kivar {

// Finish on appDb and systemDb, then Close on appDb, systemDb and hostDb.
void cerrarBases(RunContext& ctx);

} // namespace kivar
