#include "detail/ui/detail_widgets.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace kivar {

QLabel* filaEntrada(QGridLayout* grid, int row, const QString& caption, QWidget* w, const char* name,
                    const QString& tag, const QString& field)
{
    w->setObjectName(QString::fromUtf8(name));
    if (!tag.isEmpty()) w->setProperty("tag", tag);
    if (!field.isEmpty()) w->setProperty("dataField", field);
    auto* label = new QLabel(caption, w->parentWidget());
    label->setObjectName(QStringLiteral("lbl") + QString::fromUtf8(name).mid(3));
    label->setBuddy(w);
    grid->addWidget(label, row, 0);
    grid->addWidget(w, row, 1);
    return label;
}

QLabel* etiquetaTotal(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(130);
    return l;
}

QTableView* grillaDetalle(QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName("grdDatos");
    grid->setProperty("tag", ";ENABLED=%0%1%;");
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    return grid;
}

} // namespace kivar
