/*
 * Opens, checks, creates and queries one SQLite file through a single connection. Open goes from
 * an instance lock to a look at the file header, then to a read-only connection that runs the
 * checks, and only then to the working connection. Statements pass through prepare, which may keep
 * them in a cache, then bindAll and stepping, while a Lease gives them back even when an exception
 * leaves the call. Values are turned into engine types by toStorage on the way in and into program
 * types by FromStorage on the way out. Cached statements belong to the current connection, so they
 * are finalized before it closes.
 */
#include "store/data_session.h"
#include "store/sql_name.h"

#include "store/decimal.h"
#include "store/engine_error.h"
#include "store/transaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace kivar {

namespace {

// A key/value table holding kind, passwordSalt, passwordHash and schemaVersion. Database() leaves
// it out by its literal name, so a rename has to be made there as well.
constexpr const char* kMetaTable = "kivarMeta";
// The count is not recorded in the file: with another value, hashes already stored no longer match
// and their files are refused as having a wrong password.
constexpr int kHashRounds = 20000;

QString hashPassword(const QByteArray& salt, const QString& password)
{
    // The salt goes in front of the password at the start and is appended again in every round, so
    // equal passwords in two files give different hashes.
    QByteArray h = salt + password.toUtf8();
    for (int i = 0; i < kHashRounds; ++i)
        h = QCryptographicHash::hash(h + salt, QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

// Differences are gathered over the whole length instead of returning at the first one, so the
// time taken does not tell where two hashes part. For "ab" and "ad" the XORs are 0 and 6, diff
// ends as 6 and the result is false.
bool constantTimeEquals(const QString& a, const QString& b)
{
    if (a.size() != b.size()) return false;
    int diff = 0;
    for (int i = 0; i < a.size(); ++i) diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}

// These words are stored in the file and checkOurs finds the kind by comparing against them, so
// changing one makes existing files unrecognizable. An enumerator without its own case would be
// recorded as "host".
QString kindName(DatabaseKind k)
{
    switch (k) {
    case DatabaseKind::App: return QStringLiteral("app");
    case DatabaseKind::System: return QStringLiteral("system");
    case DatabaseKind::Host: break;
    }
    return QStringLiteral("host");
}

// A statement prepared for one use, finalized when it goes.
struct PreparedOnce {
    // Finalizing a null statement does nothing, so a failed prepare needs no special handling.
    sqlite3_stmt* stmt = nullptr;
    ~PreparedOnce() { sqlite3_finalize(stmt); }
};

// Follows the type of the stored value, not the declared type of the column. Text and blobs are
// copied, because the engine's pointers last only until the next step or reset.
QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default: return QVariant();
    }
}

// The first bytes of every SQLite database file.
constexpr char kSqliteHeader[] = "SQLite format 3";

// Why the file at `path` cannot be a database of ours, judged from its
// first bytes alone so that nothing is written into it; empty when it may be.
QString headerProblem(const QString& path)
{
    // The engine accepts a zero-length file as a new, empty database, so that case is refused
    // here. The header of a real file takes 100 bytes and starts with 16 fixed ones: the 15
    // characters of the text and its closing zero, which sizeof includes.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("no se puede leer el archivo (%1)").arg(f.errorString());
    const QByteArray head = f.read(100);
    if (head.isEmpty()) return QStringLiteral("el archivo está vacío");
    if (head.size() < 100 || !head.startsWith(QByteArray(kSqliteHeader, sizeof kSqliteHeader)))
        return QStringLiteral("el archivo no es una base de datos del sistema");
    return {};
}

QString kindDescription(DatabaseKind k)
{
    switch (k) {
    case DatabaseKind::App: return QStringLiteral("la base de datos de la aplicación (kivar.db)");
    case DatabaseKind::System: return QStringLiteral("la base de datos del sistema (Sistema.db)");
    case DatabaseKind::Host: break;
    }
    return QStringLiteral("la base de datos de contribuyentes (wexa.db)");
}

} // namespace

