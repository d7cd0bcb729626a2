/*
 * Feeds a grid from a table without loading it whole. query fixes filter and order and counts the
 * rows; the rows themselves are read a page at a time when data or record first needs them, and
 * the recently used pages are kept. rowOf finds the position of a row by counting those before it,
 * which works only while it orders rows as page does.
 */
#include "detail/ui/detail_grid_model.h"

#include "store/decimal.h"

#include <QDate>
#include <algorithm>

namespace kivar {

namespace {

// Table and field names cannot be bound as parameters, so they are quoted into the SQL, with inner
// quotes doubled: a"b becomes "a""b".
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace('"', "\"\"") + QLatin1Char('"'); }

// The type decides before the format does: dates ignore the format, amounts fall back to two
// decimals, and integers use a mask only if the column has one.
QString shown(const QVariant& v, const QString& format)
{
    if (v.isNull()) return {};
    if (v.userType() == qMetaTypeId<Money>()) return formatMask(v.value<Money>(), format.isEmpty() ? "#,##0.00" : format);
    if (v.userType() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (!format.isEmpty() && (v.userType() == QMetaType::Int || v.userType() == QMetaType::LongLong))
        return formatMask(v.toLongLong(), format);
    return v.toString();
}

} // namespace

DetailGridModel::DetailGridModel(DataSession& db, QString table, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), db_(db), table_(std::move(table)), columns_(std::move(columns))
{
}

void DetailGridModel::query(const Condition& where, const QString& orderField, bool ascending)
{
    beginResetModel();
    where_ = where;
    orderField_ = orderField;
    ascending_ = ascending;
    // Pages are kept by number alone, so after a change of filter or order they would show the
    // wrong rows.
    pages_.clear();
    recent_.clear();
    count_ = 0;
    const Recordset r = db_.OpenRecordset(
        QStringLiteral("SELECT count(*) AS n FROM %1%2").arg(quoted(table_), where_.whereClause()), where_.params);
    count_ = r.value(0, "n").toInt();
    endResetModel();
}

int DetailGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }
int DetailGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

const QList<Record>& DetailGridModel::page(int number) const
{
    if (auto it = pages_.constFind(number); it != pages_.constEnd()) {
        // Moving the number to the end keeps recent_ ordered by use, with the page to drop at the
        // front.
        recent_.removeOne(number);
        recent_.append(number);
        return it.value();
    }
    // A page near the end is read from the end: the rows skipped are never
    // more than half the declaration.
    const int first = number * kPage;
    const int last = std::min(count_, first + kPage);
    // If kPage were 100 and count_ 1050, page 10 would be rows 1000 to 1049: 1000 rows precede it
    // and none follow, so it is read backwards with offset 0 and limit 50.
    const bool fromEnd = first > count_ - last;
    const bool asc = fromEnd ? !ascending_ : ascending_;
    const QString dir = asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // rowid breaks ties between equal values, so pages neither overlap nor skip rows. It takes the
    // same direction as the field, which makes the backward order an exact mirror.
    const QString order = (orderField_.isEmpty() ? QString() : quoted(orderField_) + dir + ", ") + "rowid" + dir;
    const int offset = fromEnd ? count_ - last : first;
    const Recordset r = db_.OpenRecordset(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3 LIMIT %4 OFFSET %5")
                                              .arg(quoted(table_), where_.whereClause(), order)
                                              .arg(last - first)
                                              .arg(offset),
                                          where_.params);
    QList<Record> rows;
    rows.reserve(r.recordCount());
    for (int i = 0; i < r.recordCount(); ++i) rows << r.record(i);
    // Puts the rows read backwards into display order again.
    if (fromEnd) std::reverse(rows.begin(), rows.end());
    if (recent_.size() >= kKeptPages) pages_.remove(recent_.takeFirst());
    recent_.append(number);
    // The reference points into pages_, and a later call may drop that page; record copies its row
    // out at once.
    return pages_[number] = rows;
}

QVariant DetailGridModel::data(const QModelIndex& index, int role) const
{
    // A view may ask for a position beyond the present rows or columns; it gets an empty value.
    if (!index.isValid() || index.row() >= count_ || index.column() >= columns_.size()) return {};
    const GridColumn& c = columns_.at(index.column());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.align | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    return shown(record(index.row()).value(c.field), c.format);
}

QVariant DetailGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columns_.size()) return {};
    return columns_.at(section).caption;
}

Record DetailGridModel::record(int row) const
{
    if (row < 0 || row >= count_) return {};
    try {
        const QList<Record>& p = page(row / kPage);
        // With kPage at 100, row 257 would be entry 57 of page 2. The size is checked because the
        // page can hold fewer rows than the earlier count promised.
        return row % kPage < p.size() ? p.at(row % kPage) : Record();
    } catch (const Error&) {
        return {};  // a row that cannot be read shows empty; the next query tells the failure
    }
}

int DetailGridModel::rowOf(const QString& field, const QVariant& value) const
{
    // The filter applies here too, so a row outside it gives -1. If several rows match, the one
    // with the lowest rowid is taken.
    const Condition one = where_ && Condition{quoted(field) + QStringLiteral("=?"), {value}};
    const QString key = orderField_.isEmpty() ? QStringLiteral("NULL") : quoted(orderField_);
    const Recordset r = db_.OpenRecordset(
        QStringLiteral("SELECT %1 AS k, rowid AS r FROM %2%3 ORDER BY rowid LIMIT 1").arg(key, quoted(table_), one.whereClause()),
        one.params);
    if (r.isEmpty()) return -1;
    // Its row is the number of rows before it in the order.
    const QString before = orderField_.isEmpty()
                               ? QStringLiteral("rowid %1 ?").arg(ascending_ ? "<" : ">")
                               : QStringLiteral("(%1, rowid) %2 (?, ?)").arg(key, ascending_ ? "<" : ">");
    // The values must match the question marks in before: field value and rowid with an order
    // field, rowid alone without one.
    QVariantList params;
    if (!orderField_.isEmpty()) params << toStorage(r.value(0, "k"));
    params << r.value(0, "r");
    const Condition earlier = where_ && Condition{before, params};
    const Recordset n = db_.OpenRecordset(
        QStringLiteral("SELECT count(*) AS n FROM %1%2").arg(quoted(table_), earlier.whereClause()), earlier.params);
    // The count is the zero-based position: with three rows before it, the row is at index 3.
    return n.value(0, "n").toInt();
}

} // namespace kivar
