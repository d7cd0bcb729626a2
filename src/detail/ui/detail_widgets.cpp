#include "detail/ui/detail_widgets.h"

#include <QGridLayout>
#include <QLabel>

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

} // namespace kivar
