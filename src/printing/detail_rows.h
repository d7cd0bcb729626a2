#pragma once
// The detail rows of a report, read through a forward cursor in key order,
// so a declaration of a million rows never sits in memory. Each row comes out
// as display texts.

#include "printing/report_detail.h"
#include "store/condition.h"
#include "store/cursor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace kivar {

class DataSession;

// How many rows a selection holds and how long their texts can be: what
// a layout needs to know that every row fits on one line without reading them.
struct DetailExtent {
    qint64 rows = 0;
    QList<int> longest;       // per column, the most characters a cell shows
    QList<bool> digitsOnly;   // per column, whether its texts are digits and . , - / only
    QList<bool> breaks;       // per column, whether a text holds a line break
};

class DetailRows {
public:
    // The rows from the `offset`-th (from 0) on.
    DetailRows(DataSession& db, const ReportDetail& detail, const Condition& where, qint64 offset = 0);

    static DetailExtent extent(DataSession& db, const ReportDetail& detail, const Condition& where);

    // The next row's texts, in the order of the columns; false after the last.
    bool next(QStringList& cells);

private:
    const ReportDetail& detail_;
    std::unique_ptr<Cursor> cursor_;
    QList<int> kinds_;  // how each column is shown
};

} // namespace kivar
