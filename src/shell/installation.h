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

// The system folder, where the encoder and the verification library live:
// KIVAR_SYSDIR when set, else systemDirFor() the executable's folder.
QString systemDir();
// The system folder of a program in `exeDir`: installed (PREFIX/bin with
// PREFIX/share/kivar), PREFIX/lib/kivar; in the build tree, `exeDir` itself.
QString systemDirFor(const QString& exeDir);

// The settings file of a program in `exeDir`: installed, PREFIX/etc/kivar/
// kivar.conf, but ROOT/etc/kivar/kivar.conf for a prefix ROOT/usr (so
// /etc/kivar/kivar.conf for /usr); in the build tree, kivar.conf beside the
// program.
QString settingsFileFor(const QString& exeDir);
// The key of the database password in the settings file.
inline constexpr char kPasswordSetting[] = "clave_bases_de_datos";
// The database password: KIVAR_DB_PASSWORD when set, else the value of
// kPasswordSetting in `settingsFile`. Throws Error naming the file when
// neither gives one. The password itself is never part of a message.
QString databasePassword(const QString& settingsFile);
// The same with the settings file of the running program.
QString databasePassword();

QString appDbPath(const QString& dir);     // kivar.db
QString systemDbPath(const QString& dir);  // Sistema.db
QString hostDbPath(const QString& dir);    // ../wexa.db

} // namespace kivar
