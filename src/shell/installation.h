#pragma once
// Where an installation keeps its files, and the settings it runs with.

#include <QString>

namespace kivar {

// KIVAR_HOME when set, else the folder of the executable.
QString installationDir();
// KIVAR_SYSDIR when set, else the folder of the executable: where the
// encoder and the verification library live.
QString systemDir();
// KIVAR_DB_PASSWORD; empty when unset.
QString databasePassword();

QString appDbPath(const QString& dir);     // kivar.db
QString systemDbPath(const QString& dir);  // Sistema.db
QString hostDbPath(const QString& dir);    // ../wexa.db

} // namespace kivar
