#pragma once
// Where an installation keeps its files, and the settings it runs with.

#include <QString>

namespace kivar {

// The folder of the running program (the current folder outside a Qt application).
QString executableDir();

// KIVAR_HOME when set; else, for an installed program, the user's own
// installation (defaultInstallationDir()); else (the build tree) the folder
// of the executable.
QString installationDir();
// True when the program runs from an installed prefix: PREFIX/bin with
// PREFIX/share/kivar beside it.
bool runsInstalled();
// The user's data folder of the program, $XDG_DATA_HOME/kivar (usually
// ~/.local/share/kivar): it holds the taxpayers' database wexa.db, and the
// installation in the folder below it.
QString userDataDir();
QString defaultInstallationDir();  // userDataDir()/instalacion
// True when `dir` holds an installation (its kivar.db).
bool installationExists(const QString& dir);
// KIVAR_SYSDIR when set, else the folder of the executable: where the
// encoder and the verification library live.
QString systemDir();
// KIVAR_DB_PASSWORD; empty when unset.
QString databasePassword();

QString appDbPath(const QString& dir);     // kivar.db
QString systemDbPath(const QString& dir);  // Sistema.db
QString hostDbPath(const QString& dir);    // ../wexa.db

} // namespace kivar
