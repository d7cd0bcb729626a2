#include "shell/ui/grid_focus.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

namespace kivar {

namespace {

// The default delegate, and a frame inside the current cell while the view
// has the focus: in the selection's text colour over a selected cell, in the
// text colour elsewhere.
class FocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus)) return;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->save();
        QPen pen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

bool isGridOrTree(const QAbstractItemView* v) { return qobject_cast<const QTableView*>(v) || qobject_cast<const QTreeView*>(v); }

} // namespace

bool showsGridFocus(const QAbstractItemView* view)
{
    return dynamic_cast<const FocusFrameDelegate*>(view->itemDelegate()) != nullptr;
}

void showGridFocus(QWidget* form)
{
    for (QAbstractItemView* v : form->findChildren<QAbstractItemView*>()) {
        if (!isGridOrTree(v) || showsGridFocus(v)) continue;
        // A view with a delegate of its own keeps it; the default one is replaced.
        if (v->itemDelegate() && v->itemDelegate()->metaObject() != &QStyledItemDelegate::staticMetaObject) continue;
        QAbstractItemDelegate* old = v->itemDelegate();
        v->setItemDelegate(new FocusFrameDelegate(v));
        if (old && old->parent() == v) old->deleteLater();
    }
}

} // namespace kivar
