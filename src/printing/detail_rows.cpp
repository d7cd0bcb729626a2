#include "printing/detail_rows.h"

#include "store/data_session.h"
#include "store/decimal.h"
#include "store/schema.h"

#include <QDate>

namespace kivar {

namespace {

QString q(const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); }

QString display(const QVariant& v, const ColumnDef* column, const QString& mask)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.userType() == qMetaTypeId<Money>()) return formatMask(v.value<Money>(), QStringLiteral("#,###,##0.00"));
    if (v.userType() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (column && (column->kind == ColumnKind::Int16 || column->kind == ColumnKind::Int32) && !mask.isEmpty())
        return formatMask(v.toLongLong(), mask);
    return v.toString();
}

} // namespace

QStringList ReportDetail::names() const
{
    QStringList out;
    for (const DetailColumn& c : columns) out << c.field;
    return out;
}

DetailRows::DetailRows(DataSession& db, const ReportDetail& detail, const Condition& where, int batchSize)
    : db_(db), detail_(detail), where_(where), batchSize_(batchSize)
{
    const QString t = q(detail.table);
    QStringList cols{t + QStringLiteral(".rowid AS kivarRowid"), t + QLatin1Char('.') + q(detail.orderField) + QStringLiteral(" AS kivarOrden")};
    for (const DetailColumn& c : detail.columns) cols << t + QLatin1Char('.') + q(c.field);
    QStringList on;
    for (const QString& k : declarationKeyColumns())
        on << t + QLatin1Char('.') + q(k) + QStringLiteral("=ddjj.") + q(k);
    QStringList filters;
    if (!where.isEmpty()) filters << QLatin1Char('(') + where.sql + QLatin1Char(')');
    // Rows of an import still running (or cut short) are not part of the declaration.
    if (findColumn(detail.table, QStringLiteral("importando")))
        filters << QStringLiteral("coalesce(%1.\"importando\",0)=0").arg(t);
    const QString head = QStringLiteral("SELECT %1 FROM %2 JOIN ddjj ON %3").arg(cols.join(','), t, on.join(" AND "));
    const QString order = QStringLiteral(" ORDER BY %1.%2, %1.rowid LIMIT %3").arg(t, q(detail.orderField)).arg(batchSize);
    const QString keyset = QStringLiteral("(%1.%2, %1.rowid) > (?, ?)").arg(t, q(detail.orderField));
    firstSql_ = head + (filters.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filters.join(" AND ")) + order;
    nextSql_ = head + QStringLiteral(" WHERE ") + (filters + QStringList{keyset}).join(" AND ") + order;
}

void DetailRows::fetch()
{
    batch_.clear();
    pos_ = 0;
    const Recordset rs = started_ ? db_.OpenRecordset(nextSql_, where_.params + QVariantList{lastOrder_, lastRowid_})
                                  : db_.OpenRecordset(firstSql_, where_.params);
    started_ = true;
    QList<const ColumnDef*> kinds;
    for (const DetailColumn& c : detail_.columns) kinds << findColumn(detail_.table, c.field);
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int i = 0; i < detail_.columns.size(); ++i)
            cells << display(rs.value(r, detail_.columns[i].field), kinds[i], detail_.columns[i].mask);
        batch_ << cells;
    }
    if (rs.recordCount() > 0) {
        const int last = rs.recordCount() - 1;
        lastRowid_ = rs.value(last, QStringLiteral("kivarRowid"));
        lastOrder_ = toStorage(rs.value(last, QStringLiteral("kivarOrden")));
    }
    exhausted_ = rs.recordCount() < batchSize_;
}

bool DetailRows::next(QStringList& cells)
{
    if (pos_ >= batch_.size()) {
        if (exhausted_) return false;
        fetch();
        if (batch_.isEmpty()) return false;
    }
    cells = batch_.at(pos_++);
    return true;
}

} // namespace kivar
