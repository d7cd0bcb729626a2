/*
 * Builds small SQL statements for a DataSession, passing table and field names through quoted()
 * and handing the condition's values over separately as parameters. The readers take the first row
 * of one query; Sum and MaxValue also pass the stored number through FromStorage with the column's
 * definition, and SumMoney relies on the type that comes back. DeleteCurrent opens its own
 * Transaction, while PositionKey and Reposition work only on a Recordset already loaded. Nothing
 * is kept between calls.
 */
#include "store/form_kit.h"
#include "store/sql_name.h"

#include "store/cuit.h"
#include "store/transaction.h"

#include <QStringConverter>
#include <QStringList>

#include <cmath>
#include <limits>
#include <string>

namespace kivar::FormKit {

bool HasField(const QString& field, const TableDefinition& table)
{
    for (const auto& f : table.fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// There is no ORDER BY, so when several rows match, the engine decides which one answers. The
// fallback stands in for a missing row only: a row whose field is NULL is still returned as found,
// unlike in MaxValue.
QVariant Lookup(DataSession& db, const QString& table, const QString& field, const Condition& where,
                const QVariant& fallback)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1").arg(quoted(field), quoted(table), where.whereClause()),
        where.params);
    return r.isEmpty() ? fallback : r.value(0, r.columns().first());
}

void SetValue(DataSession& db, const QString& table, const QString& field, const Condition& where,
              const QVariant& value)
{
    Record r;
    r.setValue(field, value);
    db.Update(table, r, where);
}

bool Exists(DataSession& db, const QString& table, const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT 1 FROM %1%2 LIMIT 1").arg(quoted(table), where.whereClause()), where.params);
    return !r.isEmpty();
}

int Count(DataSession& db, const QString& table, const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT count(*) AS n FROM %1%2").arg(quoted(table), where.whereClause()), where.params);
    // An aggregate without GROUP BY yields one row even when nothing matches, so row 0 can be read
    // without an isEmpty test.
    return r.value(0, "n").toInt();
}

QVariant Sum(DataSession& db, const QString& table, const QString& field, const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT total(%1) AS t, sum(%1) AS s FROM %2%3").arg(quoted(field), quoted(table), where.whereClause()),
        where.params);
    // With no matching row sum() is NULL, which toLongLong turns into 0.
    const qint64 raw = r.value(0, "s").toLongLong();  // integers sum exactly
    return DataSession::FromStorage(QVariant(raw), findColumn(table, field));
}

Money SumMoney(DataSession& db, const QString& table, const QString& field, const Condition& where)
{
    const QVariant v = Sum(db, table, field, where);
    // A column that FromStorage does not turn into Money gives a plain integer, taken here as
    // whole units.
    return v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromInt(v.toLongLong());
}

QVariant MaxValue(DataSession& db, const QString& field, const QString& table, const QVariant& fallback,
                  const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT max(%1) AS m FROM %2%3").arg(quoted(field), quoted(table), where.whereClause()),
        where.params);
    // max() over no rows, or over NULLs alone, still returns a row, so the test is on the value
    // and not on isEmpty.
    const QVariant v = r.value(0, "m");
    return v.isNull() ? fallback : DataSession::FromStorage(v, findColumn(table, field));
}

QString SortClause(int sortState, const QStringList& fields)
{
    // With three fields, -2 sorts by the second one descending, while 4 or 0 gives an empty
    // clause.
    const int column = sortState < 0 ? -sortState : sortState;
    if (column < 1 || column > fields.size() || fields.at(column - 1).isEmpty()) return {};
    return quoted(fields.at(column - 1)) + (sortState > 0 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

bool DeleteCurrent(DataSession& db, const QString& table, const Condition& where, Notifier& notifier,
                   const QString& question)
{
    // An empty condition is refused before the user is asked, since the DELETE would otherwise
    // cover the whole table.
    if (where.isEmpty() || !notifier.Confirm(question, QStringLiteral("ATENCION !!!"))) return false;
    // One record goes: a condition that names several rows deletes none of them.
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM %1%2").arg(quoted(table), where.whereClause()), where.params);
    // Read straight after the DELETE, because another statement could replace the count. If three
    // rows matched, the throw below skips the commit and its message speaks of 2 others.
    const int deleted = db.Changes();
    if (deleted > 1)
        throw Error(DbErrorNumber::General,
                    QStringLiteral("No se eliminó nada: el registro a eliminar no se distingue de otros %1.")
                        .arg(deleted - 1));
    tx.commit();
    // False covers both a refused question and a row that was already gone.
    return deleted == 1;
}

Record PositionKey(const Recordset& rs, const QStringList& columns)
{
    Record key;
    // Off any row the key stays empty, and Reposition answers false for it.
    if (rs.eof() || rs.bof()) return key;
    for (const auto& c : columns) key.setValue(c, rs.value(c));
    return key;
}

bool Reposition(Recordset& rs, const Record& criterion)
{
    // Without this test an empty criterion would match the first row, as `match` starts out true.
    if (criterion.isEmpty()) return false;
    for (int row = 0; row < rs.recordCount(); ++row) {
        bool match = true;
        for (int i = 0; i < criterion.count() && match; ++i)
            match = rs.value(row, criterion.name(i)) == criterion.value(i);
        if (match) {
            rs.setPosition(row);
            return true;
        }
    }
    return false;
}

std::optional<Fixed<8>> toDecimal(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return std::nullopt;
    const int t = value.userType();
    // A value beyond the range of eight decimals is refused, never wrapped.
    const auto scaled = [](int64_t v, int64_t factor) {
        int64_t raw = 0;
        if (__builtin_mul_overflow(v, factor, &raw)) throwDecimalOverflow();
        return Fixed<8>::fromRaw(raw);
    };
    if (t == qMetaTypeId<Money>()) return scaled(value.value<Money>().raw(), Fixed<8>::unit() / Money::unit());
    if (t == qMetaTypeId<Coefficient>()) return value.value<Coefficient>();
    // Must come before the signed conversion below: 2^64-1 would turn into -1 there and pass the
    // overflow check unnoticed.
    if (t == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<int64_t>::max()))
        throwDecimalOverflow();
    if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::Short
        || t == QMetaType::ULongLong)
        return scaled(value.toLongLong(), Fixed<8>::unit());
    if (t == QMetaType::Bool) return Fixed<8>::fromInt(value.toBool() ? 1 : 0);
    if (t == QMetaType::Double || t == QMetaType::Float) {
        // A binary number at the edge of input: its decimal text, rounded to 8 places.
        const double d = value.toDouble();
        // Infinity and NaN count as no number, not as an overflow.
        if (!std::isfinite(d)) return std::nullopt;
        return Fixed<8>::parsePlain(QString::number(d, 'f', 8));
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The order matters for text valid in both forms: the local reading wins.
    if (auto local = Fixed<8>::parseLocal(text)) return local;
    // A machine-written number ("1234.5") that is not a valid local form.
    return Fixed<8>::parsePlain(text);
}

} // namespace kivar::FormKit
