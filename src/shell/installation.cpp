/*
 * Works out the program's folders, its database paths and the database password from the
 * environment, the executable's place on disk and a settings file. One test, installedPrefix,
 * tells an installed program from one of the build tree, and the default installation folder, the
 * system folder and the settings file all follow from it. Nothing is cached, so a later call can
 * answer differently once the environment or the disk has changed.
 */
#include "shell/installation.h"

#include "shell/settings_file.h"
#include "store/db_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace kivar {

QString executableDir()
{
    // applicationDirPath needs an application object, so a call made before one exists gets the
    // current folder.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

namespace {
// PREFIX for a program installed in PREFIX/bin, which has PREFIX/share/kivar
// beside it; empty for a program of the build tree.
QString installedPrefix(const QString& exeDir)
{
    // cleanPath resolves the ".." in the text alone: /opt/kivar/bin gives /opt/kivar, which counts
    // as a prefix only if /opt/kivar/share/kivar is a folder.
    const QString prefix = QDir::cleanPath(exeDir + QStringLiteral("/.."));
    return QFileInfo(prefix + QStringLiteral("/share/kivar")).isDir() ? prefix : QString();
}
} // namespace

bool runsInstalled() { return !installedPrefix(executableDir()).isEmpty(); }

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
    // An empty variable counts as unset, and a relative path is taken from the current folder.
    if (!v.isEmpty()) return QDir(v).absolutePath();
    return runsInstalled() ? defaultInstallationDir() : executableDir();
}

QString systemDir()
{
    const QString v = qEnvironmentVariable("KIVAR_SYSDIR");
    if (!v.isEmpty()) return QDir(v).absolutePath();
    return systemDirFor(executableDir());
}

QString systemDirFor(const QString& exeDir)
{
    const QString prefix = installedPrefix(exeDir);
    return prefix.isEmpty() ? QDir::cleanPath(exeDir) : prefix + QStringLiteral("/lib/kivar");
}

QString settingsFileFor(const QString& exeDir)
{
    const QString prefix = installedPrefix(exeDir);
    if (prefix.isEmpty()) return QDir::cleanPath(exeDir + QStringLiteral("/kivar.conf"));
    // A prefix named usr (/usr, or ROOT/usr of an unpacked system tree) has
    // its settings in the etc beside it, as the system's /etc; any other
    // (/usr/local, /opt/kivar...) in PREFIX/etc.
    const QString etc = QFileInfo(prefix).fileName() == QLatin1String("usr")
                            ? QDir::cleanPath(prefix + QStringLiteral("/../etc"))
                            : prefix + QStringLiteral("/etc");
    return etc + QStringLiteral("/kivar/kivar.conf");
}

QString databasePassword(const QString& settingsFile)
{
    const QString fromEnv = qEnvironmentVariable("KIVAR_DB_PASSWORD");
    // Answered before the settings file is touched, so with the variable set that file may be
    // missing or unreadable.
    if (!fromEnv.isEmpty()) return fromEnv;
    const QString key = QString::fromLatin1(kPasswordSetting);
    QHash<QString, QString> settings;
    try {
        settings = readSettingsFile(settingsFile);
    } catch (const Error& e) {
        // Keeps the error number and adds what the file was needed for. arg() applies to the added
        // text only, so a percent sign in the first description stays as it is.
        throw Error(e.number(), e.description()
                                    + QStringLiteral(" Ese archivo da la contraseña de las bases de datos (%1), "
                                                     "que también puede darse en la variable KIVAR_DB_PASSWORD.")
                                          .arg(key));
    }
    const QString password = settings.value(key);
    // A missing key and a key with an empty value both arrive here as an empty string.
    if (password.isEmpty())
        throw Error(DbErrorNumber::General,
                    QStringLiteral("El archivo de configuración %1 no da la contraseña de las bases de datos: "
                                   "falta una línea %2 = CONTRASEÑA.")
                        .arg(QDir::toNativeSeparators(settingsFile), key));
    return password;
}

QString databasePassword() { return databasePassword(settingsFileFor(executableDir())); }

QString appDbPath(const QString& dir) { return QDir(dir).filePath(QStringLiteral("kivar.db")); }
QString systemDbPath(const QString& dir) { return QDir(dir).filePath(QStringLiteral("Sistema.db")); }
// The host database lies beside the installation folder, not in it: /data/instalacion gives
// /data/wexa.db.
QString hostDbPath(const QString& dir) { return QDir::cleanPath(QDir(dir).filePath(QStringLiteral("../wexa.db"))); }

} // namespace kivar
