#pragma once
// The rows a query returned, held in memory, with a current position.

#include "store/record.h"

#include <QStringList>
#include <QVariantList>

namespace kivar {

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QList<QVariantList> rows);

    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    bool eof() const { return pos_ >= rows_.size() || rows_.isEmpty(); }
    bool bof() const { return pos_ < 0 || rows_.isEmpty(); }
    int position() const { return pos_; }
    void setPosition(int index) { pos_ = index; }
    void moveFirst() { pos_ = 0; }
    // With no rows this gives -1.
    void moveLast() { pos_ = int(rows_.size()) - 1; }
    void moveNext() { ++pos_; }
    void movePrevious() { --pos_; }

    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const;
    QVariant value(const QString& name) const;      // of the current row
    QVariant value(int row, const QString& name) const;
    Record record() const;                           // the current row
    Record record(int row) const;
    // Replaces one value of a held row (a column the query computed).
    void setValue(int row, const QString& name, const QVariant& value);

private:
    QStringList columns_;
    QList<QVariantList> rows_;
    int pos_ = 0;
};

} // namespace kivar
