#include "store/installation_backup.h"

#include "store/backup_staging.h"
#include "store/checked_file.h"
#include "store/data_session.h"
#include "store/db_error.h"
#include "store/engine_error.h"
#include "store/installation_lock.h"
#include "store/regular_file.h"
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

// The file of the open database `db`.
QString fileOf(sqlite3* db) { return QString::fromUtf8(sqlite3_db_filename(db, "main")); }

// Copies the open database `src` into the new file `to` through the
// engine's online backup, under one read transaction of the source, whose
// file had `before` bytes before the engine read any of it.
void copyDatabase(sqlite3* src, qint64 before, const QString& to, const QString& shownAs)
{
    const QByteArray toName = QFile::encodeName(to);
    const int fd = ::open(toName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear el archivo %1: %2.").arg(native(shownAs), writeFailureCause(errno)));
    ::close(fd);
    // The engine copies the pages its header counts: bytes another process
    // appends are left out and the copy succeeds; pages it cuts off make the
    // copy fail as a damaged database. Either change shows in the file's size.
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(toName.constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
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
        // The source is open and was checked when opened: a failure here is
        // the copy's, unless the source changed under it.
        try {
            refuseChangeWhileCopied(fileOf(src), before, sizeAt(fileOf(src)));
            engineFail(dst, rc, shownAs);
        } catch (...) {
            sqlite3_close_v2(dst);
            throw;
        }
    }
    sqlite3_close_v2(dst);
    refuseChangeWhileCopied(fileOf(src), before, sizeAt(fileOf(src)));
    checkWritten(to, written, shownAs);
}

// The same from the database file `from`, opened read-only for the copy.
void copyDatabase(const QString& from, const QString& to, const QString& shownAs)
{
    const qint64 before = sizeAt(from);  // the engine reads the file's header as it opens it
    sqlite3* src = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(src);
        engineFail(nullptr, rc, from);
    }
    try {
        copyDatabase(src, before, to, shownAs);
    } catch (...) {
        sqlite3_close_v2(src);
        throw;
    }
    sqlite3_close_v2(src);
}