// Used by bindAll for each parameter. Types not named here pass through unchanged, and bindAll
// then picks the engine type for them.
QVariant toStorage(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QVariant();
    const int t = v.userType();
    if (t == qMetaTypeId<Money>()) return qint64(v.value<Money>().raw());
    if (t == qMetaTypeId<Coefficient>()) return qint64(v.value<Coefficient>().raw());
    if (t == QMetaType::Bool) return qint64(v.toBool() ? 1 : 0);
    if (t == QMetaType::QDate) {
        const QDate d = v.toDate();
        // An invalid date is stored as NULL, not as empty text.
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    // The time of day is dropped: 2024-03-05 14:30 is stored as "2024-03-05".
    if (t == QMetaType::QDateTime) return v.toDateTime().date().toString(Qt::ISODate);
    return v;
}

// Without a column definition the raw value is returned. That happens for computed columns:
// SUM(importe) over cents giving 12345 arrives as the integer 12345, not as Money, and the caller
// has to convert it. NULL stays null for all kinds.
QVariant DataSession::FromStorage(const QVariant& raw, const ColumnDef* column)
{
    if (!column || raw.isNull() || !raw.isValid()) return raw;
    switch (column->kind) {
    case ColumnKind::Money: return QVariant::fromValue(Money::fromRaw(raw.toLongLong()));
    case ColumnKind::Decimal8: return QVariant::fromValue(Coefficient::fromRaw(raw.toLongLong()));
    case ColumnKind::Bool: return QVariant(raw.toLongLong() != 0);
    // Text that does not parse as an ISO date becomes a null value here, with no error raised.
    case ColumnKind::Date: {
        const QDate d = QDate::fromString(raw.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColumnKind::Int16:
    case ColumnKind::Int32: return QVariant(int(raw.toLongLong()));
    case ColumnKind::Int64: return QVariant(qlonglong(raw.toLongLong()));
    case ColumnKind::Text: return QVariant(raw.toString());
    }
    return raw;
}

DataSession::~DataSession() { Close(); }

// Also runs while an exception unwinds from bindAll or fail. A cached statement must be reset,
// since the engine refuses new bindings on one that is still mid-run and an unfinished read keeps
// its lock. Clearing the bindings releases the copied values.
DataSession::Lease::~Lease()
{
    if (!stmt) return;
    if (cached) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    } else {
        sqlite3_finalize(stmt);
    }
}

// Returns null for text with no statement in it, such as blanks or a comment. Only the first
// statement of the text is compiled, so callers pass one at a time. The key is the exact text and
// equal texts share one handle, so a use of it must end before the next begins. `cached` tells the
// Lease whether to reset or finalize.
sqlite3_stmt* DataSession::prepare(const QByteArray& sql, bool& cached)
{
    cached = false;
    if (auto it = cache_.constFind(sql); it != cache_.constEnd()) {
        cached = true;
        return it.value();
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    const QByteArray verb = sql.trimmed().left(6).toUpper();
    const bool reusable = verb == "INSERT" || verb == "UPDATE" || verb == "SELECT" || verb == "DELETE";
    if (stmt && reusable && cache_.size() < 256) {
        cache_.insert(sql, stmt);
        cached = true;
    }
    return stmt;
}

// Must run before the connection closes: a surviving entry would be found by its text later and
// run against the old connection.
void DataSession::clearCache()
{
    for (sqlite3_stmt* stmt : std::as_const(cache_)) sqlite3_finalize(stmt);
    cache_.clear();
}

// Call it right after the failing engine call, because the extended code and message describe the
// latest call on the connection. With no connection, the text comes from `rc` alone.
void DataSession::fail(int rc, const QString& context)
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const int sysErrno = db_ ? sqlite3_system_errno(db_) : 0;
    const QString engineText = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    EngineFailure f = engineFailure(rc, ext, sysErrno, engineText, path_);
    if (!context.isEmpty()) f.description = context + QStringLiteral(": ") + f.description;
    throw DbError(f.number, f.description);
}

// After a failed Open, later calls repeat the reason it gave. The number is General even if Open
// returned a more specific one.
void DataSession::refuseClosed() const
{
    if (openError_.isEmpty()) throw DbError(DbErrorNumber::General, QStringLiteral("La base de datos no está abierta."));
    throw DbError(DbErrorNumber::General, openError_);
}

void DataSession::Create(const QString& path, const QString& password, DatabaseKind kind)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the existence test and the creation one step, so an existing file is never
    // overwritten. The engine then opens the file made here, which keeps its owner-only mode.
    const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0)
        throw DbError(DbErrorNumber::General, QStringLiteral("No se pudo crear el archivo %1: %2.")
                                                  .arg(QDir::toNativeSeparators(path), writeFailureCause(errno)));
    ::close(fd);
    DataSession s;
    s.path_ = path;
    if (const int rc = sqlite3_open_v2(native.constData(), &s.db_, SQLITE_OPEN_READWRITE, nullptr); rc != SQLITE_OK)
        s.fail(rc);
    // Set before the transaction begins, as the engine does not allow this setting to change
    // inside one.
    s.Execute(QStringLiteral("PRAGMA main.synchronous = EXTRA"));
    // The meta rows and the tables of the kind are committed together.
    Transaction tx(s);
    s.Execute(QStringLiteral("CREATE TABLE %1 (clave TEXT PRIMARY KEY, valor TEXT)").arg(kMetaTable));
    // Two 64-bit draws written in hexadecimal, at most 32 characters, fewer when a draw has
    // leading zeros. The digits themselves are the salt, so checkPassword gets the same bytes back
    // from the stored text.
    const QByteArray salt = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                            + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    s.Execute(QStringLiteral("INSERT INTO %1 VALUES ('kind', ?), ('passwordSalt', ?), ('passwordHash', ?)").arg(kMetaTable),
              {kindName(kind), QString::fromLatin1(salt), hashPassword(salt, password)});
    createSchema(s, kind);
    tx.commit();
}

