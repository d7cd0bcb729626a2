#include "store/backup_staging.h"

#include "store/checked_file.h"
#include "store/data_session.h"
#include "store/db_error.h"
#include "store/detail_sums.h"
#include "store/engine_error.h"
#include "store/layout_check.h"
#include "store/regular_file.h"
#include "store/transaction.h"
#include "store/work_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivar {

namespace {

const QString kReferencePrefix = QStringLiteral(".referencia-");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

void checkIntegrity(DataSession& s, const QString& path)
{
    const Recordset r = s.OpenRecordset(QStringLiteral("PRAGMA integrity_check"));
    const QString verdict = r.recordCount() > 0 ? r.value(0, QStringLiteral("integrity_check")).toString() : QString();
    if (verdict != QLatin1String("ok"))
        throw DbError(DbErrorNumber::BadFormat, QStringLiteral("La copia %1 está dañada: %2").arg(native(path), verdict.left(200)));
}

// The file beside a database, when anything lies there (refused unless it
// is a regular file).
std::unique_ptr<RegularFile> companion(const QString& path)
{
    if (nothingAt(path)) return nullptr;
    return std::make_unique<RegularFile>(path);
}

// A failure told about the work file `work`, told about `shown` instead.
DbError retold(const Error& e, const QString& work, const QString& shown)
{
    QString said = e.description();
    said.replace(native(QFileInfo(work).absoluteFilePath()), native(shown)).replace(native(work), native(shown));
    return DbError(e.number(), said);
}

// Copies what `in` holds into the new file `to`, which appears whole or not
// at all; a failure to write names the file as `shownAs`.
void copyInto(const RegularFile& in, const QString& from, const QString& to, const QString& shownAs)
{
    try {
        copyWholeFile(in, from, to);
    } catch (const WriteFailure& e) {
        throw retold(e, to, shownAs);
    }
}

// A journal whose header was cleared holds nothing to undo; any other one
// does, and belongs to a write the copy was taken in the middle of.
void refuseUnfinishedJournal(const QString& source)
{
    const QString path = source + QStringLiteral("-journal");
    const auto journal = companion(path);
    if (!journal || journal->size() == 0) return;
    char first = 0;
    if (::pread(journal->fd(), &first, 1, 0) == 1 && first == 0) return;
    throw DbError(DbErrorNumber::BadFormat,
                  QStringLiteral("Junto a la copia %1 hay un diario de transacción sin terminar (%2): la copia se tomó "
                                 "mientras la base de datos se escribía y no puede restaurarse así.")
                      .arg(native(source), native(path)));
}

bool inWriteAheadLogMode(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(100);
    return head.size() == 100 && head.startsWith(QByteArrayLiteral("SQLite format 3\0")) && (head[18] == 2 || head[19] == 2);
}

// The engine's own change of journal: what the log holds is written into
// the file, and the log and its index are removed.
void toRollbackJournal(const QString& work, const QString& source)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(work).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const bool changed = rc == SQLITE_ROW &&
                         QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == QByteArrayLiteral("delete");
    const EngineFailure f = engineFailure(rc, sqlite3_extended_errcode(db), sqlite3_system_errno(db),
                                          QString::fromUtf8(sqlite3_errmsg(db)), source);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    for (const char* suffix : {"-wal", "-shm"}) QFile::remove(work + QLatin1String(suffix));
    if (!changed) {
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            throw DbError(DbErrorNumber::General,
                          QStringLiteral("La copia %1 no pudo pasar del registro de escritura anticipada al diario de transacción.")
                              .arg(native(source)));
        throw DbError(f.number, f.description);
    }
}

} // namespace

void removeAbandonedReferences(const QString& folder)
{
    removeAbandonedWorkFolders(folder, kReferencePrefix + QStringLiteral("*-*"));
}

const QStringList& companionSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

void checkDatabase(const QString& path, const QString& password, DatabaseKind kind, bool readOnly, bool integrity)
{
    DataSession s;
    if (const int rc = s.Open(path, password, false, readOnly, kind); rc != 0) throw DbError(rc, s.OpenError());
    if (integrity) checkIntegrity(s, path);
}

void stageBackedUpDatabase(const QString& source, const QString& work, const QString& shownAs,
                           const QString& password, DatabaseKind kind)
{
    // The layout to compare with: a file of the kind as the program makes
    // one now, beside the work file (its room is the work file's).
    const QString folder = QFileInfo(work).absolutePath();
    QTemporaryDir made(QDir(folder).filePath(workFolderTemplate(kReferencePrefix)));
    if (!made.isValid())
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se pudo crear la carpeta de trabajo en %1: %2.").arg(native(folder), made.errorString()));
    const QString referencePath = made.filePath(QStringLiteral("referencia.db"));
    DataSession reference;
    try {
        DataSession::Create(referencePath, password, kind);
        if (const int rc = reference.Open(referencePath, password, false, true, kind); rc != 0)
            throw DbError(rc, reference.OpenError());
    } catch (const DbError& e) {
        throw retold(e, referencePath, shownAs);
    }

    // Anything beside the file must be a regular file too, though only the
    // journal and the log are read.
    for (const QString& suffix : companionSuffixes()) companion(source + suffix);
    refuseUnfinishedJournal(source);
    copyInto(RegularFile(source), source, work, shownAs);
    const auto wal = companion(source + QStringLiteral("-wal"));
    const bool walKept = wal && wal->size() > 0;
    if (walKept) copyInto(*wal, source + QStringLiteral("-wal"), work + QStringLiteral("-wal"), shownAs);
    // The engine plays a log it finds beside a file whatever mode the file says.
    if (walKept || inWriteAheadLogMode(work)) toRollbackJournal(work, source);

    try {
        DataSession s;
        if (const int rc = s.Open(work, password, false, false, kind); rc != 0) throw DbError(rc, s.OpenError());
        if (const QString why = layoutDifference(s, reference); !why.isEmpty())
            throw DbError(DbErrorNumber::BadFormat,
                          QStringLiteral("La copia %1 no es una base de datos como la que crea el programa: %2.")
                              .arg(native(work), why));
        checkIntegrity(s, work);
        // The copy's kept totals come from its own rows: totals that drifted
        // before the copy was taken (or were edited in it) are not brought back.
        if (kind == DatabaseKind::App && !sumasCoincidenConFilas(s)) {
            Transaction tx(s);
            llenoSumas(s);
            tx.commit();
        }
    } catch (const DbError& e) {
        throw retold(e, work, source);
    }
}

} // namespace kivar
