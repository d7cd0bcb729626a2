/*
 * Brings a RunContext from empty to ready by running steps that each return nothing on success or
 * a StartupFailure that ends the sequence. The steps pass data through the context: the password
 * read first opens each database, and the CUIT taken from the command line selects the agent's row
 * in the host database. The application and system databases must both be open before the link is
 * made. Failures in opening those two are shown as messages, those of the other steps as errors.
 */
#include "shell/startup.h"

#include "store/installation_backup.h"
#include "store/schema.h"

#include "shell/exit_codes.h"
#include "shell/installation.h"
#include "shell/opening_steps.h"

namespace kivar {

// Step texts are sent before the work they announce, so on a failure the last one shown names the
// stage that stopped. Either hook may be empty, hence the test before each call.
std::optional<StartupFailure> iniciarSistema(RunContext& ctx, const QString& commandLine, const StartupHooks& hooks)
{
    const auto step = [&](const QString& text) {
        if (hooks.status) hooks.status(text);
    };
    step(StartupText::checking);
    if (hooks.checkRegional) hooks.checkRegional();  // its findings do not stop start-up
    if (auto f = leerConfiguracion(ctx)) return f;
    step(StartupText::maintenance);
    step(StartupText::loadingAgent);
    if (auto f = obtenerLineaComando(commandLine, ctx)) return f;
    if (auto f = cargarContribuyente(ctx)) return f;
    if (hooks.agentLoaded) hooks.agentLoaded();
    step(StartupText::openingDatabases);
    if (auto f = abrirBases(ctx, true)) return f;
    step(StartupText::linking);
    if (auto f = vincularTablas(ctx)) return f;
    step(StartupText::loadingProgram);
    return std::nullopt;
}

std::optional<StartupFailure> leerConfiguracion(RunContext& ctx)
{
    // A password already in the context wins and the settings are not read, so a caller may run
    // this step early and the sequence can repeat it at no cost.
    if (!ctx.password.isEmpty()) return std::nullopt;
    try {
        ctx.password = databasePassword();
    } catch (const Error& e) {
        return StartupFailure{FailureKind::Error, e.description(), ExitCode::CannotOpen};
    }
    return std::nullopt;
}

std::optional<StartupFailure> obtenerLineaComando(const QString& commandLine, RunContext& ctx)
{
    // Only a truly empty string is refused here. A blank or mistyped CUIT goes on to the lookup
    // and ends as AgentNotFound.
    if (commandLine.isEmpty())
        return StartupFailure{FailureKind::Error, StartupText::noCommandLine, ExitCode::NoCommandLine};
    ctx.agentCuit = commandLine;
    return std::nullopt;
}

std::optional<StartupFailure> cargarContribuyente(RunContext& ctx)
{
    // A host database that cannot be opened shows up as the lookup failing,
    // with the reason the opening gave.
    ctx.hostDb.Open(hostDbPath(ctx.installDir), ctx.password, false, true, DatabaseKind::Host);
    try {
        // If several rows share the CUIT, the order by rowid makes row 0 the one with the lowest
        // rowid, so the choice does not vary between runs.
        const Recordset r = ctx.hostDb.OpenRecordset(
            QStringLiteral("SELECT descrip, nContrib FROM contribs WHERE cuit=? ORDER BY rowid"), {ctx.agentCuit});
        if (r.isEmpty()) {
            // Both failure paths close hostDb. On success it stays open for the rest of the run.
            ctx.hostDb.Close();
            return StartupFailure{FailureKind::Error, StartupText::agentNotFound + ctx.agentCuit, ExitCode::AgentNotFound};
        }
        ctx.agentName = r.value(0, "descrip").toString();
        ctx.agentNumber = r.value(0, "nContrib").toInt();
    } catch (const Error& e) {
        ctx.hostDb.Close();
        return StartupFailure{FailureKind::Error, e.description(), ExitCode::AgentNotFound};
    }
    return std::nullopt;
}

std::optional<StartupFailure> abrirBases(RunContext& ctx, bool exclusive)
{
    try {
        // Must come before either Open below, so that an interrupted restore is completed while
        // this function has neither file open.
        completeInterruptedRestore(ctx.installDir);
    } catch (const DbError& e) {
        return StartupFailure{FailureKind::Message, e.description(), ExitCode::CannotOpen};
    }
    // Follows the database being opened, so that the failure text at the end asks the right
    // session for its reason.
    DataSession* failed = &ctx.appDb;
    int rc = ctx.appDb.Open(appDbPath(ctx.installDir), ctx.password, exclusive, false, DatabaseKind::App);
    if (rc == 0) {
        failed = &ctx.systemDb;
        rc = ctx.systemDb.Open(systemDbPath(ctx.installDir), ctx.password, false, false, DatabaseKind::System);
        // Under the instance lock just taken with kivar.db.
        if (rc == 0 && exclusive) rc = ctx.systemDb.Hold();
    }
    if (rc == 0) {
        // What the file lost of what the program creates (an index, a
        // trigger of the kept totals) is built again, and the subsystems'
        // opening steps run (a delivery stopped halfway is settled), before
        // anything is read.
        try {
            // Both schemas are healed before the opening steps, which may then count on the
            // indexes and triggers being there. An Error from any of the three calls ends start-up
            // with CannotOpen, although both files did open.
            healSchema(ctx.appDb, DatabaseKind::App);
            healSchema(ctx.systemDb, DatabaseKind::System);
            runOpeningSteps(ctx.appDb);
        } catch (const Error& e) {
            return StartupFailure{FailureKind::Message, e.description(), ExitCode::CannotOpen};
        }
        return std::nullopt;
    }
    const bool inUse = rc == DbErrorNumber::InUse || rc == DbErrorNumber::InUseShared;
    return StartupFailure{FailureKind::Message, openFailureText(*failed, rc), inUse ? ExitCode::InUse : ExitCode::CannotOpen};
}

// The reason goes between the two lines of cannotOpen: left() keeps the line break and mid()
// starts at it, so the break is used twice. With the reason "X" the result is the first line, then
// "X", then "La aplicación se cerrará."
QString openFailureText(const DataSession& db, int errorNumber)
{
    if (errorNumber == DbErrorNumber::InUse || errorNumber == DbErrorNumber::InUseShared) return StartupText::inUse;
    const qsizetype lineBreak = StartupText::cannotOpen.indexOf(QLatin1Char('\n'));
    return StartupText::cannotOpen.left(lineBreak + 1) + db.OpenError() + StartupText::cannotOpen.mid(lineBreak);
}

std::optional<StartupFailure> vincularTablas(RunContext& ctx)
{
    try {
        // Needs both sessions open, so it can only follow a successful abrirBases.
        ctx.appDb.LinkTable(ctx.systemDb, QStringLiteral("Regimenes"));
    } catch (const Error& e) {
        return StartupFailure{FailureKind::Error, e.description(), ExitCode::LinkFailed};
    }
    return std::nullopt;
}

void reportFailure(Notifier& notifier, const StartupFailure& failure)
{
    if (failure.kind == FailureKind::Error) notifier.ShowError(failure.text);
    else notifier.ShowMessage(failure.text);
}

} // namespace kivar
