#pragma once
// The start-up sequence without its windows, run by the program's splash and
// by kivar-batch alike: each step reports a failure as the message the user
// must see, how to show it and the exit status the program ends with.

#include "shell/run_context.h"

#include <QString>
#include <functional>
#include <optional>

namespace kivar {

namespace StartupText {
inline const QString noCommandLine = QStringLiteral("El ingreso al sistema se debe realizar por medio del módulo ORLEM.");
inline const QString agentNotFound = QStringLiteral("Imposible localizar los datos del contribuyente ");
inline const QString inUse = QStringLiteral(
    "No se pudo iniciar el sistema porque otro usuario está utilizando la base de datos. "
    "Posiblemente el sistema ya esté ejecutándose.");
inline const QString cannotOpen = QStringLiteral("No se pudo abrir la base de datos del sistema.\nLa aplicación se cerrará.");
// The step texts the splash shows, in their order.
inline const QString checking = QStringLiteral("Verificando configuración del sistema...");
inline const QString maintenance = QStringLiteral("Realizando mantenimiento del sistema...");
inline const QString loadingAgent = QStringLiteral("Cargando contribuyente....");
inline const QString openingDatabases = QStringLiteral("Inicializando base de datos...");
inline const QString linking = QStringLiteral("Vinculando tablas...");
inline const QString loadingProgram = QStringLiteral("Cargando aplicación...");
}

enum class FailureKind { Error, Message };

struct StartupFailure {
    FailureKind kind;  // Error → ShowError, Message → ShowMessage
    QString text;
    int exitCode;      // one of ExitCode
};

// What the caller does around the steps; every member may be left empty.
struct StartupHooks {
    std::function<void(const QString& status)> status;  // before each step, with its text
    std::function<void()> checkRegional;                // the first step's settings check
    std::function<void()> agentLoaded;                  // once agentName is known
};

// The whole sequence: the settings, the command line, the agent, the two databases, the
// link of Regimenes. The first failure ends it.
std::optional<StartupFailure> iniciarSistema(RunContext& ctx, const QString& commandLine,
                                             const StartupHooks& hooks = {});

// The steps, in their order.
// Takes the database password from the program's settings (databasePassword())
// unless the caller already gave one.
std::optional<StartupFailure> leerConfiguracion(RunContext& ctx);
// The command line is the agent's CUIT as given, not trimmed nor split.
std::optional<StartupFailure> obtenerLineaComando(const QString& commandLine, RunContext& ctx);
// Opens the host database read-only and reads the agent from contribs.
std::optional<StartupFailure> cargarContribuyente(RunContext& ctx);
// Opens kivar.db then Sistema.db (both held for the session when `exclusive`:
// no other process reads or writes them meanwhile); the first failure stops
// with its message. Then heals their schema and runs the opening steps the
// program added (shell/opening_steps.h).
std::optional<StartupFailure> abrirBases(RunContext& ctx, bool exclusive);
// Links Regimenes of the open Sistema.db into the application database.
std::optional<StartupFailure> vincularTablas(RunContext& ctx);

// The message for a failed Open of `db` that returned `errorNumber`: the
// in-use text, or the general text with the file and the reason between its
// two lines.
QString openFailureText(const DataSession& db, int errorNumber);

// Shows a start-up failure through `notifier` by its kind.
void reportFailure(Notifier& notifier, const StartupFailure& failure);

} // namespace kivar
