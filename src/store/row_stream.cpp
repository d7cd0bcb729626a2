/*
 * Holds one prepared SQLite statement from construction to destruction and steps it row by row;
 * column values may be read only after next() returns true.
 */
#include "store/row_stream.h"

#include <sqlite3.h>

namespace kivar {

RowStream::RowStream(DataSession& db, const QString& sql, const QVariantList& params) : db_(db)
{
    if (!db.IsOpen()) throw DbError(DbErrorNumber::General, QStringLiteral("La base de datos no está abierta."));
    stmt_ = db.prepare(sql.toUtf8(), cached_);
    try {
        db.bindAll(stmt_, params);
    } catch (...) {
        // The destructor does not run when a constructor throws, so a failed bind must release the
        // statement here.
        DataSession::Lease release(stmt_, cached_);
        stmt_ = nullptr;
        throw;
    }
}

RowStream::~RowStream()
{
    if (stmt_) DataSession::Lease release(stmt_, cached_);
}

bool RowStream::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) db_.fail(rc);
    return false;
}

int RowStream::columnCount() const { return sqlite3_column_count(stmt_); }
bool RowStream::isNull(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
// SQLite reads NULL as 0 here; only isNull() tells it from a stored zero.
qint64 RowStream::int64(int c) const { return sqlite3_column_int64(stmt_, c); }
Money RowStream::money(int c) const { return Money::fromRaw(sqlite3_column_int64(stmt_, c)); }

QString RowStream::text(int c) const
{
    // NULL gives a null pointer and zero bytes, hence a null QString.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c)), sqlite3_column_bytes(stmt_, c));
}

} // namespace kivar
