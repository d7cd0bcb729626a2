// Grid columns as wide as their headers and the rows they show.

#include "shell/ui/shell_widgets.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kivar;

// Squeezes both columns of a small table to 10 pixels, runs encabezadosAlTexto on the parent form,
// then measures each width against the text it must hold. Column 0 has no items, so its header
// alone decides; column 1 has to satisfy both a header and a cell.
TEST(GridWidths, AColumnFitsItsHeaderAndItsRowsOutsideAscii)
{
    QWidget form;
    auto* grid = new QTableWidget(2, 2, &form);
    (new QVBoxLayout(&form))->addWidget(grid);
    grid->setHorizontalHeaderLabels({QStringLiteral("Emisión"), QStringLiteral("Tipo de dato")});
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Numerico(Entero)")));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    grid->setColumnWidth(0, 10);
    grid->setColumnWidth(1, 10);

    encabezadosAlTexto(&form);

    // The header is bold while the cells use the grid's own font, so each text is measured in its
    // own.
    const QFontMetrics header(bold), rows(grid->font());
    EXPECT_GE(grid->columnWidth(0), header.horizontalAdvance(QStringLiteral("Emisión")));
    EXPECT_GE(grid->columnWidth(0), grid->horizontalHeader()->sectionSizeHint(0));
    EXPECT_GE(grid->columnWidth(1), rows.horizontalAdvance(QStringLiteral("Numerico(Entero)")));
    EXPECT_GE(grid->columnWidth(1), header.horizontalAdvance(QStringLiteral("Tipo de dato")));
}
