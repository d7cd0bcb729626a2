/*
 * Runs a query and hands out its rows in program types. The constructor binds the parameters and
 * looks up the schema definition behind each result column; next() then moves row by row, and the
 * readers work on the current row. The typed readers refuse a stored value of the wrong type by
 * throwing through refuse(), while value() uses the definitions in kinds_ to choose a type and
 * falls back to stored().
 */
#include "store/cursor.h"

#include "store/data_session.h"
#include "store/schema.h"

#include <sqlite3.h>

namespace kivar {

namespace {

// "yyyy-MM-dd" into a date without building a string; invalid otherwise.
QDate parseIsoDate(const unsigned char* s, int n)
{
    // The length is tested first, so a shorter text is never read past its end. A well-formed but
    // impossible date such as 2023-02-30 passes the digit checks and comes out of QDate invalid.
    if (n != 10 || s[4] != '-' || s[7] != '-') return {};
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part)
        for (int i = 0; i < lengths[part]; ++i) {
            const unsigned char c = s[starts[part] + i];
            if (c < '0' || c > '9') return {};
            v[part] = v[part] * 10 + (c - '0');
        }
    return QDate(v[0], v[1], v[2]);
}

} // namespace

Cursor::Cursor(DataSession& db, const QString& sql, const QVariantList& params) : Statement(db, sql)
{
    // setAll() is also called when the query has placeholders but no values came; only a query
    // with neither skips it.
    if (!params.isEmpty() || parameterCount() > 0) setAll(params);
    const int n = columnCount();
    kinds_.reserve(n);
    for (int i = 0; i < n; ++i) {
        const char* table = sqlite3_column_table_name(stmt_, i);
        const char* origin = sqlite3_column_origin_name(stmt_, i);
        // SQLite reports the real table and column behind an alias, so "importe as total" still
        // finds importe. An expression such as sum(importe) has no origin and gets a null entry,
        // which keeps kinds_ in step with the column positions.
        kinds_ << (table && origin ? findColumn(QString::fromUtf8(table), QString::fromUtf8(origin)) : nullptr);
    }
}

bool Cursor::next() { return step(); }

void Cursor::restart() { reset(); }

int Cursor::columnCount() const { return sqlite3_column_count(stmt_); }

QString Cursor::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }

int Cursor::columnIndex(const QString& name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Cursor::refuse(int col, const char* what) const
{
    throw DbError(DbErrorNumber::General,
                  QStringLiteral("El valor guardado en la columna %1 no es %2.").arg(columnName(col), QLatin1String(what)));
}

bool Cursor::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

qint64 Cursor::int64(int col) const
{
    // The stored type is checked because SQLite would quietly convert, reading the text "abc" as
    // 0. NULL does read as 0, and so it does for money(), coefficient() and flag(), which build on
    // this.
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, col);
    case SQLITE_NULL: return 0;
    default: refuse(col, "un número entero");
    }
}

int Cursor::int32(int col) const
{
    const qint64 v = int64(col);
    // Refused rather than cut down: 3000000000 would otherwise become -1294967296.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) refuse(col, "un número de este tamaño");
    return int(v);
}

Money Cursor::money(int col) const { return Money::fromRaw(int64(col)); }

Coefficient Cursor::coefficient(int col) const { return Coefficient::fromRaw(int64(col)); }

bool Cursor::flag(int col) const { return int64(col) != 0; }

QDate Cursor::date(int col) const
{
    // NULL gives an invalid date without an error; a number, or text that is no real date, ends in
    // refuse().
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_NULL: return {};
    case SQLITE_TEXT: {
        const QDate d = parseIsoDate(sqlite3_column_text(stmt_, col), sqlite3_column_bytes(stmt_, col));
        if (d.isValid()) return d;
        break;
    }
    default: break;
    }
    refuse(col, "una fecha");
}

QString Cursor::text(int col) const
{
    if (isNull(col)) return {};
    // The text is fetched before its length, since fetching may convert the value and the byte
    // count must be that of the UTF-8 form.
    const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return QString::fromUtf8(s, sqlite3_column_bytes(stmt_, col));
}

// The view points into SQLite's own memory and copies nothing: it must not be used after the
// cursor moves, is reset or goes away.
QByteArrayView Cursor::utf8(int col) const
{
    if (isNull(col)) return {};
    const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return QByteArrayView(s, sqlite3_column_bytes(stmt_, col));
}

QVariant Cursor::value(int col) const
{
    if (isNull(col)) return {};
    // A value that does not match its column's kind (a foreign file, a hand
    // edit) is shown as stored rather than refused.
    const ColumnDef* kind = col < kinds_.size() ? kinds_[col] : nullptr;
    const int type = sqlite3_column_type(stmt_, col);
    const bool isInteger = type == SQLITE_INTEGER;
    // Only integers reach the numeric readers, so they cannot throw here. A Money column holding
    // the text "12,5" skips this block and comes back from stored() as a string.
    if (kind && (isInteger || kind->kind == ColumnKind::Text)) {
        switch (kind->kind) {
        case ColumnKind::Money: return QVariant::fromValue(money(col));
        case ColumnKind::Decimal8: return QVariant::fromValue(coefficient(col));
        case ColumnKind::Bool: return QVariant(flag(col));
        case ColumnKind::Int16:
        case ColumnKind::Int32: return int(sqlite3_column_int64(stmt_, col));
        case ColumnKind::Int64: return qlonglong(sqlite3_column_int64(stmt_, col));
        case ColumnKind::Text: return text(col);
        case ColumnKind::Date: break;
        }
    }
    if (kind && kind->kind == ColumnKind::Date && type == SQLITE_TEXT) {
        const QDate d = parseIsoDate(sqlite3_column_text(stmt_, col), sqlite3_column_bytes(stmt_, col));
        if (d.isValid()) return d;
    }
    return stored(col);
}

QVariant Cursor::stored(int col) const
{
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt_, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, col)), sqlite3_column_bytes(stmt_, col));
    default: return text(col);
    }
}

} // namespace kivar
