/*
 * Checks the request, then builds the databases and the copied folders of an installation in a
 * staging area and publishes them together. createInstallation refuses unusable folders before the
 * staging object exists, so those failures leave the disk untouched. From then on that object owns
 * what is made, and a handler resets it before throwing the error on. buildDatabase closes its
 * session, so the one it opened does not hold a file that is about to move.
 */
#include "shell/new_installation.h"

#include "shell/installation.h"
#include "shell/installation_staging.h"
#include "shell/reference_data.h"
#include "store/data_session.h"
#include "store/engine_error.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace kivar {

namespace {

Error failure(const QString& text) { return Error(0, text); }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// An empty dataDir leaves the database as Create made it, which is how kivar.db is built.
void buildDatabase(const QString& path, const QString& password, DatabaseKind kind, const QString& dataDir)
{
    DataSession::Create(path, password, kind);
    if (dataDir.isEmpty()) return;
    DataSession session;
    if (session.Open(path, password, false, false, kind) != 0) throw failure(session.OpenError());
    loadReferenceData(session, kind, dataDir);
    session.Close();
}

void refuseExisting(const QString& path)
{
    if (QFileInfo::exists(path))
        throw failure(QStringLiteral("Ya existe %1: no se reemplaza una base de datos existente.").arg(native(path)));
}

} // namespace

void createInstallation(const QString& dir, const QString& passwordArg, bool demo, const QString& dataDirArg)
{
    const QString password = passwordArg.isEmpty() ? databasePassword() : passwordArg;
    if (dir.trimmed().isEmpty()) throw failure(QStringLiteral("Falta la carpeta de la instalación."));
    const QString dataDir = dataDirArg.isEmpty() ? referenceDataDir() : dataDirArg;
    if (!QFileInfo(dataDir).isDir())
        throw failure(QStringLiteral("No se encontró la carpeta de datos de referencia %1.").arg(native(dataDir)));
    const QString demoDir = QDir(dataDir).filePath(QStringLiteral("demo"));
    if (demo && !QFileInfo(demoDir).isDir())
        throw failure(QStringLiteral("No se encontró la carpeta de datos de demostración %1.").arg(native(demoDir)));

    const QString home = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo::exists(home) && !QFileInfo(home).isDir())
        throw failure(QStringLiteral("%1 existe y no es una carpeta.").arg(native(home)));

    // Declared outside the try so that the handlers can reach it; it is still empty there when its
    // own constructor threw.
    std::optional<InstallationStaging> staging;
    try {
        staging.emplace(home);  // clears what an interrupted run left
        // These checks come after the constructor has taken its lock, so another run cannot create
        // the files between the check and the publishing.
        refuseExisting(appDbPath(home));
        refuseExisting(systemDbPath(home));
        if (demo) refuseExisting(hostDbPath(home));

        // The parent of the data folder: /usr/share/kivar/data gives /usr/share/kivar, where
        // reports and help are looked for.
        const QString shared = QFileInfo(dataDir).absolutePath();
        staging->begin();
        buildDatabase(staging->path(QStringLiteral("Sistema.db")), password, DatabaseKind::System, dataDir);
        buildDatabase(staging->path(QStringLiteral("kivar.db")), password, DatabaseKind::App, {});
        if (demo) buildDatabase(staging->hostPath(), password, DatabaseKind::Host, demoDir);
        staging->copyFolder(QDir(shared).filePath(QStringLiteral("reports")), QStringLiteral("reports"));
        staging->copyFolder(QDir(shared).filePath(QStringLiteral("help")), QStringLiteral("help"));
        staging->publish();
    } catch (const Error& e) {
        // The text is made before the reset, because the staging object is what knows the paths to
        // replace.
        const QString text = staging ? staging->finalNames(e.description()) : e.description();
        staging.reset();  // takes back what this run made
        throw failure(text);
    } catch (const std::exception& e) {
        staging.reset();
        throw failure(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace kivar
