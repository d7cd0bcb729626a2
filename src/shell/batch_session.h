#pragma once
// Opening an installation for a headless run of kivar-batch, through the
// program's own start-up sequence.

#include "shell/startup.h"

#include <optional>

namespace kivar {

// Takes the installation folder and the database password from the
// installation settings and runs the start-up sequence for the agent `cuit`
// (no regional check, no status texts). The first failure is returned.
std::optional<StartupFailure> openInstallation(RunContext& ctx, const QString& cuit);

} // namespace kivar
