#pragma once
// The rows of one query over a table that can hold a million of them (a
// declaration's detail), read a page at a time. Only the pages asked for are
// fetched, a few are kept; a page is found from the nearest page already
// seen by its sort key (keyset: "after this key", rowid breaking ties), or
// from either end, so reaching the last row reads one page, not the table.
// An order no index delivers is read the same way from either end (the
// engine keeps the best rows of one pass over the declaration's index), and
// is sorted once into a numbered list of rowids only when a page far from
// both ends is asked for; pages are then read by position.
// Sorting is done by the engine, over columns taken from the fixed list the
// pager was built with; nothing from outside ever becomes SQL text.
//
//     RowPager pager(db, "retenciones", {"cuitAgRet", "importe", "fechaRet", "sucursal", "emision", "nroRet"},
//                    condicionDDJJ(key));
//     pager.setSort({5}, true);                       // by nroRet, through the (key, nroRet) index
//     for (qint64 r = 0; r < pager.rowCount(); ...)  // or let WindowedTableModel ask
//         pager.value(r, 1).value<Money>();

#include "store/condition.h"
#include "store/record.h"

#include <QStringList>
#include <QVariantList>
#include <map>
#include <vector>

namespace kivar {

class Cursor;
class DataSession;

class RowPager {
public:
    // `fields` must be columns of `table` in the schema (an Error otherwise).
    // The rows are those matching `where`, in rowid order until setSort().
    RowPager(DataSession& db, const QString& table, const QStringList& fields, const Condition& where,
             int pageSize = 128);
    ~RowPager();
    RowPager(const RowPager&) = delete;
    RowPager& operator=(const RowPager&) = delete;

    const QString& table() const { return table_; }
    const QStringList& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;  // -1 when not among fields()

    // COUNT over the condition, kept until refresh().
    qint64 rowCount();
    // Orders by the given fields (indexes into fields()), all ascending or
    // all descending, ties broken by rowid. An empty list orders by rowid.
    void setSort(const QList<int>& sortFields, bool ascending);
    const QList<int>& sortFields() const { return sort_; }
    bool ascending() const { return ascending_; }
    // True when an index delivers the rows in the current order; otherwise
    // every page the engine reads sorts the rows matching the condition.
    bool orderFollowsAnIndex();

    // Values in their program types (Money, QDate...). Rows count from 0.
    QVariant value(qint64 row, int field);
    qint64 rowId(qint64 row);
    Record record(qint64 row);  // the fields by name, and "rowid"
    // The position of the row with this rowid under the current order, or
    // -1 when it is not among the rows (deleted, or outside the condition).
    qint64 rowOf(qint64 rowId);

    // Forgets the count and every page: call after the rows changed. Nothing
    // is read until a row or the count is asked for. A caller that keeps the
    // number of rows itself (the detail forms count them with their totals)
    // passes it as `knownCount`, and no count is run.
    void refresh(qint64 knownCount = -1);
    // After one row was stored (added or changed) or removed: an order kept
    // as sorted rowids takes it in or out in its place (a binary search, the
    // engine comparing two rows at a time), so a declaration of a million
    // rows is not sorted again; otherwise as refresh(knownCount).
    void rowStored(qint64 rowId, qint64 knownCount = -1);
    void rowRemoved(qint64 rowId, qint64 knownCount = -1);
    // The number of rows, when the caller keeps it (the detail forms read it
    // with their totals): no count is run.
    void setRowCount(qint64 count);

    // Rows fetched from the engine since construction: the cost of paging.
    qint64 rowsRead() const { return rowsRead_; }
    int pageSize() const { return pageSize_; }

private:
    struct Row {
        qint64 rowid = 0;
        QVariantList values;   // fields, in program types
        QVariantList sortKey;  // sort columns as stored, then the rowid
    };
    struct Page {
        std::vector<Row> rows;
        quint64 lastUse = 0;
    };
    struct Bounds {
        QVariantList first, last;
    };

    // What the current order needs before the first read: whether an index
    // delivers it, and whether its columns hold NULLs.
    void plan();
    const Row& rowAt(qint64 row);
    const Page& page(qint64 index);
    Page fetch(qint64 index);
    // The cheapest way to a page: from the start, from the end, or from the
    // nearest page whose keys are known on either side; `anchor` is the key
    // to read from (none from an end) and `offset` the rows to skip.
    struct Way {
        qint64 offset;
        bool forward;
        const QVariantList* anchor;
    };
    Way wayIn(qint64 index, qint64 first, qint64 last, qint64 count) const;
    // The sort columns, then the rowid: what an index holds of a row.
    QStringList keyColumns() const;
    // The query of `select` for the rows after (`after`) or before `from`,
    // `limit` of them past `skip`; `params` gets its bound values.
    QString pageQuery(const QString& select, const QVariantList* from, bool after, qint64 limit, qint64 skip,
                      QVariantList& params) const;
    // Rows strictly after (`after`) or before `key` in ascending key order.
    QString keyCondition(const QVariantList& key, bool after, QVariantList& params) const;
    QString orderBy(bool ascending) const;
    QString selectList() const;
    void checkNulls();
    void takeSnapshot();
    void readByPosition(qint64 first, qint64 last, Page& out);
    bool before(qint64 a, qint64 b);  // row a goes before row b in the current order
    void readRows(Cursor& c, Page& out);

    DataSession& db_;
    QString table_;
    QStringList fields_;
    Condition where_;
    int pageSize_;
    QList<int> sort_;
    bool ascending_ = true;
    bool planned_ = false;
    bool indexed_ = true;
    bool sortHasNulls_ = false;
    bool snapshot_ = false;
    std::vector<qint64> order_;  // the rowids in order, when snapshot_
    qint64 count_ = -1;
    std::map<qint64, Page> pages_;
    std::map<qint64, Bounds> bounds_;
    quint64 useClock_ = 0;
    qint64 rowsRead_ = 0;
};

} // namespace kivar
