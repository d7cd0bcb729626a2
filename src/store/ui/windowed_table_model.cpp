/*
 * Feeds a grid from a RowPager, turning its typed values into display text. The constructor fixes
 * the list of fields to read; data() then maps a grid column to its pager field through
 * columnField_. Changes to the sort or the rows run between the begin and end of a model reset, so
 * views drop their old indexes and ask again. Engine errors do not leave the read methods: they
 * become neutral results plus one failed() signal, held back by reported_ until reset() clears it.
 */
#include "store/ui/windowed_table_model.h"

#include "store/data_session.h"
#include "store/decimal.h"

#include <QDate>
#include <limits>

namespace kivar {

WindowedTableModel::WindowedTableModel(DataSession& db, const QString& table, const QList<GridColumn>& columns,
                                       const Condition& where, const QStringList& extraFields, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns)
{
    QStringList fields;
    auto add = [&fields](const QString& f) {
        if (!fields.contains(f, Qt::CaseInsensitive)) fields << f;
    };
    // Each field is read once, whatever its letter case. Columns cuitAgRet and sucursal, the
    // latter sorted by sucursal and emision, with the extra nroRet, give four fields: cuitAgRet,
    // sucursal, emision, nroRet.
    for (const auto& c : columns_) {
        add(c.field);
        for (const auto& s : c.sortBy) add(s);
    }
    for (const auto& f : extraFields) add(f);
    pager_ = std::make_unique<RowPager>(db, table, fields, where);
    for (const auto& c : columns_) columnField_ << pager_->fieldIndex(c.field);
}

WindowedTableModel::~WindowedTableModel() = default;

void WindowedTableModel::reportOnce(const QString& description) const
{
    if (reported_) return;
    // Set before the signal goes out, so that a slot which makes the view read again cannot cause
    // a second report. The const_cast is needed because the reads that fail are const.
    reported_ = true;
    emit const_cast<WindowedTableModel*>(this)->failed(description);
}

int WindowedTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    try {
        // Qt counts rows in int. The limit is applied in 64 bits before the cast, so 3,000,000,000
        // rows give 2,147,483,647 instead of a wrapped number.
        return int(std::min<qint64>(pager_->rowCount(), std::numeric_limits<int>::max()));
    } catch (const Error& e) {
        reportOnce(e.description());
        return 0;
    }
}

int WindowedTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString WindowedTableModel::display(const QVariant& v, const GridColumn& column) const
{
    if (!v.isValid() || v.isNull()) return {};
    const int t = v.userType();
    if (t == qMetaTypeId<Money>())
        return formatMask(v.value<Money>(), column.format.isEmpty() ? QStringLiteral("#,###,##0.00") : column.format);
    if (t == qMetaTypeId<Coefficient>())
        return formatMask(v.value<Coefficient>(),
                          column.format.isEmpty() ? QStringLiteral("##,###,##0.00000000") : column.format);
    if (t == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (t == QMetaType::Bool) return v.toBool() ? QStringLiteral("Si") : QStringLiteral("No");
    // Whole numbers use a mask only when the column has one; without it they fall through to plain
    // text, unlike Money and Coefficient, which have default masks.
    if ((t == QMetaType::Int || t == QMetaType::LongLong) && !column.format.isEmpty())
        return formatMask(int64_t(v.toLongLong()), column.format);
    return v.toString();
}

QVariant WindowedTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size()) return {};
    const GridColumn& column = columns_[index.column()];
    // Answered before the pager is touched, so asking for the alignment reads no rows.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    try {
        const QVariant v = pager_->value(index.row(), columnField_[index.column()]);
        return role == Qt::EditRole ? v : QVariant(display(v, column));
    } catch (const Error& e) {
        reportOnce(e.description());
        return {};
    }
}

QVariant WindowedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return columns_[section].caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[section].alignment | Qt::AlignVCenter);
    return {};
}

void WindowedTableModel::setOrder(const QStringList& fields, bool ascending)
{
    QList<int> order;
    for (const auto& f : fields) {
        const int i = pager_->fieldIndex(f);
        // Thrown before order_ is assigned, so an unknown name leaves the previous order in force.
        // Unlike a failed read, this error reaches the caller.
        if (i < 0) throw Error(DbErrorNumber::General, QStringLiteral("La grilla no lee la columna %1.").arg(f));
        order << i;
    }
    order_ = order;
    orderAscending_ = ascending;
    applySort(order_, orderAscending_);
}

void WindowedTableModel::applySort(const QList<int>& fields, bool ascending)
{
    reset([&] { pager_->setSort(fields, ascending); });
}

void WindowedTableModel::sort(int column, Qt::SortOrder order)
{
    // Starts from the setOrder() order, which a column such as -1 keeps, ignoring the `order`
    // argument. A header click replaces only these local copies, so the default order can be
    // restored later.
    QList<int> fields = order_;
    bool ascending = orderAscending_;
    if (column >= 0 && column < columns_.size()) {
        fields.clear();
        const GridColumn& c = columns_[column];
        for (const auto& f : c.sortBy.isEmpty() ? QStringList{c.field} : c.sortBy) fields << pager_->fieldIndex(f);
        ascending = order == Qt::AscendingOrder;
    }
    applySort(fields, ascending);
}

qint64 WindowedTableModel::rowId(int row) const
{
    try {
        return pager_->rowId(row);
    } catch (const Error& e) {
        reportOnce(e.description());
        // The 0 also suits refresh() and rowStored(), which look up only ids above 0 and answer -1
        // for the rest.
        return 0;
    }
}

Record WindowedTableModel::record(int row) const
{
    try {
        return pager_->record(row);
    } catch (const Error& e) {
        reportOnce(e.description());
        return {};
    }
}

int WindowedTableModel::rowOf(qint64 rowId) const
{
    try {
        return int(pager_->rowOf(rowId));
    } catch (const Error& e) {
        reportOnce(e.description());
        return -1;
    }
}

int WindowedTableModel::refresh(qint64 keepRowId, qint64 knownCount)
{
    reset([&] { pager_->refresh(knownCount); });
    // Looked up after the reset, because the row's position may have changed. If the reset already
    // reported an error, a failure here is not signalled again and just gives -1.
    return keepRowId > 0 ? rowOf(keepRowId) : -1;
}

int WindowedTableModel::rowStored(qint64 rowId, qint64 knownCount)
{
    reset([&] { pager_->rowStored(rowId, knownCount); });
    return rowId > 0 ? rowOf(rowId) : -1;
}

void WindowedTableModel::rowRemoved(qint64 rowId, qint64 knownCount)
{
    reset([&] { pager_->rowRemoved(rowId, knownCount); });
}

void WindowedTableModel::setRowCount(qint64 count)
{
    // Reads nothing: a failure of the first page stays told once.
    beginResetModel();
    pager_->setRowCount(count);
    endResetModel();
}

void WindowedTableModel::reset(const std::function<void()>& change)
{
    beginResetModel();
    // Cleared before the change runs, so that a failure of this change, or of the reads that
    // follow it, is reported anew.
    reported_ = false;
    try {
        change();
    } catch (const Error& e) {
        // Caught here so that endResetModel() still runs after an engine error; without it the
        // views would stay in the middle of a reset.
        reportOnce(e.description());
    }
    endResetModel();
}

} // namespace kivar
