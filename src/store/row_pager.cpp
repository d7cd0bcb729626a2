#include "store/row_pager.h"

#include "store/cursor.h"
#include "store/data_session.h"
#include "store/schema.h"
#include "store/sql_name.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace kivar {

namespace {
constexpr std::size_t kKeptPages = 48;
}

RowPager::RowPager(DataSession& db, const QString& table, const QStringList& fields, const Condition& where,
                   int pageSize)
    : db_(db), table_(table), fields_(fields), where_(where), pageSize_(std::max(pageSize, 1))
{
    for (const auto& f : fields_)
        if (!findColumn(table_, f))
            throw Error(DbErrorNumber::General, QStringLiteral("La columna %1 no pertenece a la tabla %2.").arg(f, table_));
}

int RowPager::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

qint64 RowPager::rowCount()
{
    plan();
    if (count_ < 0) {
        Cursor c(db_, QStringLiteral("SELECT count(*) FROM %1%2").arg(quoted(table_), where_.whereClause()),
                 where_.params);
        count_ = c.next() ? c.int64(0) : 0;
    }
    return count_;
}

void RowPager::setSort(const QList<int>& sortFields, bool ascending)
{
    for (int f : sortFields)
        if (f < 0 || f >= fields_.size())
            throw Error(DbErrorNumber::General, QStringLiteral("No hay una columna %1 por la cual ordenar.").arg(f + 1));
    sort_ = sortFields;
    ascending_ = ascending;
    refresh(count_);  // the same rows, in another order
}

RowPager::~RowPager() = default;

void RowPager::refresh(qint64 knownCount)
{
    count_ = knownCount;
    pages_.clear();
    bounds_.clear();
    snapshot_ = false;
    order_.clear();
    order_.shrink_to_fit();
    planned_ = false;
}

void RowPager::plan()
{
    if (planned_) return;
    indexed_ = orderFollowsAnIndex();
    // Where the engine sorts anyway, the NULL-safe key conditions cost
    // nothing more than finding out whether they are needed.
    if (indexed_) checkNulls();
    else sortHasNulls_ = !sort_.isEmpty();
    planned_ = true;
}

void RowPager::takeSnapshot()
{
    // The rowids in order, sorted once here (8 bytes a row); then every page
    // is a range of positions whatever its depth, and a stored or removed row
    // is placed or taken out without sorting again.
    pages_.clear();
    bounds_.clear();
    order_.clear();
    if (count_ > 0) order_.reserve(std::size_t(count_));
    Cursor c(db_, QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3").arg(quoted(table_), where_.whereClause(), orderBy(ascending_)),
             where_.params);
    while (c.next()) order_.push_back(c.int64(0));
    count_ = qint64(order_.size());
    snapshot_ = true;
}

void RowPager::checkNulls()
{
    sortHasNulls_ = false;
    if (sort_.isEmpty()) return;
    QStringList tests;
    for (int f : sort_) tests << quoted(fields_[f]) + QStringLiteral(" IS NULL");
    const Condition nulls{tests.join(QStringLiteral(" OR ")), {}};
    const Condition both = where_ && nulls;
    Cursor c(db_, QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1%2)").arg(quoted(table_), both.whereClause()),
             both.params);
    sortHasNulls_ = c.next() && c.int64(0) != 0;
}