int DataSession::Open(const QString& path, const QString& password, bool exclusive, bool readOnly,
                      std::optional<DatabaseKind> kind)
{
    // A session can be opened again: the previous connection, statements and lock go first.
    Close();
    openError_.clear();
    // Every refusal leaves the session closed and the lock released. The message is set after
    // Close and names the path asked for.
    const auto refuse = [&](int number, const QString& why) {
        Close();
        openError_ = QStringLiteral("No se pudo abrir la base de datos %1: %2")
                         .arg(QDir::toNativeSeparators(path), why.endsWith(QLatin1Char('.')) ? why : why + QLatin1Char('.'));
        return number;
    };
    if (!QFileInfo::exists(path)) return refuse(DbErrorNumber::NotFound, QStringLiteral("el archivo no existe"));
    const QByteArray native = QFile::encodeName(path);
    if (exclusive) {
        // An instance lock beside the file: released by the system when the
        // process ends, whatever the way it ends.
        lockFd_ = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // No lock file (a folder without write access...): the file cannot be
        // opened as asked, which is not the same as another instance holding it.
        if (lockFd_ < 0)
            return refuse(DbErrorNumber::General,
                          QStringLiteral("no se pudo crear su archivo de bloqueo: %1").arg(writeFailureCause(errno)));
        // LOCK_NB returns at once instead of waiting. The lock belongs to this opening of the
        // file, so a second session in the same process is refused too. The .lock file stays on
        // disk after Close; its presence alone means nothing.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
            return refuse(DbErrorNumber::InUse, QStringLiteral("otra instancia del programa la está usando"));
    }
    // Everything that can refuse the file is checked before the engine may
    // write into it: a refused file stays as it was.
    if (const QString why = headerProblem(path); !why.isEmpty()) return refuse(DbErrorNumber::BadFormat, why);
    try {
        path_ = path;
        if (const int rc = sqlite3_open_v2(native.constData(), &db_, SQLITE_OPEN_READONLY, nullptr); rc != SQLITE_OK)
            fail(rc);
        // The engine retries for up to two seconds on a file locked by others before it reports it
        // as busy.
        sqlite3_busy_timeout(db_, 2000);
        checkOurs(QStringLiteral("main"), password, kind);
    } catch (const DbError& e) {
        // A journal left by an interrupted write can only be rolled back by
        // a writer: the checks then run on the writing connection below.
        const bool hotJournal = db_ && sqlite3_extended_errcode(db_) == SQLITE_READONLY_ROLLBACK;
        // A read-only opening stops here even with a journal to roll back, since its second
        // connection could not write either.
        if (!hotJournal || readOnly) return refuse(e.number(), e.description());
    }
    // The checking connection is replaced, and its cached statements go with it: the same meta
    // query runs again below and would otherwise find the old handle.
    if (db_) {
        clearCache();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(native.constData(), &db_, flags, nullptr) != SQLITE_OK)
        return refuse(DbErrorNumber::General, QString::fromUtf8(sqlite3_errmsg(db_)));
    path_ = path;
    password_ = password;
    sqlite3_busy_timeout(db_, 2000);
    // The checks are repeated on this connection because the file may have changed in between, or
    // the first pass may have stopped at a journal. Holding comes before checking, so an
    // exclusively opened file cannot change between its acceptance and the upgrade.
    try {
        // The engine opens a write-protected file for reading only, without a word.
        if (!readOnly && sqlite3_db_readonly(db_, "main") == 1)
            throw DbError(DbErrorNumber::General, QStringLiteral("el archivo es de solo lectura"));
        // A setting of the connection, not of the file: foreign keys declared in the tables are
        // not enforced here.
        Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // A commit deletes the rollback journal (when the file is not held
        // exclusively): the deletion is synced into the folder too, or a cut
        // brings the journal back and the next opening rolls the commit back.
        if (!readOnly) Execute(QStringLiteral("PRAGMA main.synchronous = EXTRA"));
        if (exclusive) holdFile(readOnly);
        const DatabaseKind found = checkOurs(QStringLiteral("main"), password, kind);
        // An older layout is brought up to date only when writing is allowed; a read-only opening
        // leaves it as it is.
        if (!readOnly) upgradeSchema(*this, found);
    } catch (const DbError& e) {
        return refuse(e.number(), e.description());
    }
    return 0;
}

