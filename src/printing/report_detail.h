#pragma once
// The detail rows a report lists: the table they come from, their order and
// the columns its template shows. The subsystem that owns the table describes
// them; the print service reads them as given.

#include <QList>
#include <QString>
#include <QStringList>

namespace kivar {

struct DetailColumn {
    QString field;  // column of the detail table; also the name the template uses
    QString mask;   // number mask for whole numbers ("0000"); amounts and dates use the program's formats

    bool operator==(const DetailColumn&) const = default;
};

// Rows of a table that belongs to a declaration, joined to ddjj by the
// declaration key, in the order of `orderField`.
struct ReportDetail {
    QString table;
    QString orderField;
    QList<DetailColumn> columns;

    // The tables a selection may name.
    QStringList tables() const { return {QStringLiteral("ddjj"), table}; }
    // The columns' names, in their order.
    QStringList names() const
    {
        QStringList out;
        for (const DetailColumn& c : columns) out << c.field;
        return out;
    }

    bool operator==(const ReportDetail&) const = default;
};

} // namespace kivar
