#include "store/installation_backup.h"

#include "store/backup_staging.h"
#include "store/checked_file.h"
#include "store/db_error.h"
#include "store/engine_error.h"
#include "store/installation_lock.h"
#include "store/work_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivar {

namespace {

// Marks the work folder a copy is built in beside its target.
const QString kPartialTag = QStringLiteral(".parcial-");

struct Kept {
    QString name;
    DatabaseKind kind;
};

const QList<Kept>& keptFiles()
{
    static const QList<Kept> files{{QStringLiteral("Sistema.db"), DatabaseKind::System},
                                   {QStringLiteral("kivar.db"), DatabaseKind::App}};
    return files;
}

QString native(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); }

// Makes the file `path` durable and checks that the disk holds its `size`
// bytes; a failure names the file as `shownAs`.
void checkWritten(const QString& path, qint64 size, const QString& shownAs)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int err = synced ? 0 : errno;  // 0: the size on disk is not the size written
    const bool whole = synced && ::fstat(fd, &st) == 0 && st.st_size == size;
    if (fd >= 0) ::close(fd);
    if (!whole) throw writeFailure(shownAs, err);
}

[[noreturn]] void engineFail(sqlite3* db, int rc, const QString& path)
{
    const EngineFailure f = engineFailure(rc, db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_system_errno(db) : 0,
                                          db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)),
                                          path);
    throw DbError(f.number, f.description);
}

// Copies the database `from` into the new file `to` through the engine's
// online backup, under one read transaction of the source.
void copyDatabase(const QString& from, const QString& to, const QString& shownAs)
{
    const QByteArray toName = QFile::encodeName(to);
    const int fd = ::open(toName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear el archivo %1: %2.").arg(native(shownAs), writeFailureCause(errno)));
    ::close(fd);
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    const auto closeBoth = [&] {
        sqlite3_close_v2(src);
        sqlite3_close_v2(dst);
    };
    int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        closeBoth();
        engineFail(nullptr, rc, from);
    }
    rc = sqlite3_open_v2(toName.constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
            rc = sqlite3_backup_step(b, -1);
            const int finished = sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? finished : rc;
        } else {
            rc = sqlite3_errcode(dst);
        }
    }
    qint64 written = -1;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(dst, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()", -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            written = sqlite3_column_int64(st, 0);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
    }
    if (rc != SQLITE_OK) {
        // The source was opened and checked just before: a failure here is the copy's.
        try {
            engineFail(dst, rc, shownAs);
        } catch (...) {
            closeBoth();
            throw;
        }
    }
    closeBoth();
    checkWritten(to, written, shownAs);
}

QString workFile(const QString& installDir, const QString& name)
{
    return QDir(installDir).filePath(QStringLiteral(".%1.restaurando").arg(name));
}

// A work file and whatever the engine kept beside it.
void removeWorkFile(const QString& installDir, const QString& name)
{
    const QString work = workFile(installDir, name);
    for (const QString& suffix : companionSuffixes()) QFile::remove(work + suffix);
    QFile::remove(work);  // last: a cut before leaves the work file, found by the next opening
}

// Written once every returned file lies whole beside its place: from then on
// the return is done, and what an interruption left of the renames is
// finished on the next opening.
QString readyMark(const QString& installDir) { return QDir(installDir).filePath(QStringLiteral(".restauracion-lista")); }

// The renames of a return whose files are all in place. Each step can run
// again after an interruption: a work file already renamed is simply gone.
void finishReturn(const QString& installDir)
{
    for (const Kept& k : keptFiles()) {
        const QString work = workFile(installDir, k.name);
        if (!QFileInfo::exists(work)) continue;
        const QString final = QDir(installDir).filePath(k.name);
        // A journal or log of the replaced file would be applied to the new one.
        for (const QString& suffix : companionSuffixes()) QFile::remove(final + suffix);
        if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(final).constData()) != 0)
            throw DbError(DbErrorNumber::General,
                          QStringLiteral("No se pudo reemplazar el archivo %1: %2.").arg(native(final), writeFailureCause(errno)));
    }
    syncFolder(installDir);
    QFile::remove(readyMark(installDir));
    syncFolder(installDir);
}

void markReady(const QString& installDir) { writeWholeFile(readyMark(installDir), {}); }

} // namespace

void completeInterruptedRestore(const QString& installDir)
{
    removeAbandonedReferences(installDir);
    const bool ready = QFileInfo::exists(readyMark(installDir));
    bool staged = false;
    for (const Kept& k : keptFiles()) staged = staged || QFileInfo::exists(workFile(installDir, k.name));
    if (!ready && !staged) return;
    std::optional<InstallationLock> lock;
    try {
        lock.emplace(installDir, QStringLiteral("completar la restauración interrumpida"));
    } catch (const DbError& e) {
        if (e.number() == DbErrorNumber::InUse) return;  // the instance that holds it opened through here
        throw;
    }
    if (QFileInfo::exists(readyMark(installDir))) {
        finishReturn(installDir);
        return;
    }
    // Cut before every file was in place: the installation kept its files.
    for (const Kept& k : keptFiles()) removeWorkFile(installDir, k.name);
}