void DataSession::holdFile(bool readOnly)
{
    Execute(QStringLiteral("PRAGMA main.locking_mode = EXCLUSIVE"));
    if (!readOnly) {
        Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        Execute(QStringLiteral("COMMIT"));
    }
}

// A failure closes the session, so after a nonzero result the caller has no open file.
int DataSession::Hold()
{
    if (!db_) refuseClosed();
    try {
        holdFile(sqlite3_db_readonly(db_, "main") == 1);
    } catch (const DbError& e) {
        const QString path = path_;
        Close();
        openError_ = QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(QDir::toNativeSeparators(path), e.description());
        return e.number();
    }
    return 0;
}

// The password is tested first, so a wrong one is reported before a wrong kind or version.
DatabaseKind DataSession::checkOurs(const QString& schema, const QString& password, std::optional<DatabaseKind> kind)
{
    const QMap<QString, QString> meta = checkPassword(schema, password);
    const QString recorded = meta.value(QStringLiteral("kind"));
    std::optional<DatabaseKind> found;
    for (auto dk : {DatabaseKind::App, DatabaseKind::System, DatabaseKind::Host})
        if (kindName(dk) == recorded) found = dk;
    if (!found) throw DbError(DbErrorNumber::BadFormat, QStringLiteral("el archivo no es una base de datos del sistema"));
    if (kind && *found != *kind)
        throw DbError(DbErrorNumber::BadFormat,
                      QStringLiteral("el archivo es %1, no %2").arg(kindDescription(*found), kindDescription(*kind)));
    // A missing schemaVersion reads as 0, which counts as an old layout and is accepted.
    if (meta.value(QStringLiteral("schemaVersion")).toInt() > currentSchemaVersion(*found))
        throw DbError(DbErrorNumber::BadFormat, newerSchemaText());
    return *found;
}

QMap<QString, QString> DataSession::checkPassword(const QString& schema, const QString& password)
{
    Recordset meta;
    try {
        meta = OpenRecordset(QStringLiteral("SELECT clave, valor FROM %1.%2").arg(quoted(schema), kMetaTable));
    } catch (const DbError& e) {
        // These two failures say nothing about the file's format, and Open needs them unchanged:
        // one to report the file as in use, the other to go on to the writing connection. Other
        // failures, such as a missing meta table, mean that the file is not one of the program's.
        if (e.number() == DbErrorNumber::InUse) throw;
        if (sqlite3_extended_errcode(db_) == SQLITE_READONLY_ROLLBACK) throw;
        throw DbError(DbErrorNumber::BadFormat, QStringLiteral("el archivo no es una base de datos del sistema"));
    }
    QMap<QString, QString> values;
    for (int i = 0; i < meta.recordCount(); ++i) values.insert(meta.value(i, "clave").toString(), meta.value(i, "valor").toString());
    const QString salt = values.value(QStringLiteral("passwordSalt"));
    const QString hash = values.value(QStringLiteral("passwordHash"));
    // A missing hash is refused whatever the password, an empty one included.
    if (hash.isEmpty() || !constantTimeEquals(hashPassword(salt.toLatin1(), password), hash))
        throw DbError(DbErrorNumber::BadPassword, QStringLiteral("la contraseña no es válida"));
    return values;
}

// Lets the engine refresh its query statistics where it finds that useful. The result is ignored,
// since nothing depends on it. Close does not call this, so it has to come before it.
void DataSession::Finish()
{
    if (db_) sqlite3_exec(db_, "PRAGMA optimize", nullptr, nullptr, nullptr);
}

