/*
 * Derives an installation's locations from environment variables, read anew at each call, with the
 * executable's folder as the fallback for both folders. The path functions only join names and do
 * not check that the files exist.
 */
#include "shell/installation.h"

#include <QCoreApplication>
#include <QDir>

namespace kivar {

namespace {
QString fromEnvOrExe(const char* var)
{
    const QString v = qEnvironmentVariable(var);
    if (!v.isEmpty()) return QDir(v).absolutePath();
    // applicationDirPath needs an application object, so without one the current folder is used.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}
} // namespace

QString installationDir() { return fromEnvOrExe("KIVAR_HOME"); }
QString systemDir() { return fromEnvOrExe("KIVAR_SYSDIR"); }
QString databasePassword() { return qEnvironmentVariable("KIVAR_DB_PASSWORD"); }

QString appDbPath(const QString& dir) { return QDir(dir).filePath(QStringLiteral("kivar.db")); }
QString systemDbPath(const QString& dir) { return QDir(dir).filePath(QStringLiteral("Sistema.db")); }
// cleanPath resolves the dots: /srv/kivar gives /srv/wexa.db.
QString hostDbPath(const QString& dir) { return QDir::cleanPath(QDir(dir).filePath(QStringLiteral("../wexa.db"))); }

} // namespace kivar
