#include "shell/startup.h"

#include "shell/installation.h"

namespace kivar {

std::optional<StartupFailure> obtenerLineaComando(const QString& commandLine, RunContext& ctx)
{
    if (commandLine.isEmpty()) return StartupFailure{FailureKind::Error, StartupText::noCommandLine};
    ctx.agentCuit = commandLine;
    return std::nullopt;
}

std::optional<StartupFailure> cargarContribuyente(RunContext& ctx)
{
    // A host database that cannot be opened shows up as the lookup failing.
    ctx.hostDb.Open(hostDbPath(ctx.installDir), ctx.password, false, true);
    try {
        const Recordset r = ctx.hostDb.OpenRecordset(
            QStringLiteral("SELECT descrip, nContrib FROM contribs WHERE cuit=? ORDER BY rowid"), {ctx.agentCuit});
        if (r.isEmpty()) {
            ctx.hostDb.Close();
            return StartupFailure{FailureKind::Error, StartupText::agentNotFound + ctx.agentCuit};
        }
        ctx.agentName = r.value(0, "descrip").toString();
        ctx.agentNumber = r.value(0, "nContrib").toInt();
    } catch (const Error& e) {
        ctx.hostDb.Close();
        return StartupFailure{FailureKind::Error, e.description()};
    }
    return std::nullopt;
}

QString openFailureText(int errorNumber)
{
    if (errorNumber == DbErrorNumber::InUse || errorNumber == DbErrorNumber::InUseShared) return StartupText::inUse;
    return StartupText::cannotOpen;
}

std::optional<StartupFailure> abrirBases(RunContext& ctx, bool exclusive)
{
    int rc = ctx.appDb.Open(appDbPath(ctx.installDir), ctx.password, exclusive, false);
    if (rc == 0) rc = ctx.systemDb.Open(systemDbPath(ctx.installDir), ctx.password, false, false);
    if (rc != 0) return StartupFailure{FailureKind::Message, openFailureText(rc)};
    return std::nullopt;
}

std::optional<StartupFailure> vincularTablas(RunContext& ctx)
{
    try {
        ctx.appDb.LinkTable(systemDbPath(ctx.installDir), QStringLiteral("Regimenes"));
    } catch (const Error& e) {
        return StartupFailure{FailureKind::Error, e.description()};
    }
    return std::nullopt;
}

} // namespace kivar