void backupInstallation(const QString& installDir, const QString& password, const QString& targetDir)
{
    const QString action = QStringLiteral("hacer la copia de seguridad");
    const QFileInfo target(targetDir);
    if (target.isSymLink())
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se puede %1 en %2: es un enlace simbólico, y la copia no se guarda a través de un enlace.")
                          .arg(action, native(targetDir)));
    if (target.exists() && (!target.isDir() || !QDir(targetDir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se puede %1 en %2: ya existe y no es una carpeta vacía.").arg(action, native(targetDir)));
    InstallationLock lock(installDir, action);
    if (QFileInfo::exists(readyMark(installDir))) finishReturn(installDir);  // the copy takes the returned files
    for (const Kept& k : keptFiles()) checkDatabase(QDir(installDir).filePath(k.name), password, k.kind, false, false);

    const QString absTarget = QDir::cleanPath(target.absoluteFilePath());
    const QString parent = QFileInfo(absTarget).absolutePath();
    makeFolders(parent);
    // Built beside the target and renamed into place once whole. The work
    // folders of copies that were killed hold whole databases: gone first.
    removeAbandonedWorkFolders(parent, QStringLiteral(".*%1*-*").arg(kPartialTag));
    QTemporaryDir staging(QDir(parent).filePath(
        workFolderTemplate(QStringLiteral(".%1%2").arg(QFileInfo(absTarget).fileName(), kPartialTag))));
    if (!staging.isValid())
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear la carpeta de trabajo en %1: %2.").arg(native(parent), staging.errorString()));
    for (const Kept& k : keptFiles()) {
        const QString staged = staging.filePath(k.name);
        const QString shown = QDir(absTarget).filePath(k.name);
        copyDatabase(QDir(installDir).filePath(k.name), staged, shown);
        checkDatabase(staged, password, k.kind, true, true);
    }
    syncFolder(staging.path());
    if (QFileInfo(absTarget).isDir() && !QFileInfo(absTarget).isSymLink()) QDir().rmdir(absTarget);
    if (::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(absTarget).constData()) != 0) {
        const int err = errno;
        if (QFileInfo(absTarget).isSymLink())  // put there while the copy was taken
            throw DbError(DbErrorNumber::General,
                          QStringLiteral("No se puede %1 en %2: es un enlace simbólico, y la copia no se guarda a través de un enlace.")
                              .arg(action, native(targetDir)));
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear la carpeta %1: %2.").arg(native(absTarget), writeFailureCause(err)));
    }
    staging.setAutoRemove(false);
    syncFolder(parent);
}

QString keepSystemDatabaseCopy(const QString& installDir, const QString& password)
{
    const QString folder = QDir(installDir).filePath(QStringLiteral("respaldos"));
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo guardar la copia de Sistema.db: %1 no es una carpeta.").arg(native(folder)));
    if (!info.exists()) makeFolders(folder);
    const QString stem = QStringLiteral("Sistema-%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString copy = QDir(folder).filePath(stem + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = QDir(folder).filePath(QStringLiteral("%1-%2.db").arg(stem).arg(n));
    try {
        copyDatabase(QDir(installDir).filePath(QStringLiteral("Sistema.db")), copy, copy);
        checkDatabase(copy, password, DatabaseKind::System, true, true);
    } catch (...) {
        for (const QString& suffix : companionSuffixes()) QFile::remove(copy + suffix);
        QFile::remove(copy);
        throw;
    }
    syncFolder(folder);
    return copy;
}

void restoreInstallation(const QString& backupDir, const QString& installDir, const QString& password)
{
    const QString action = QStringLiteral("restaurar la copia de seguridad");
    if (!QFileInfo(backupDir).isDir())
        throw DbError(DbErrorNumber::NotFound, QStringLiteral("No se puede %1: la carpeta %2 no existe.").arg(action, native(backupDir)));
    InstallationLock lock(installDir, action);
    // A return cut after its files were in place ends first: its mark must
    // not stand over the files of this one.
    if (QFileInfo::exists(readyMark(installDir))) finishReturn(installDir);

    // Every file is first brought beside its place and checked there; only
    // when all are, and marked so, do they replace the installation's files.
    const auto removeStaged = [&] {
        for (const Kept& k : keptFiles()) removeWorkFile(installDir, k.name);
    };
    removeStaged();  // left by an interrupted return
    try {
        for (const Kept& k : keptFiles())
            stageBackedUpDatabase(QDir(backupDir).filePath(k.name), workFile(installDir, k.name),
                                  QDir(installDir).filePath(k.name), password, k.kind);
        markReady(installDir);
    } catch (...) {
        removeStaged();
        throw;
    }
    finishReturn(installDir);
}

} // namespace kivar
