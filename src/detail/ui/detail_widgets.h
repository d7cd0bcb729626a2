#pragma once
// Small builders the detail forms share: the grid, a captioned entry row and a total.

#include <QString>

#include "detail/detail_row.h"

class QGridLayout;
class QLabel;
class QTableView;
class QWidget;

namespace kivar {

class DateField;
class ValidatedField;

// Names and tags `w` (with its record field when given) and adds it with its
// caption (the caption's mnemonic goes to `w`) as row `row` of `grid`.
QLabel* filaEntrada(QGridLayout* grid, int row, const QString& caption, QWidget* w, const char* name,
                    const QString& tag, const QString& field = {});
// The grid "grdDatos": whole rows, one at a time, read only, enabled while
// browsing, its headers clickable to sort; rows of one height, so that the
// view places a million rows without measuring them.
QTableView* grillaDetalle(QWidget* parent);
// Configures `f` as a whole-number entry of `rango`, shown with its "0000" mask.
void entradaEntera(ValidatedField* f, const RangoEntero& rango);
// Configures `f` as an amount entry of `rango`, shown with `mascara`.
void entradaImporte(ValidatedField* f, const QString& mascara, const RangoImporte& rango);
// Configures `f` as a detail date: from fechaMinimaDetalle() on, refused below it with `mensaje`.
void entradaFecha(DateField* f, const QString& mensaje);
// A sunken, right-aligned label for an amount.
QLabel* etiquetaTotal(QWidget* parent, const char* name);

} // namespace kivar
