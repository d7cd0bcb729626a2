/*
 * Wraps one prepared SQLite statement so that it can be bound and run many times. The constructor
 * compiles the SQL through the session's connection; the setters then place values by position,
 * and a subclass drives step() and reset(). Bindings outlive a reset, so a loop rebinds just what
 * changes. Engine errors leave through fail(), which hands the code to the session.
 */
#include "store/statement.h"

#include "store/data_session.h"

#include <sqlite3.h>

namespace kivar {

Statement::Statement(DataSession& db, const QString& sql) : db_(db)
{
    if (!db.db_) db.refuseClosed();
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db.db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, nullptr);
    // A constructor that throws gets no destructor call, so the handle is released here before
    // fail() leaves.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        fail(rc);
    }
    // SQLite reports success with no statement for text that is empty or holds only comments.
    if (!stmt_) throw DbError(DbErrorNumber::General, QStringLiteral("La consulta está vacía."));
}

// The body runs before texts_ is destroyed, so the engine lets go of the statement while the
// buffers it points into still exist.
Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::fail(int rc) const { db_.fail(rc); }

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK) fail(rc);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

void Statement::setNull(int pos) { check(sqlite3_bind_null(stmt_, pos + 1)); }

void Statement::setInt(int pos, qint64 value) { check(sqlite3_bind_int64(stmt_, pos + 1, value)); }

void Statement::setFlag(int pos, bool value) { setInt(pos, value ? 1 : 0); }

void Statement::setMoney(int pos, Money value) { setInt(pos, value.raw()); }


void Statement::setDate(int pos, QDate value)
{
    int y = 0, m = 0, d = 0;
    value.getDate(&y, &m, &d);  // one conversion from the day number, not one per part
    if (!value.isValid()) return setNull(pos);
    setDate(pos, y, m, d);
}

void Statement::setDate(int pos, int y, int m, int d)
{
    // Four digits are all the stored form has room for, so a year outside 1 to 9999 becomes NULL.
    // Month and day are not checked here: the caller passes parts of a real date. For 2024 the
    // digits come out as 2, 0, 2 and 4.
    if (y < 1 || y > 9999) return setNull(pos);
    char text[10];
    text[0] = char('0' + y / 1000);
    text[1] = char('0' + y / 100 % 10);
    text[2] = char('0' + y / 10 % 10);
    text[3] = char('0' + y % 10);
    text[4] = '-';
    text[5] = char('0' + m / 10);
    text[6] = char('0' + m % 10);
    text[7] = '-';
    text[8] = char('0' + d / 10);
    text[9] = char('0' + d % 10);
    bindUtf8(pos, QByteArrayView(text, 10));
}

void Statement::setText(int pos, QStringView value)
{
    if (value.isNull()) return setNull(pos);
    // A short ASCII text is bound as the same bytes in UTF-8, the engine's
    // own encoding: UTF-16 would be converted, through an allocation, on
    // every bind.
    constexpr qsizetype kShort = 64;
    if (value.size() <= kShort) {
        char bytes[kShort];
        char16_t bits = 0;
        for (qsizetype i = 0; i < value.size(); ++i) {
            bits |= value[i].unicode();
            bytes[i] = char(value[i].unicode());
        }
        // ORing the units finds one at 0x80 or above without a branch per character: an "ñ" (0xF1)
        // sets the high bit, and the narrowed bytes are dropped for the UTF-16 path. An empty,
        // non-null text passes here and is stored as empty text, not NULL.
        if (bits < 0x80) return setUtf8(pos, QByteArrayView(bytes, value.size()));
    }
    check(sqlite3_bind_text16(stmt_, pos + 1, value.utf16(), int(value.size() * sizeof(char16_t)),
                              SQLITE_TRANSIENT));
}

void Statement::setUtf8(int pos, QByteArrayView value)
{
    if (value.isNull()) return setNull(pos);
    bindUtf8(pos, value);
}

void Statement::bindUtf8(int pos, QByteArrayView value)
{
    if (pos < 0 || pos >= sqlite3_bind_parameter_count(stmt_))  // refused by the engine as any bind there
        return check(sqlite3_bind_text(stmt_, pos + 1, value.data(), int(value.size()), SQLITE_TRANSIENT));
    // Growing the vector moves the QByteArray handles, not their heap bytes, so addresses already
    // bound for other parameters stay valid.
    if (size_t(pos) >= texts_.size()) texts_.resize(size_t(pos) + 1);
    // The buffer changes only here, just before the engine is pointed at it
    // again; resize keeps its allocation once it is large enough.
    QByteArray& buffer = texts_[size_t(pos)];
    buffer.resize(value.size());
    std::copy(value.begin(), value.end(), buffer.begin());
    check(sqlite3_bind_text(stmt_, pos + 1, buffer.constData(), int(buffer.size()), SQLITE_STATIC));
}

void Statement::setAll(const QVariantList& values) { db_.bindAll(stmt_, values); }

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset ends the failed run first; rc was saved before it, so the original error is the
    // one reported.
    sqlite3_reset(stmt_);
    fail(rc);
}

void Statement::reset() { sqlite3_reset(stmt_); }

} // namespace kivar