DataSession* heldSession(const HeldInstallation& held, DatabaseKind kind)
{
    return kind == DatabaseKind::App ? held.app : held.system;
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

namespace {

const QString kBackupAction = QStringLiteral("hacer la copia de seguridad");
const QString kRestoreAction = QStringLiteral("restaurar la copia de seguridad");

[[noreturn]] void refuseLinkedTarget(const QString& action, const QString& targetDir)
{
    throw DbError(DbErrorNumber::General,
                  QStringLiteral("No se puede %1 en %2: es un enlace simbólico, y la copia no se guarda a través de un enlace.")
                      .arg(action, native(targetDir)));
}

void checkTarget(const QString& action, const QString& targetDir)
{
    const QFileInfo target(targetDir);
    if (target.isSymLink()) refuseLinkedTarget(action, targetDir);
    if (target.exists() && (!target.isDir() || !QDir(targetDir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se puede %1 en %2: ya existe y no es una carpeta vacía.").arg(action, native(targetDir)));
}

// The connections a running program names, or the installation's lock for
// the work's whole length.
std::optional<InstallationLock> holdInstallation(const HeldInstallation& held, const QString& action)
{
    if (!held.app && !held.system) return std::optional<InstallationLock>(std::in_place, held.installDir, action);
    if (!held.app || !held.system || !held.app->IsOpen() || !held.system->IsOpen())
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se puede %1: las bases de datos de la instalación %2 no están abiertas.")
                          .arg(action, native(held.installDir)));
    return std::nullopt;
}

// Copies the installation's databases into the new folder `target`, built
// beside it and renamed into place once whole. With `keepUnreadable` a file
// the engine cannot read (read from the file, not a connection) is kept byte
// for byte instead of refused.
void copyInstallation(const HeldInstallation& from, const QString& password, const QString& target,
                      const QString& action, bool keepUnreadable)
{
    const QString absTarget = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    const QString parent = QFileInfo(absTarget).absolutePath();
    makeFolders(parent);
    // The work folders of copies that were killed hold whole databases: gone first.
    removeAbandonedWorkFolders(parent, QStringLiteral(".*%1*-*").arg(kPartialTag));
    QTemporaryDir staging(QDir(parent).filePath(
        workFolderTemplate(QStringLiteral(".%1%2").arg(QFileInfo(absTarget).fileName(), kPartialTag))));
    if (!staging.isValid())
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear la carpeta de trabajo en %1: %2.").arg(native(parent), staging.errorString()));
    for (const Kept& k : keptFiles()) {
        const QString source = QDir(from.installDir).filePath(k.name);
        const QString staged = staging.filePath(k.name);
        const QString shown = QDir(absTarget).filePath(k.name);
        if (DataSession* session = heldSession(from, k.kind)) {
            copyDatabase(session->Handle(), sizeAt(fileOf(session->Handle())), staged, shown);
        } else {
            try {
                checkDatabase(source, password, k.kind, false, false);
                copyDatabase(source, staged, shown);
            } catch (const DbError&) {
                if (!keepUnreadable || !QFileInfo(source).isFile()) throw;
                for (const QString& suffix : companionSuffixes()) QFile::remove(staged + suffix);
                QFile::remove(staged);
                copyWholeFile(source, staged);
                continue;
            }
        }
        checkDatabase(staged, password, k.kind, true, true);
    }
    syncFolder(staging.path());
    if (QFileInfo(absTarget).isDir() && !QFileInfo(absTarget).isSymLink()) QDir().rmdir(absTarget);
    if (::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(absTarget).constData()) != 0) {
        const int err = errno;
        if (QFileInfo(absTarget).isSymLink()) refuseLinkedTarget(action, target);  // put there while the copy was taken
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear la carpeta %1: %2.").arg(native(absTarget), writeFailureCause(err)));
    }
    staging.setAutoRemove(false);
    syncFolder(parent);
}

// The installation's respaldos/ folder, made owner-only when missing (and
// then named in `made`).
QString keptCopiesFolder(const QString& installDir, const QString& what, QStringList* made = nullptr)
{
    const QString folder = QDir(installDir).filePath(QStringLiteral("respaldos"));
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo guardar %1: %2 no es una carpeta.").arg(what, native(folder)));
    if (!info.exists()) makeFolders(folder, made);
    return folder;
}

// `stem` + "-AAAAMMDD-HHMMSS" + `suffix` in `folder`, a "-N" added when taken.
QString freshName(const QString& folder, const QString& stem, const QString& suffix)
{
    const QString dated = QStringLiteral("%1-%2").arg(stem, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = QDir(folder).filePath(dated + suffix);
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2%3").arg(dated).arg(n).arg(suffix));
    return path;
}

DataSummary summaryOf(DataSession& app)
{
    DataSummary s;
    const Recordset cuits = app.OpenRecordset(QStringLiteral(
        "SELECT cuit FROM ddjj UNION SELECT cuit FROM regsInscripto UNION SELECT cuit FROM datosEmpresa ORDER BY 1"));
    for (int i = 0; i < cuits.recordCount(); ++i) s.cuits << cuits.value(i, "cuit").toString();
    s.declarations = app.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM ddjj")).value(0, "n").toInt();
    const Recordset last = app.OpenRecordset(QStringLiteral(
        "SELECT \"año\" AS y, periodo AS m FROM ddjj ORDER BY \"año\" DESC, periodo DESC LIMIT 1"));
    if (!last.isEmpty()) {
        s.lastYear = last.value(0, "y").toInt();
        s.lastMonth = last.value(0, "m").toInt();
    }
    s.readable = true;
    return s;
}

// What the kivar.db at `path` holds; not readable when it does not open.
DataSummary summaryOfFile(const QString& path, const QString& password)
{
    DataSession app;
    if (app.Open(path, password, false, true, DatabaseKind::App) != 0) return {};
    try {
        return summaryOf(app);
    } catch (const Error&) {
        return {};
    }
}

QString summaryLines(const DataSummary& s)
{
    if (!s.readable) return QStringLiteral("   No se pueden leer (la base de datos kivar.db está dañada o no es de este programa).");
    QString text = QStringLiteral("   Agentes: %1\n   Declaraciones juradas: %2")
                       .arg(s.cuits.isEmpty() ? QStringLiteral("ninguno") : s.cuits.join(QStringLiteral(", ")))
                       .arg(s.declarations);
    if (s.declarations > 0)
        text += QStringLiteral("\n   Último período: %1/%2").arg(s.lastMonth, 2, 10, QLatin1Char('0')).arg(s.lastYear);
    return text;
}

} // namespace

QString restoreQuestionText(const QString& backupDir, const DataSummary& copy, const DataSummary& current)
{
    const QString date = copy.taken.isValid() ? copy.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("sin fecha");
    return QStringLiteral("Los datos actuales serán reemplazados por los de la copia de seguridad.\n\n"
                          "Copia de seguridad de %1, del %2:\n%3\n\n"
                          "Datos actuales:\n%4\n\n"
                          "Antes de reemplazarlos se guardará una copia de los datos actuales en la instalación.\n"
                          "¿Desea restaurar la copia de seguridad?")
        .arg(native(backupDir), date, summaryLines(copy), summaryLines(current));
}

void backupInstallation(const HeldInstallation& from, const QString& password, const QString& targetDir)
{
    checkTarget(kBackupAction, targetDir);
    const std::optional<InstallationLock> lock = holdInstallation(from, kBackupAction);
    if (lock && QFileInfo::exists(readyMark(from.installDir))) finishReturn(from.installDir);  // the copy takes the returned files
    copyInstallation(from, password, targetDir, kBackupAction, false);
}

QString keepSystemDatabaseCopy(const QString& installDir, const QString& password)
{
    const QString folder = keptCopiesFolder(installDir, QStringLiteral("la copia de Sistema.db"));
    const QString copy = freshName(folder, QStringLiteral("Sistema"), QStringLiteral(".db"));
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

QString restoreInstallation(const QString& backupDir, const HeldInstallation& into, const QString& password,
                            const RestoreQuestion& ask)
{
    const QString& installDir = into.installDir;
    if (!QFileInfo(backupDir).isDir())
        throw DbError(DbErrorNumber::NotFound,
                      QStringLiteral("No se puede %1: la carpeta %2 no existe.").arg(kRestoreAction, native(backupDir)));
    std::optional<InstallationLock> lock = holdInstallation(into, kRestoreAction);
    // A return cut after its files were in place ends first: its mark must
    // not stand over the files of this one. (A running program opened after
    // any such return was finished.)
    if (lock && QFileInfo::exists(readyMark(installDir))) finishReturn(installDir);

    // Every file is first brought beside its place and checked there; only
    // when all are, the current data kept, and marked so, do they replace
    // the installation's files.
    const auto removeStaged = [&] {
        for (const Kept& k : keptFiles()) removeWorkFile(installDir, k.name);
    };
    removeStaged();  // left by an interrupted return
    QString safety;
    QStringList made;  // respaldos/, when this return makes it
    try {
        for (const Kept& k : keptFiles())
            stageBackedUpDatabase(QDir(backupDir).filePath(k.name), workFile(installDir, k.name),
                                  QDir(installDir).filePath(k.name), password, k.kind);
        if (ask) {
            DataSummary copy = summaryOfFile(workFile(installDir, QStringLiteral("kivar.db")), password);
            copy.taken = QFileInfo(QDir(backupDir).filePath(QStringLiteral("kivar.db"))).lastModified();
            DataSummary current;
            try {
                current = into.app ? summaryOf(*into.app) : summaryOfFile(QDir(installDir).filePath(QStringLiteral("kivar.db")), password);
            } catch (const Error&) {
                current = {};
            }
            if (!ask(copy, current)) {
                removeStaged();
                return {};
            }
        }
        const QString folder = keptCopiesFolder(installDir, QStringLiteral("la copia de los datos actuales"), &made);
        safety = freshName(folder, QStringLiteral("antes-de-restaurar"), QString());
        copyInstallation(into, password, safety, kRestoreAction, true);
        if (!lock) {
            // The program's own connections let go of the files, which the
            // lock then keeps for the renames.
            into.app->Close();
            into.system->Close();
            lock.emplace(installDir, kRestoreAction);
        }
        markReady(installDir);
    } catch (...) {
        removeStaged();
        for (auto it = made.crbegin(); it != made.crend(); ++it) QDir().rmdir(*it);
        throw;
    }
    finishReturn(installDir);
    return safety;
}

} // namespace kivar
