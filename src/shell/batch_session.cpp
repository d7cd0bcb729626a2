#include "shell/batch_session.h"

#include "shell/installation.h"

namespace kivar {

std::optional<StartupFailure> openInstallation(RunContext& ctx, const QString& cuit)
{
    ctx.installDir = installationDir();
    ctx.password = databasePassword();
    if (auto f = obtenerLineaComando(cuit, ctx)) return f;
    if (auto f = cargarContribuyente(ctx)) return f;
    if (auto f = abrirBases(ctx, true)) return f;
    return vincularTablas(ctx);
}

void reportFailure(Notifier& notifier, const StartupFailure& failure)
{
    if (failure.kind == FailureKind::Error) notifier.ShowError(failure.text);
    else notifier.ShowMessage(failure.text);
}

} // namespace kivar
