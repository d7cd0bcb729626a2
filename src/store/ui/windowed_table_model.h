#pragma once
// A table model over a RowPager for grids that can show a million rows:
// the view asks only for the rows on screen, and only their pages are read.
// Columns have a caption, a field and a display format; sorting is done by
// the engine; the current row's rowid is the key for edit and delete.
//
//     WindowedTableModel model(ctx.appDb, "retenciones",
//         {{"CUIT contrib.", "cuitAgRet"},
//          {"Importe", "importe", "#,###,###,##0.00", Qt::AlignRight},
//          {"Sucursal", "sucursal", "0000", Qt::AlignHCenter, {"sucursal", "emision"}}},
//         condicionDDJJ(key), {"nroRet"});
//     model.setOrder({"nroRet"}, true);
//     grdDatos->setModel(&model);
//     ...after storing a row:  grdDatos->selectRow(model.refresh(newRowId));

#include "store/row_pager.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

namespace kivar {

class DataSession;

struct GridColumn {
    QString caption;
    QString field;
    // A number mask ("#,###,##0.00", "0000"); dates are always "dd/MM/yyyy".
    QString format = {};
    Qt::Alignment alignment = Qt::AlignLeft;
    // What a click on the header sorts by; empty: the column's own field.
    QStringList sortBy = {};
};

class WindowedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `extraFields` are read with every row without being shown (a row number
    // to sort by or to show in an entry form).
    WindowedTableModel(DataSession& db, const QString& table, const QList<GridColumn>& columns,
                       const Condition& where, const QStringList& extraFields = {}, QObject* parent = nullptr);
    ~WindowedTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the formatted text; EditRole: the value (Money, QDate...);
    // TextAlignmentRole: the column's alignment.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's sort (its sortBy fields); a column outside the grid restores
    // the order given to setOrder().
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The order used until a header is clicked: fields by name (shown or extra).
    void setOrder(const QStringList& fields, bool ascending);

    qint64 rowId(int row) const;
    Record record(int row) const;   // every field by name, and "rowid"
    int rowOf(qint64 rowId) const;  // -1 when the row is not there

    // Reads the rows again after a change (keeping the sort) and returns the
    // row that now holds `keepRowId`, or -1. `knownCount`: the number of rows,
    // when the caller keeps it (see RowPager::refresh).
    int refresh(qint64 keepRowId = -1, qint64 knownCount = -1);
    // After one row was stored or removed (see RowPager::rowStored): the row
    // that now holds the stored one, or -1.
    int rowStored(qint64 rowId, qint64 knownCount = -1);
    void rowRemoved(qint64 rowId, qint64 knownCount = -1);

    // The number of rows, known to the caller (see RowPager::setRowCount).
    void setRowCount(qint64 count);

    RowPager& pager() const { return *pager_; }

signals:
    // A read the engine refused, with its description; the grid shows the
    // rows it has. Said once until the next refresh.
    void failed(const QString& description);

private:
    QString display(const QVariant& value, const GridColumn& column) const;
    void reportOnce(const QString& description) const;
    void applySort(const QList<int>& fields, bool ascending);
    void reset(const std::function<void()>& change);  // a model reset around `change`, its failure reported

    QList<GridColumn> columns_;
    QList<int> columnField_;  // the pager field of each column
    std::unique_ptr<RowPager> pager_;
    QList<int> order_;
    bool orderAscending_ = true;
    mutable bool reported_ = false;
};

} // namespace kivar