// May be called repeatedly. The instance lock is released last, so another instance cannot take it
// while this connection is still open. path_ and openError_ are kept.
void DataSession::Close()
{
    if (db_) {
        clearCache();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
    password_.clear();
}

// The count must match exactly, as the engine would silently treat an unbound parameter as NULL.
void DataSession::bindAll(void* s, const QVariantList& params)
{
    auto* stmt = static_cast<sqlite3_stmt*>(s);
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("La consulta espera %1 valores y recibió %2.")
                          .arg(sqlite3_bind_parameter_count(stmt)).arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = toStorage(params[i]);
        int rc;
        // The order of the tests matters. Text comes before integers because a string can also
        // convert to a number: "0012" would be stored as 12. Byte arrays convert too, so they are
        // excluded from the integer branch and bound as blobs. Engine parameters count from 1,
        // hence i + 1.
        if (v.isNull() || !v.isValid()) rc = sqlite3_bind_null(stmt, i + 1);
        else if (v.userType() == QMetaType::Double) rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
        else if (v.userType() == QMetaType::QString) {
            const QByteArray b = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes the engine take its own copy; `b` is gone before the
            // statement is stepped.
            rc = sqlite3_bind_text(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else if (v.canConvert<qlonglong>() && v.userType() != QMetaType::QByteArray)
            rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        else {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) fail(rc);
    }
}

void DataSession::Execute(const QString& sql, const QVariantList& params)
{
    if (!db_) refuseClosed();
    bool cached = false;
    sqlite3_stmt* prepared = prepare(sql.toUtf8(), cached);
    if (!prepared) return;  // empty statement
    const Lease st(prepared, cached);
    int rc;
    bindAll(st.stmt, params);
    // Rows are discarded, because some action statements return them: setting locking_mode answers
    // with the new mode. The statement is done only when stepping reaches SQLITE_DONE.
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(rc);
}

Recordset DataSession::OpenRecordset(const QString& sql, const QVariantList& params)
{
    if (!db_) refuseClosed();
    // Trimmed so that queries differing only in outer blanks share one cached statement.
    const QByteArray text = sql.trimmed().toUtf8();
    bool cached = false;
    sqlite3_stmt* prepared = prepare(text, cached);
    if (!prepared) return {};
    const Lease st(prepared, cached);
    int rc;
    bindAll(st.stmt, params);
    const int n = sqlite3_column_count(st.stmt);
    QStringList columns;
    QList<const ColumnDef*> kinds;
    for (int i = 0; i < n; ++i) {
        columns << QString::fromUtf8(sqlite3_column_name(st.stmt, i));
        // The engine gives the table and column behind a result even under an alias, so `importe
        // AS total` is still converted by the kind of importe. For an expression both are null and
        // the values stay raw.
        const char* table = sqlite3_column_table_name(st.stmt, i);
        const char* origin = sqlite3_column_origin_name(st.stmt, i);
        kinds << (table && origin ? findColumn(QString::fromUtf8(table), QString::fromUtf8(origin)) : nullptr);
    }
    QList<QVariantList> rows;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << FromStorage(columnValue(st.stmt, i), kinds[i]);
        rows << row;
    }
    // An error halfway through throws, so a partial list is never returned.
    if (rc != SQLITE_DONE) fail(rc);
    return Recordset(columns, rows);
}

// Names and values are gathered in the same order, so each mark meets its value: fields a and b
// give (a,b) VALUES (?,?). A record with no fields produces SQL that the engine rejects.
qint64 DataSession::Insert(const QString& table, const Record& values)
{
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < values.count(); ++i) {
        cols << quoted(values.name(i));
        marks << QStringLiteral("?");
        params << values.value(i);
    }
    Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(table), cols.join(','), marks.join(',')), params);
    return LastInsertId();
}

// The SET values are bound before those of the condition, matching the order of the marks in the
// text. The clause follows the last assignment directly, so it has to bring its own leading space.
// The count is of rows matched, including those whose values were already the same.
int DataSession::Update(const QString& table, const Record& values, const Condition& where)
{
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < values.count(); ++i) {
        sets << quoted(values.name(i)) + QStringLiteral("=?");
        params << values.value(i);
    }
    Execute(QStringLiteral("UPDATE %1 SET %2%3").arg(quoted(table), sets.join(','), where.whereClause()),
            params + where.params);
    return Changes();
}

