/*
 * Gives the detail forms ready-made parts, so that naming, tagging and limits are done in one way.
 * The entry functions only set up a field the caller has already created, while the total and grid
 * builders return a new widget owned by the given parent. Names, tags and record fields are
 * attached as object names and dynamic properties, so a misspelt one still compiles.
 */
#include "detail/ui/detail_widgets.h"

#include "store/ui/entry_controls.h"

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
    // The label takes the entry's name with the three-letter prefix swapped: "txtFechaPago" gives
    // "lblFechaPago". A name passed here must therefore start with a prefix of exactly three
    // characters.
    label->setObjectName(QStringLiteral("lbl") + QString::fromUtf8(name).mid(3));
    label->setBuddy(w);
    grid->addWidget(label, row, 0);
    grid->addWidget(w, row, 1);
    return label;
}

void entradaEntera(ValidatedField* f, const RangoEntero& rango)
{
    f->configure(2, rango.mascara(), 0, rango.minimo, rango.maximo, rango.digitos);
}

void entradaImporte(ValidatedField* f, const QString& mascara, const RangoImporte& rango)
{
    // The limits travel as Money inside a QVariant, not as plain numbers.
    f->configure(3, mascara, 2, QVariant::fromValue(rango.minimo), QVariant::fromValue(rango.maximo), 0);
}

void entradaFecha(DateField* f, const QString& mensaje)
{
    f->fechamin = fechaMinimaDetalle();
    f->mensajeerrmin = mensaje;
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
    // This only draws the arrow; the view's own sorting stays off, so the form has to order the
    // rows when a header is clicked.
    grid->horizontalHeader()->setSortIndicatorShown(true);
    return grid;
}

} // namespace kivar
