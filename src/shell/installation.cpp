#include "shell/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kivar {

namespace {
QString fromEnvOrExe(const char* var)
{
    const QString v = qEnvironmentVariable(var);
    if (!v.isEmpty()) return QDir(v).absolutePath();
    return executableDir();
}
} // namespace

QString executableDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

bool runsInstalled()
{
    const QDir exe(executableDir());
    return exe.dirName() == QLatin1String("bin") && QFileInfo(exe.filePath(QStringLiteral("../share/kivar"))).isDir();
}

QString userDataDir()
{
    // GenericDataLocation is $XDG_DATA_HOME, or ~/.local/share when unset.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("kivar"));
}

QString defaultInstallationDir() { return QDir(userDataDir()).filePath(QStringLiteral("instalacion")); }

bool installationExists(const QString& dir) { return QFileInfo::exists(appDbPath(dir)); }

QString installationDir()
{
    const QString v = qEnvironmentVariable("KIVAR_HOME");
    if (!v.isEmpty()) return QDir(v).absolutePath();
    return runsInstalled() ? defaultInstallationDir() : executableDir();
}
QString systemDir() { return fromEnvOrExe("KIVAR_SYSDIR"); }
QString databasePassword() { return qEnvironmentVariable("KIVAR_DB_PASSWORD"); }

QString appDbPath(const QString& dir) { return QDir(dir).filePath(QStringLiteral("kivar.db")); }
QString systemDbPath(const QString& dir) { return QDir(dir).filePath(QStringLiteral("Sistema.db")); }
QString hostDbPath(const QString& dir) { return QDir::cleanPath(QDir(dir).filePath(QStringLiteral("../wexa.db"))); }

} // namespace kivar
