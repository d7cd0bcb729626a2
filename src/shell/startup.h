#pragma once
// The start-up sequence without its windows: each step reports a failure as
// the message the user must see; the caller shows it and ends the program.

#include "shell/run_context.h"

#include <QString>
#include <optional>

namespace kivar {

namespace StartupText {
inline const QString noCommandLine = QStringLiteral("El ingreso al sistema se debe realizar por medio del módulo ORLEM.");
inline const QString agentNotFound = QStringLiteral("Imposible localizar los datos del contribuyente ");
inline const QString inUse = QStringLiteral(
    "No se pudo iniciar el sistema porque otro usuario está utilizando la base de datos. "
    "Posiblemente el sistema ya esté ejecutándose.");
inline const QString cannotOpen = QStringLiteral("No se pudo abrir la base de datos del sistema.\nLa aplicación se cerrará.");
}

enum class FailureKind { Error, Message };

struct StartupFailure {
    FailureKind kind;  // Error → ShowError, Message → ShowMessage
    QString text;
};

// The command line is the agent's CUIT as given, not trimmed nor split.
std::optional<StartupFailure> obtenerLineaComando(const QString& commandLine, RunContext& ctx);
// Opens the host database read-only and reads the agent from contribs.
std::optional<StartupFailure> cargarContribuyente(RunContext& ctx);
// Opens kivar.db then Sistema.db; the first failure stops with its message.
std::optional<StartupFailure> abrirBases(RunContext& ctx, bool exclusive);
// Links Regimenes of Sistema.db into the application database.
std::optional<StartupFailure> vincularTablas(RunContext& ctx);

// The message for a failed open, by the store's error number.
QString openFailureText(int errorNumber);

} // namespace kivar
