/*
 * Reads and replaces values of rows held in memory by row number and column name, the forms
 * without a row number using the current position.
 */
#include "store/recordset.h"

namespace kivar {

// Each row must hold a value for every column, in the same order: the accessors check the row
// number and the name, not the row's length.
Recordset::Recordset(QStringList columns, QList<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

int Recordset::columnIndex(const QString& name) const
{
    // The first match wins, so of two columns with the same name only the leftmost is reached.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Recordset::value(int row, const QString& name) const
{
    const int c = columnIndex(name);
    // Also covers a current position moved past either end, such as -1.
    if (row < 0 || row >= rows_.size() || c < 0) return {};
    return rows_[row][c];
}

QVariant Recordset::value(const QString& name) const { return value(pos_, name); }

void Recordset::setValue(int row, const QString& name, const QVariant& value)
{
    const int c = columnIndex(name);
    if (row >= 0 && row < rows_.size() && c >= 0) rows_[row][c] = value;
}

Record Recordset::record(int row) const
{
    Record r;
    if (row < 0 || row >= rows_.size()) return r;
    for (int c = 0; c < columns_.size(); ++c) r.setValue(columns_[c], rows_[row][c]);
    return r;
}

Record Recordset::record() const { return record(pos_); }

} // namespace kivar
