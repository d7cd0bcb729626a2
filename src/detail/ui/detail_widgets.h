#pragma once
// Small builders the detail forms share: a captioned entry row and a total.

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace kivar {

// Names and tags `w` (with its record field when given) and adds it with its
// caption (the caption's mnemonic goes to `w`) as row `row` of `grid`.
QLabel* filaEntrada(QGridLayout* grid, int row, const QString& caption, QWidget* w, const char* name,
                    const QString& tag, const QString& field = {});
// A sunken, right-aligned label for an amount.
QLabel* etiquetaTotal(QWidget* parent, const char* name);

} // namespace kivar
