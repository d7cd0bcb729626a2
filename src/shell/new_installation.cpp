#include "shell/new_installation.h"

#include "shell/installation.h"
#include "shell/reference_data.h"
#include "store/data_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <exception>

namespace kivar {

namespace {

Error failure(const QString& text) { return Error(0, text); }

// Remembers what a run made so that a failed run can take it all back.
class Undo {
public:
    ~Undo()
    {
        if (kept_) return;
        for (auto it = files_.crbegin(); it != files_.crend(); ++it) QFile::remove(*it);
        for (auto it = dirs_.crbegin(); it != dirs_.crend(); ++it) QDir().rmdir(*it);  // only when empty
    }
    void file(const QString& path) { files_ << path; }
    void forgetFile(const QString& path) { files_.removeAll(path); }
    // Creates `path` and every missing parent, remembering those it made.
    void mkpath(const QString& path)
    {
        QStringList missing;
        for (QString p = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(p);
             p = QFileInfo(p).absolutePath()) {
            missing.prepend(p);
            if (QFileInfo(p).absolutePath() == p) break;
        }
        dirs_ += missing;
        if (!QDir().mkpath(path))
            throw failure(QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(path)));
    }
    void keep() { kept_ = true; }

private:
    QStringList files_;
    QStringList dirs_;
    bool kept_ = false;
};

// A database is built under a temporary name beside its final place and
// takes its final name only when complete, so no half-made file ever carries it.
QString buildingName(const QString& finalPath)
{
    return QStringLiteral("%1.%2.nuevo").arg(finalPath).arg(QRandomGenerator::system()->generate64(), 0, 16);
}

QString buildDatabase(Undo& undo, const QString& finalPath, const QString& password, DatabaseKind kind,
                      const QString& dataDir)
{
    const QString path = buildingName(finalPath);
    undo.file(path);
    DataSession::Create(path, password, kind);
    if (!dataDir.isEmpty()) {
        DataSession session;
        const int rc = session.Open(path, password, false, false);
        if (rc != 0)
            throw failure(QStringLiteral("No se pudo abrir la base de datos recién creada %1 (error %2).")
                              .arg(QDir::toNativeSeparators(path)).arg(rc));
        loadReferenceData(session, kind, dataDir);
        session.Close();
    }
    return path;
}

void publish(Undo& undo, const QString& building, const QString& finalPath)
{
    // rename() never replaces an existing file.
    if (!QFile::rename(building, finalPath))
        throw failure(QStringLiteral("No se pudo crear %1: el archivo ya existe o la carpeta no admite escritura.")
                          .arg(QDir::toNativeSeparators(finalPath)));
    undo.forgetFile(building);
    undo.file(finalPath);
}

// Copies the files under `from` into `to`, keeping any file already there.
void copyFolder(Undo& undo, const QString& from, const QString& to)
{
    undo.mkpath(to);
    if (!QFileInfo(from).isDir()) return;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (QFileInfo::exists(target)) continue;
        undo.mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            throw failure(QStringLiteral("No se pudo copiar %1 en %2.")
                              .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)));
        undo.file(target);
    }
}

void refuseExisting(const QString& path)
{
    if (QFileInfo::exists(path))
        throw failure(QStringLiteral("Ya existe %1: no se reemplaza una base de datos existente.")
                          .arg(QDir::toNativeSeparators(path)));
}

} // namespace

void createInstallation(const QString& dir, const QString& password, bool demo, const QString& dataDirArg)
{
    if (password.isEmpty())
        throw failure(QStringLiteral("Falta la contraseña de las bases de datos (variable KIVAR_DB_PASSWORD)."));
    if (dir.trimmed().isEmpty()) throw failure(QStringLiteral("Falta la carpeta de la instalación."));
    const QString dataDir = dataDirArg.isEmpty() ? referenceDataDir() : dataDirArg;
    if (!QFileInfo(dataDir).isDir())
        throw failure(QStringLiteral("No se encontró la carpeta de datos de referencia %1.")
                          .arg(QDir::toNativeSeparators(dataDir)));
    const QString demoDir = QDir(dataDir).filePath(QStringLiteral("demo"));
    if (demo && !QFileInfo(demoDir).isDir())
        throw failure(QStringLiteral("No se encontró la carpeta de datos de demostración %1.")
                          .arg(QDir::toNativeSeparators(demoDir)));

    const QString home = QDir::cleanPath(QDir(dir).absolutePath());
    const QString appPath = appDbPath(home);
    const QString sysPath = systemDbPath(home);
    const QString hostPath = hostDbPath(home);
    refuseExisting(appPath);
    refuseExisting(sysPath);
    if (demo) refuseExisting(hostPath);

    Undo undo;
    try {
        undo.mkpath(home);
        const QString sys = buildDatabase(undo, sysPath, password, DatabaseKind::System, dataDir);
        const QString app = buildDatabase(undo, appPath, password, DatabaseKind::App, {});
        const QString host = demo ? buildDatabase(undo, hostPath, password, DatabaseKind::Host, demoDir) : QString();

        const QString shared = QFileInfo(dataDir).absolutePath();
        copyFolder(undo, QDir(shared).filePath(QStringLiteral("reports")), QDir(home).filePath(QStringLiteral("reports")));
        copyFolder(undo, QDir(shared).filePath(QStringLiteral("help")), QDir(home).filePath(QStringLiteral("help")));

        publish(undo, sys, sysPath);
        publish(undo, app, appPath);
        if (demo) publish(undo, host, hostPath);
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw failure(QString::fromLocal8Bit(e.what()));
    }
    undo.keep();
}

} // namespace kivar
