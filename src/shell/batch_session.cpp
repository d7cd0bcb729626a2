/*
 * Fills ctx.installDir, then returns the outcome of iniciarSistema unchanged, nullopt meaning no
 * failure.
 */
#include "shell/batch_session.h"

#include "shell/installation.h"

namespace kivar {

std::optional<StartupFailure> openInstallation(RunContext& ctx, const QString& cuit)
{
    ctx.installDir = installationDir();
    return iniciarSistema(ctx, cuit);
}

} // namespace kivar
