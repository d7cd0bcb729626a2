#include "store/installation_backup.h"

#include "store/data_session.h"
#include "store/db_error.h"
#include "store/engine_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace kivar {

namespace {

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

// The instance lock the program holds on kivar.db while it runs: taken here
// for the whole copy or return, so that neither meets a writer.
class InstallationLock {
public:
    InstallationLock(const QString& installDir, const QString& action)
    {
        if (!QFileInfo(installDir).isDir())
            throw DbError(DbErrorNumber::NotFound,
                          QStringLiteral("No se puede %1: la carpeta de la instalación %2 no existe.").arg(action, native(installDir)));
        const QString lockPath = QDir(installDir).filePath(QStringLiteral("kivar.db.lock"));
        fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw DbError(DbErrorNumber::General, QStringLiteral("No se puede %1: no se pudo crear el archivo de bloqueo %2: %3.")
                                                      .arg(action, native(lockPath), writeFailureCause(errno)));
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            throw DbError(DbErrorNumber::InUse,
                          QStringLiteral("No se puede %1 mientras el programa está en uso en la instalación %2.")
                              .arg(action, native(installDir)));
        }
    }
    ~InstallationLock()
    {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

private:
    int fd_ = -1;
};

// Opens `path` as the program does, which also rolls back what an interrupted
// write left behind (when `readOnly` is false), and checks the engine's
// integrity check when asked.
void checkOurs(const QString& path, const QString& password, DatabaseKind kind, bool readOnly, bool integrity)
{
    DataSession s;
    if (const int rc = s.Open(path, password, false, readOnly, kind); rc != 0) throw DbError(rc, s.OpenError());
    if (!integrity) return;
    const Recordset r = s.OpenRecordset(QStringLiteral("PRAGMA integrity_check"));
    const QString verdict = r.recordCount() > 0 ? r.value(0, QStringLiteral("integrity_check")).toString() : QString();
    if (verdict != QLatin1String("ok"))
        throw DbError(DbErrorNumber::BadFormat,
                      QStringLiteral("La copia %1 está dañada: %2").arg(native(path), verdict.left(200)));
}

void syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    syncPath(to);
}

// Copies the file `from` byte for byte into the new file `to`.
void copyFile(const QString& from, const QString& to, const QString& shownAs)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(DbErrorNumber::General, QStringLiteral("No se pudo leer el archivo %1: %2.").arg(native(from), in.errorString()));
    const QByteArray toName = QFile::encodeName(to);
    const int fd = ::open(toName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    const auto writeFailed = [&](int err) {
        return DbError(DbErrorNumber::General,
                       QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(native(shownAs), writeFailureCause(err)));
    };
    if (fd < 0) throw writeFailed(errno);
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        qint64 done = 0;
        while (done < chunk.size()) {
            const ssize_t n = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int err = n < 0 ? errno : ENOSPC;
                ::close(fd);
                throw writeFailed(err);
            }
            done += n;
        }
    }
    const bool readFailed = in.error() != QFileDevice::NoError;
    if (::fsync(fd) != 0 || readFailed) {
        const int err = errno;
        ::close(fd);
        if (readFailed)
            throw DbError(DbErrorNumber::General, QStringLiteral("No se pudo leer el archivo %1: %2.").arg(native(from), in.errorString()));
        throw writeFailed(err);
    }
    ::close(fd);
}

QString workFile(const QString& installDir, const QString& name)
{
    return QDir(installDir).filePath(QStringLiteral(".%1.restaurando").arg(name));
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
        for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(final + QLatin1String(suffix));
        if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(final).constData()) != 0)
            throw DbError(DbErrorNumber::General,
                          QStringLiteral("No se pudo reemplazar el archivo %1: %2.").arg(native(final), writeFailureCause(errno)));
    }
    syncPath(installDir);
    QFile::remove(readyMark(installDir));
    syncPath(installDir);
}

void markReady(const QString& installDir)
{
    const QString mark = readyMark(installDir);
    const int fd = ::open(QFile::encodeName(mark).constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(native(mark), writeFailureCause(err)));
    }
    ::close(fd);
    syncPath(installDir);
}

} // namespace

void completeInterruptedRestore(const QString& installDir)
{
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
    for (const Kept& k : keptFiles()) QFile::remove(workFile(installDir, k.name));
}

const QStringList& backedUpFiles()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Kept& k : keptFiles()) n << k.name;
        return n;
    }();
    return names;
}

void backupInstallation(const QString& installDir, const QString& password, const QString& targetDir)
{
    const QString action = QStringLiteral("hacer la copia de seguridad");
    const QFileInfo target(targetDir);
    if (target.exists() && (!target.isDir() || !QDir(targetDir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se puede %1 en %2: ya existe y no es una carpeta vacía.").arg(action, native(targetDir)));
    InstallationLock lock(installDir, action);
    if (QFileInfo::exists(readyMark(installDir))) finishReturn(installDir);  // the copy takes the returned files
    for (const Kept& k : keptFiles()) checkOurs(QDir(installDir).filePath(k.name), password, k.kind, false, false);

    const QString absTarget = QDir::cleanPath(target.absoluteFilePath());
    const QString parent = QFileInfo(absTarget).absolutePath();
    if (!QDir().mkpath(parent))
        throw DbError(DbErrorNumber::General, QStringLiteral("No se pudo crear la carpeta %1.").arg(native(parent)));
    // Built beside the target and renamed into place once whole.
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".%1.parcial-XXXXXX").arg(QFileInfo(absTarget).fileName())));
    if (!staging.isValid())
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear la carpeta de trabajo en %1: %2.").arg(native(parent), staging.errorString()));
    for (const Kept& k : keptFiles()) {
        const QString staged = staging.filePath(k.name);
        const QString shown = QDir(absTarget).filePath(k.name);
        copyDatabase(QDir(installDir).filePath(k.name), staged, shown);
        checkOurs(staged, password, k.kind, true, true);
    }
    syncPath(staging.path());
    if (QFileInfo::exists(absTarget)) QDir().rmdir(absTarget);
    if (::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(absTarget).constData()) != 0)
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear la carpeta %1: %2.").arg(native(absTarget), writeFailureCause(errno)));
    staging.setAutoRemove(false);
    syncPath(parent);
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
    for (const Kept& k : keptFiles()) checkOurs(QDir(backupDir).filePath(k.name), password, k.kind, true, true);

    // Every file is first copied beside its place; only when all are there,
    // and marked so, do they replace the installation's files.
    QList<QString> staged;
    const auto removeStaged = [&] {
        for (const auto& w : std::as_const(staged)) QFile::remove(w);
    };
    try {
        for (const Kept& k : keptFiles()) {
            const QString final = QDir(installDir).filePath(k.name);
            const QString work = workFile(installDir, k.name);
            QFile::remove(work);  // left by an interrupted return
            staged.append(work);
            copyFile(QDir(backupDir).filePath(k.name), work, final);
            checkOurs(work, password, k.kind, true, false);
        }
        markReady(installDir);
    } catch (...) {
        removeStaged();
        throw;
    }
    finishReturn(installDir);
}

} // namespace kivar