// Refers to the latest INSERT, UPDATE or DELETE; other statements leave the count as it was.
int DataSession::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

qint64 DataSession::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// The engine turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK.
bool DataSession::InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void DataSession::LinkTable(DataSession& source, const QString& table)
{
    if (!db_) refuseClosed();
    if (!source.db_) source.refuseClosed();
    // The source file is held by its own connection: a second one (an ATTACH
    // opens the file again) would contend with it for the file's locks, and
    // its closing would drop them. The rows are copied into a temporary table
    // of this connection instead, as they stand while the source is held.
    const Recordset columns = source.OpenRecordset(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    if (columns.isEmpty())
        throw DbError(DbErrorNumber::NotFound, QStringLiteral("No se pudo vincular la tabla %1 de %2: la tabla no existe.")
                                                   .arg(table, QDir::toNativeSeparators(source.path_)));
    QStringList defs, marks;
    // Only names and declared types are carried over; keys, defaults and NOT NULL are not part of
    // the copy.
    for (int i = 0; i < columns.recordCount(); ++i) {
        defs << quoted(columns.value(i, "name").toString()) + QLatin1Char(' ') + columns.value(i, "type").toString();
        marks << QStringLiteral("?");
    }
    Transaction tx(*this);
    // The temp prefix limits the drop to an earlier copy and spares a table of the same name in
    // this database's own file. Once created, the copy hides such a table in queries that give no
    // schema.
    Execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + quoted(table));
    Execute(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoted(table), defs.join(QStringLiteral(", "))));
    // Both statements are declared after the transaction object, so if a step throws they are
    // finalized before it goes.
    PreparedOnce read;
    const QByteArray select = QStringLiteral("SELECT * FROM main.%1").arg(quoted(table)).toUtf8();
    if (const int rc = sqlite3_prepare_v2(source.db_, select.constData(), -1, &read.stmt, nullptr); rc != SQLITE_OK) source.fail(rc);
    PreparedOnce write;
    const QByteArray insert = QStringLiteral("INSERT INTO temp.%1 VALUES (%2)").arg(quoted(table), marks.join(',')).toUtf8();
    if (const int rc = sqlite3_prepare_v2(db_, insert.constData(), -1, &write.stmt, nullptr); rc != SQLITE_OK) fail(rc);
    int rc;
    while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
        // Values pass from one connection to the other with their stored types, without the
        // conversions of FromStorage and toStorage. Each row binds all the parameters again, so
        // the reset below needs no clearing.
        for (int i = 0; i < columns.recordCount(); ++i) sqlite3_bind_value(write.stmt, i + 1, sqlite3_column_value(read.stmt, i));
        if (const int w = sqlite3_step(write.stmt); w != SQLITE_DONE) fail(w);
        sqlite3_reset(write.stmt);
    }
    // The reading ended with an error, so its text has to come from the source connection.
    if (rc != SQLITE_DONE) source.fail(rc);
    tx.commit();
}

QList<TableDefinition> DataSession::Database()
{
    // UNION merges a name found in both lists, such as a linked copy of a table that also exists
    // in the file, into one entry.
    const Recordset names = OpenRecordset(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' AND name<>'kivarMeta' "
        "UNION SELECT name FROM sqlite_temp_master WHERE type IN ('table','view') ORDER BY 1 COLLATE NOCASE"));
    QList<TableDefinition> out;
    for (int i = 0; i < names.recordCount(); ++i) {
        TableDefinition def{names.value(i, "name").toString(), {}};
        const Recordset info = OpenRecordset(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {def.name});
        for (int j = 0; j < info.recordCount(); ++j) def.fields.append({info.value(j, "name").toString()});
        out << def;
    }
    return out;
}

// 0 when no version has been recorded.
int DataSession::SchemaVersion()
{
    const Recordset r = OpenRecordset(QStringLiteral("SELECT valor FROM %1 WHERE clave='schemaVersion'").arg(kMetaTable));
    return r.isEmpty() ? 0 : r.value("valor").toInt();
}

// `clave` is the primary key, so the previous version row is replaced. The number is stored as
// text, and checkOurs and SchemaVersion parse it back.
void DataSession::SetSchemaVersion(int version)
{
    Execute(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES ('schemaVersion', ?)").arg(kMetaTable),
            {QString::number(version)});
}

} // namespace kivar