bool RowPager::orderFollowsAnIndex()
{
    Cursor plan(db_, QStringLiteral("EXPLAIN QUERY PLAN SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
                         .arg(selectList(), quoted(table_), where_.whereClause(), orderBy(ascending_)),
                where_.params);
    while (plan.next())
        // "FOR RIGHT PART OF ORDER BY" only sorts the runs of equal values the
        // index delivers; a sort of every row says "FOR ORDER BY".
        if (plan.text(3).contains(QLatin1String("TEMP B-TREE FOR ORDER BY"))) return false;
    return true;
}

QString RowPager::selectList() const
{
    QStringList cols{QStringLiteral("rowid")};
    for (const auto& f : fields_) cols << quoted(f);
    return cols.join(QLatin1Char(','));
}

QString RowPager::orderBy(bool ascending) const
{
    const QString dir = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QStringList terms;
    for (int f : sort_) terms << quoted(fields_[f]) + dir;
    terms << QStringLiteral("rowid") + dir;
    return terms.join(QLatin1Char(','));
}

QString RowPager::keyCondition(const QVariantList& key, bool after, QVariantList& params) const
{
    const QString op = after ? QStringLiteral(" > ") : QStringLiteral(" < ");
    if (!sortHasNulls_) {
        // Without NULLs a row value compares like the ORDER BY, and the
        // engine turns it into a range of the index.
        const QStringList cols = keyColumns();
        QStringList marks;
        for (const auto& v : key) {
            marks << QStringLiteral("?");
            params << v;
        }
        return QStringLiteral("(%1)%2(%3)").arg(cols.join(','), op, marks.join(','));
    }
    // NULL sorts before every value; spelled out column by column.
    std::function<QString(int)> build = [&](int i) -> QString {
        if (i == sort_.size()) {
            params << key.last();
            return QStringLiteral("rowid") + op + QStringLiteral("?");
        }
        const QString c = quoted(fields_[sort_[i]]);
        const QVariant& v = key[i];
        QString strict;
        if (v.isNull()) {
            strict = after ? c + QStringLiteral(" IS NOT NULL") : QStringLiteral("0");
        } else {
            params << v;
            strict = after ? c + QStringLiteral(" > ?") : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(c);
        }
        QString equal;
        if (v.isNull()) {
            equal = c + QStringLiteral(" IS NULL");
        } else {
            params << v;
            equal = c + QStringLiteral(" = ?");
        }
        return QStringLiteral("(%1 OR (%2 AND %3))").arg(strict, equal, build(i + 1));
    };
    return build(0);
}

void RowPager::readRows(Cursor& c, Page& out)
{
    while (c.next()) {
        Row row;
        row.rowid = c.int64(0);
        row.values.reserve(fields_.size());
        for (int i = 0; i < fields_.size(); ++i) row.values << c.value(i + 1);
        for (int f : sort_) row.sortKey << c.stored(f + 1);
        row.sortKey << row.rowid;
        out.rows.push_back(std::move(row));
    }
    rowsRead_ += qint64(out.rows.size());
}

RowPager::Way RowPager::wayIn(qint64 index, qint64 first, qint64 last, qint64 count) const
{
    Way way{first, true, nullptr};
    if (count - 1 - last < way.offset) {
        way.offset = count - 1 - last;
        way.forward = false;
    }
    if (const auto notBelow = bounds_.lower_bound(index); notBelow != bounds_.begin()) {
        const auto below = std::prev(notBelow);
        const qint64 from = first - (below->first + 1) * pageSize_;
        if (from >= 0 && from < way.offset) way = {from, true, &below->second.last};
    }
    if (const auto above = bounds_.upper_bound(index); above != bounds_.end()) {
        const qint64 from = above->first * pageSize_ - 1 - last;
        if (from >= 0 && from < way.offset) way = {from, false, &above->second.first};
    }
    return way;
}

QStringList RowPager::keyColumns() const
{
    QStringList keyCols;
    for (int f : sort_) keyCols << quoted(fields_[f]);
    keyCols << QStringLiteral("rowid");
    return keyCols;
}

QString RowPager::pageQuery(const QString& select, const QVariantList* from, bool after, qint64 limit, qint64 skip,
                            QVariantList& params) const
{
    params = where_.params;
    QStringList conditions;
    if (!where_.isEmpty()) conditions << QStringLiteral("(") + where_.sql + QStringLiteral(")");
    if (from) conditions << keyCondition(*from, after, params);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select, quoted(table_));
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY %1 LIMIT %2 OFFSET %3").arg(orderBy(after)).arg(limit).arg(skip);
}

