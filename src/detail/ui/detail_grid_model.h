#pragma once
// The rows of a declaration's detail for a grid, read a window at a time:
// only the pages the grid shows are fetched (by key, in the chosen order)
// and a few of them kept, so a declaration of a million rows opens, scrolls
// and re-sorts without being read whole.

#include "store/condition.h"
#include "store/data_session.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

namespace kivar {

struct GridColumn {
    QString caption;
    QString field;
    int width = 1000;  // twips
    Qt::Alignment align = Qt::AlignLeft;
    QString format;  // number mask ("#,###,###,##0.00", "0000"); dates show dd/MM/yyyy
};

class DetailGridModel : public QAbstractTableModel {
public:
    DetailGridModel(DataSession& db, QString table, QList<GridColumn> columns, QObject* parent = nullptr);

    // Reads the rows matching `where` in the order of `orderField` (ascending
    // when `ascending`; ties by insertion). Resets the model.
    void query(const Condition& where, const QString& orderField, bool ascending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Every field of row `row`; empty outside the rows.
    Record record(int row) const;
    // The row of the first record whose `field` equals `value`, in the
    // current order; -1 when none.
    int rowOf(const QString& field, const QVariant& value) const;
    const QList<GridColumn>& columns() const { return columns_; }

private:
    static constexpr int kPage = 200;
    static constexpr int kKeptPages = 40;
    const QList<Record>& page(int number) const;

    DataSession& db_;
    QString table_;
    QList<GridColumn> columns_;
    Condition where_;
    QString orderField_;
    bool ascending_ = true;
    int count_ = 0;
    mutable QHash<int, QList<Record>> pages_;
    mutable QList<int> recent_;  // page numbers, most recently used last
};

} // namespace kivar
