#pragma once
// Opening an installation for a headless run of kivar-batch, with the same
// steps and refusals as the program's start-up.

#include "shell/startup.h"

#include <optional>

namespace kivar {

// Takes the installation folder and the database password from the
// installation settings, finds the agent `cuit` in the host database, opens
// the application database exclusively and the system database, and links
// Regimenes. The first failure is returned with the message to show.
std::optional<StartupFailure> openInstallation(RunContext& ctx, const QString& cuit);

// Shows a start-up failure through `notifier` by its kind.
void reportFailure(Notifier& notifier, const StartupFailure& failure);

} // namespace kivar