RowPager::Page RowPager::fetch(qint64 index)
{
    Page out;
    plan();
    // The first page is read from the start: it needs no count.
    const qint64 count = index == 0 && count_ < 0 && !snapshot_ ? std::numeric_limits<qint64>::max() / 2 : rowCount();
    const qint64 first = index * pageSize_;
    const qint64 last = std::min(first + pageSize_, count) - 1;
    if (last < first) return out;
    if (snapshot_) {
        readByPosition(first, last, out);
        return out;
    }

    Way way = wayIn(index, first, last, count);
    if (way.offset > 0 && !indexed_) {
        // Skipping rows in an order the engine sorts costs a sort of them
        // all on every page: sort once, then read by position.
        takeSnapshot();
        return fetch(index);
    }

    // Forward means after the anchor in the sort order; the order runs the
    // other way when it is descending.
    const bool after = way.forward == ascending_;
    QVariantList params;
    QVariantList skipped;
    if (way.offset > 0) {
        // Skip the rows in between on the index alone (it holds the sort
        // columns and the rowid), then read the page after the last of them.
        const QStringList keyCols = keyColumns();
        Cursor seek(db_, pageQuery(keyCols.join(','), way.anchor, after, 1, way.offset - 1, params), params);
        if (seek.next()) {
            for (int i = 0; i < keyCols.size(); ++i) skipped << seek.stored(i);
            way.anchor = &skipped;
            way.offset = 0;
        }
    }
    QString sql = pageQuery(selectList(), way.anchor, after, last - first + 1, way.offset, params);
    if (!indexed_) {
        // The engine sorts: it keeps the page's rowids and sort columns, which
        // an index holds, and reads the other columns of those rows alone.
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3) ORDER BY %4")
                  .arg(selectList(), quoted(table_),
                       pageQuery(QStringLiteral("rowid"), way.anchor, after, last - first + 1, way.offset, params),
                       orderBy(after));
    }
    Cursor c(db_, sql, params);
    readRows(c, out);
    if (!way.forward) std::reverse(out.rows.begin(), out.rows.end());
    if (!out.rows.empty()) bounds_[index] = {out.rows.front().sortKey, out.rows.back().sortKey};
    return out;
}

void RowPager::setRowCount(qint64 count) { count_ = count; }

const RowPager::Page& RowPager::page(qint64 index)
{
    auto it = pages_.find(index);
    if (it == pages_.end()) {
        if (pages_.size() >= kKeptPages) {
            auto oldest = std::min_element(pages_.begin(), pages_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            pages_.erase(oldest);
        }
        it = pages_.emplace(index, fetch(index)).first;
    }
    it->second.lastUse = ++useClock_;
    return it->second;
}

const RowPager::Row& RowPager::rowAt(qint64 row)
{
    static const Row none;
    if (row < 0 || row >= rowCount()) return none;
    const Page& p = page(row / pageSize_);
    const auto i = std::size_t(row % pageSize_);
    return i < p.rows.size() ? p.rows[i] : none;
}

QVariant RowPager::value(qint64 row, int field)
{
    const Row& r = rowAt(row);
    return field >= 0 && field < r.values.size() ? r.values[field] : QVariant();
}

qint64 RowPager::rowId(qint64 row) { return rowAt(row).rowid; }

Record RowPager::record(qint64 row)
{
    const Row& r = rowAt(row);
    Record out;
    if (r.values.isEmpty()) return out;
    for (int i = 0; i < fields_.size(); ++i) out.setValue(fields_[i], r.values[i]);
    out.setValue(QStringLiteral("rowid"), r.rowid);
    return out;
}

qint64 RowPager::rowOf(qint64 rowId)
{
    plan();
    for (const auto& [index, p] : pages_)
        for (std::size_t i = 0; i < p.rows.size(); ++i)
            if (p.rows[i].rowid == rowId) return index * pageSize_ + qint64(i);
    // Its page will be asked for next, and is found by position.
    if (!indexed_ && !snapshot_) takeSnapshot();
    if (snapshot_) {
        const auto at = std::find(order_.begin(), order_.end(), rowId);
        return at == order_.end() ? -1 : qint64(at - order_.begin());
    }

    QStringList cols{QStringLiteral("rowid")};
    for (int f : sort_) cols << quoted(fields_[f]);
    const Condition one = where_ && Condition{QStringLiteral("rowid = ?"), {rowId}};
    Cursor found(db_, QStringLiteral("SELECT %1 FROM %2%3").arg(cols.join(','), quoted(table_), one.whereClause()),
                 one.params);
    if (!found.next()) return -1;
    QVariantList key;
    for (int i = 0; i < sort_.size(); ++i) key << found.stored(i + 1);
    key << rowId;

    // The rows on one side of it, counted on the index up to `limit` (-1: all).
    const auto counted = [&](bool before, qint64 limit) -> qint64 {
        QVariantList params = where_.params;
        const QString side = keyCondition(key, before != ascending_, params);
        const QString where = where_.isEmpty() ? side : QStringLiteral("(%1) AND %2").arg(where_.sql, side);
        Cursor c(db_, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3)")
                          .arg(quoted(table_), where)
                          .arg(limit),
                 params);
        return c.next() ? c.int64(0) : -1;
    };
    // A row near either end (a new CUIT sorts first or last, the screen the
    // user works on) is found by a short count from that end; elsewhere the
    // count runs from the start.
    if (count_ >= 0) {
        const qint64 near = std::min<qint64>(count_, 32768);
        const qint64 ahead = counted(true, near);
        if (ahead < near) return ahead;
        const qint64 behind = counted(false, near);
        if (behind >= 0 && behind < near) return count_ - 1 - behind;
    }
    return counted(true, -1);
}

