/*
 * Reads a report's detail rows from SQLite, joined to their declarations in ddjj, and turns them
 * into display texts. The constructor opens a cursor that next() then walks row by row, while
 * extent asks for aggregates over the same selection to bound the texts' lengths. Both build on
 * fromClause and displayOf, so a change to the filter or to a column's display reaches the rows
 * and their measurements alike.
 */
#include "printing/detail_rows.h"

#include "store/data_session.h"
#include "store/decimal.h"
#include "store/schema.h"
#include "store/sql_name.h"
#include "store/statement.h"

namespace kivar {

namespace {

enum Display { Plain, Amount, Day, Masked };

// "FROM … JOIN ddjj … WHERE …" of the rows of `detail` that `where` selects.
QString fromClause(const ReportDetail& detail, const Condition& where)
{
    const QString t = quoted(detail.table);
    QStringList on;
    for (const QString& k : declarationKeyColumns())
        on << t + QLatin1Char('.') + quoted(k) + QStringLiteral("=ddjj.") + quoted(k);
    QStringList filters;
    // The parentheses keep an OR inside the condition together if another filter is joined to it
    // with AND.
    if (!where.isEmpty()) filters << QLatin1Char('(') + where.sql + QLatin1Char(')');
    // One arg() call with all the texts fills the places in a single pass, so a %1 inside the
    // condition is not taken for a placeholder.
    return QStringLiteral(" FROM %1 JOIN ddjj ON %2%3")
        .arg(t, on.join(" AND "), filters.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filters.join(" AND "));
}

int displayOf(const ReportDetail& detail, const DetailColumn& c)
{
    // A column the schema does not know counts as text and is shown as it is stored, as is an
    // integer without a mask.
    const ColumnDef* def = findColumn(detail.table, c.field);
    const ColumnKind kind = def ? def->kind : ColumnKind::Text;
    return kind == ColumnKind::Money                                                      ? Amount
           : kind == ColumnKind::Date                                                     ? Day
           : (kind == ColumnKind::Int16 || kind == ColumnKind::Int32) && !c.mask.isEmpty() ? Masked
                                                                                          : Plain;
}

} // namespace

// Keeps a reference to detail, whose masks next() reads, so the caller must keep detail alive as
// long as this object.
DetailRows::DetailRows(DataSession& db, const ReportDetail& detail, const Condition& where, qint64 offset)
    : detail_(detail)
{
    const QString t = quoted(detail.table);
    QStringList cols;
    for (const DetailColumn& c : detail.columns) {
        cols << t + QLatin1Char('.') + quoted(c.field);
        kinds_ << displayOf(detail, c);
    }
    QVariantList params = where.params;
    // Parameters bind by position: the offset goes last because its ? follows those of the
    // condition.
    params << offset;
    // The rowid breaks ties in orderField, so reading again from an offset meets the rows in the
    // same order. SQLite takes OFFSET only after a LIMIT, and -1 means no limit.
    const QString sql = QStringLiteral("SELECT %1%2 ORDER BY %3.%4, %3.rowid LIMIT -1 OFFSET ?")
                            .arg(cols.join(','), fromClause(detail, where), t, quoted(detail.orderField));
    cursor_ = std::make_unique<Cursor>(db, sql, params);
}

DetailExtent DetailRows::extent(DataSession& db, const ReportDetail& detail, const Condition& where)
{
    // One pass over the rows: their count and, per column, what bounds its texts
    // (a number's widest value and sign; a text's length and its characters).
    const QString t = quoted(detail.table);
    QStringList parts{QStringLiteral("count(*)")};
    QList<int> first;  // per column, its first value in the answer
    for (const DetailColumn& c : detail.columns) {
        const QString col = t + QLatin1Char('.') + quoted(c.field);
        // Columns take 2, 0 or 3 values after the count. For Amount, Day, Plain, first is 1, 3, 3:
        // the day adds nothing, so the text's values start where its own would.
        first << int(parts.size());
        switch (displayOf(detail, c)) {
        case Amount:
        case Masked: parts << QStringLiteral("max(abs(%1))").arg(col) << QStringLiteral("min(%1)").arg(col); break;
        case Day: break;
        case Plain:
            // GLOB gives 1 for a text with a character outside the set, so a maximum of 0 means
            // digits and separators only; instr gives 0 where there is no line feed.
            parts << QStringLiteral("max(length(%1))").arg(col) << QStringLiteral("max(%1 GLOB '*[^0-9./,-]*')").arg(col)
                  << QStringLiteral("max(instr(%1, char(10)))").arg(col);
            break;
        }
    }
    Cursor q(db, QStringLiteral("SELECT ") + parts.join(',') + fromClause(detail, where), where.params);
    DetailExtent e;
    if (!q.next()) return e;
    e.rows = q.int64(0);
    for (int i = 0; i < detail.columns.size(); ++i) {
        const int base = first[i];
        // Aggregates over no rows, or over nulls alone, are null and count as 0.
        const auto number = [&](int at) { return q.isNull(at) ? 0.0 : q.value(at).toDouble(); };
        int chars = 0;
        bool digits = true;
        bool breaks = false;
        switch (displayOf(detail, detail.columns[i])) {
        case Amount:
            // An upper bound: for -7 and 1200 it is the length of 1200 plus one for the sign,
            // though no single value needs both.
            chars = int(formatMask(Money::fromRaw(qint64(number(base))), QStringLiteral("#,###,##0.00")).size()) +
                    (number(base + 1) < 0);
            break;
        case Day: chars = 10; break;
        case Masked:
            chars = int(std::max(formatMask(qint64(number(base)), detail.columns[i].mask).size(), detail.columns[i].mask.size())) +
                    (number(base + 1) < 0);
            break;
        case Plain:
            chars = int(number(base));
            digits = number(base + 1) == 0;
            breaks = number(base + 2) > 0;
            break;
        }
        e.longest << chars;
        e.digitsOnly << digits;
        e.breaks << breaks;
    }
    return e;
}

bool DetailRows::next(QStringList& cells)
{
    if (!cursor_->next()) return false;
    cells.clear();
    for (int i = 0; i < kinds_.size(); ++i) {
        // A null cell becomes an empty text, so cells keeps one entry per column.
        if (cursor_->isNull(i)) {
            cells << QString();
            continue;
        }
        switch (kinds_[i]) {
        case Amount: cells << formatMask(cursor_->money(i), QStringLiteral("#,###,##0.00")); break;
        case Day: cells << cursor_->date(i).toString(QStringLiteral("dd/MM/yyyy")); break;
        case Masked: cells << formatMask(cursor_->int64(i), detail_.columns[i].mask); break;
        case Plain: cells << cursor_->value(i).toString(); break;
        }
    }
    return true;
}

} // namespace kivar
