#pragma once
// The detail rows of a report, read in key order a batch at a time (keyset
// paging on the order column and the rowid), so a declaration of a million
// rows never sits in memory. Each row comes out as display texts.

#include "store/condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kivar {

class DataSession;

struct DetailColumn {
    QString field;  // column of the detail table; also the name the template uses
    QString mask;   // number mask for whole numbers ("0000"); amounts and dates use the program's formats
};

// Rows of a table that belongs to a declaration, joined to ddjj by the
// declaration key, in the order of `orderField`.
struct ReportDetail {
    QString table;
    QString orderField;
    QList<DetailColumn> columns;

    // The tables a selection may name.
    QStringList tables() const { return {QStringLiteral("ddjj"), table}; }
    QStringList names() const;
};

class DetailRows {
public:
    DetailRows(DataSession& db, const ReportDetail& detail, const Condition& where, int batchSize = 400);

    // The next row's texts, in the order of the columns; false after the last.
    bool next(QStringList& cells);

private:
    void fetch();

    DataSession& db_;
    const ReportDetail& detail_;
    Condition where_;
    int batchSize_;
    QString firstSql_, nextSql_;
    QList<QStringList> batch_;
    qsizetype pos_ = 0;
    QVariant lastOrder_, lastRowid_;
    bool started_ = false;
    bool exhausted_ = false;
};

} // namespace kivar