void RowPager::readByPosition(qint64 first, qint64 last, Page& out)
{
    // The page's rows by rowid, in one statement (its text depends on the
    // page's size only), then put in their positions.
    QStringList marks;
    QVariantList ids;
    for (qint64 i = first; i <= last; ++i) {
        marks << QStringLiteral("?");
        ids << order_[std::size_t(i)];
    }
    Cursor c(db_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)").arg(selectList(), quoted(table_), marks.join(',')),
             ids);
    Page read;
    readRows(c, read);
    std::map<qint64, Row*> byId;
    for (auto& r : read.rows) byId[r.rowid] = &r;
    for (qint64 i = first; i <= last; ++i) {
        const qint64 id = order_[std::size_t(i)];
        const auto found = byId.find(id);
        Row row;
        row.rowid = id;  // a row gone since the sort keeps its place, empty
        out.rows.push_back(found == byId.end() ? std::move(row) : std::move(*found->second));
    }
}

bool RowPager::before(qint64 a, qint64 b)
{
    // The engine answers with the very ORDER BY that sorted the rows: the
    // same collation, the same place for NULLs.
    Cursor c(db_, QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (?, ?) ORDER BY %2 LIMIT 1").arg(quoted(table_), orderBy(ascending_)),
             {a, b});
    return c.next() && c.int64(0) == a;
}

void RowPager::rowStored(qint64 rowId, qint64 knownCount)
{
    rowRemoved(rowId, knownCount);  // from its old place, if it had one
    if (!snapshot_) return;
    const Condition one = where_ && Condition{QStringLiteral("rowid = ?"), {rowId}};
    Cursor inside(db_, QStringLiteral("SELECT 1 FROM %1%2").arg(quoted(table_), one.whereClause()), one.params);
    if (!inside.next()) return;
    // A binary search over the sorted rowids, the engine comparing.
    std::size_t lo = 0, hi = order_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(order_[mid], rowId)) lo = mid + 1;
        else hi = mid;
    }
    order_.insert(order_.begin() + std::ptrdiff_t(lo), rowId);
    count_ = qint64(order_.size());
}

void RowPager::rowRemoved(qint64 rowId, qint64 knownCount)
{
    if (!snapshot_) {
        refresh(knownCount);
        return;
    }
    const auto at = std::find(order_.begin(), order_.end(), rowId);
    if (at != order_.end()) order_.erase(at);
    pages_.clear();
    bounds_.clear();
    count_ = qint64(order_.size());
}

} // namespace kivar
