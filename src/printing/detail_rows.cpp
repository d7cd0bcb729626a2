/*
 * Builds and runs the query behind a report's detail. The constructor turns the table, its columns
 * and the bound selection into one SELECT joined to ddjj, and notes for each column how it is to
 * be shown. Each next() then takes one row from the cursor and formats its cells by those notes,
 * so the SELECT list, kinds_ and detail.columns must stay in the same order.
 */
#include "printing/detail_rows.h"

#include "store/sql_name.h"
#include "store/data_session.h"
#include "store/decimal.h"
#include "store/schema.h"
#include "store/sql_name.h"
#include "store/statement.h"

namespace kivar {

namespace {

enum Display { Plain, Amount, Day, Masked };

} // namespace

QStringList ReportDetail::names() const
{
    QStringList out;
    for (const DetailColumn& c : columns) out << c.field;
    return out;
}

// Keeps `detail` by reference, since next() reads the masks from it: the ReportDetail must outlive
// this object.
DetailRows::DetailRows(DataSession& db, const ReportDetail& detail, const Condition& where) : detail_(detail)
{
    const QString t = quoted(detail.table);
    QStringList cols;
    for (const DetailColumn& c : detail.columns) {
        cols << t + QLatin1Char('.') + quoted(c.field);
        // A column the schema does not know is shown as text. A whole number counts as Masked only
        // when it has a mask; with an empty mask the same column is Plain.
        const ColumnDef* def = findColumn(detail.table, c.field);
        const ColumnKind kind = def ? def->kind : ColumnKind::Text;
        kinds_ << (kind == ColumnKind::Money                                   ? Amount
                   : kind == ColumnKind::Date                                  ? Day
                   : (kind == ColumnKind::Int16 || kind == ColumnKind::Int32) && !c.mask.isEmpty() ? Masked
                                                                                : Plain);
    }
    QStringList on;
    for (const QString& k : declarationKeyColumns())
        on << t + QLatin1Char('.') + quoted(k) + QStringLiteral("=ddjj.") + quoted(k);
    // The parentheses keep an OR inside the selection from escaping the AND with the filter on
    // importando. A null importando counts as 0, so such rows stay in.
    QStringList filters;
    if (!where.isEmpty()) filters << QLatin1Char('(') + where.sql + QLatin1Char(')');
    // Rows of an import still running (or cut short) are not part of the declaration.
    if (findColumn(detail.table, QStringLiteral("importando")))
        filters << QStringLiteral("coalesce(%1.\"importando\",0)=0").arg(t);
    // rowid breaks ties in the order field. The pages are planned in one read and painted in a
    // second, so both must meet the rows in the same order.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 JOIN ddjj ON %3%4 ORDER BY %2.%5, %2.rowid")
                            .arg(cols.join(','), t, on.join(" AND "),
                                 filters.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filters.join(" AND "),
                                 quoted(detail.orderField));
    cursor_ = std::make_unique<Cursor>(db, sql, where.params);
}

bool DetailRows::next(QStringList& cells)
{
    if (!cursor_->next()) return false;
    cells.clear();
    for (int i = 0; i < kinds_.size(); ++i) {
        // A null leaves an empty cell rather than a zero or an empty date, and holds its place so
        // later cells stay under their columns.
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
