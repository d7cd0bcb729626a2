// Grids and trees with the keyboard focus mark their current cell, and a
// grid reached by Tab after its rows were filled again has a current cell.

#include "shell/ui/form_keys.h"
#include "shell/ui/grid_focus.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

struct GridForm {
    QDialog form;
    QLineEdit* entry = new QLineEdit(&form);
    QTableWidget* grid = new QTableWidget(&form);
    QTreeWidget* tree = new QTreeWidget(&form);

    GridForm()
    {
        auto* l = new QVBoxLayout(&form);
        l->addWidget(entry);
        l->addWidget(grid);
        l->addWidget(tree);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        fill(3);
        tree->setColumnCount(2);
        for (int r = 0; r < 3; ++r) new QTreeWidgetItem(tree, {QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r)});
        installFormKeys(&form);
        form.show();
        form.activateWindow();
        QApplication::processEvents();
    }

    // As the forms fill their grids: the rows go, the new ones come.
    void fill(int rows)
    {
        grid->clearContents();
        grid->setRowCount(0);
        grid->setColumnCount(2);
        grid->setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 2; ++c) grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("%1,%2").arg(r).arg(c)));
    }
};

// The colours drawn along the inside of a cell's frame.
QSet<QRgb> frameColours(QAbstractItemView* view, const QModelIndex& index)
{
    const QImage shot = view->viewport()->grab().toImage();
    const QRect r = view->visualRect(index).adjusted(1, 1, -1, -1);
    QSet<QRgb> colours;
    for (int x = r.left() + 2; x < r.right() - 2; ++x) colours << shot.pixel(x, r.top());
    return colours;
}

} // namespace

TEST(GridFocus, EveryGridAndTreeOfAFormCarriesTheMark)
{
    GridForm f;
    EXPECT_TRUE(showsGridFocus(f.grid));
    EXPECT_TRUE(showsGridFocus(f.tree));
    // Built after the form was shown: picked up the next time it shows.
    auto* later = new QTableWidget(&f.form);
    EXPECT_FALSE(showsGridFocus(later));
    f.form.hide();
    f.form.show();
    EXPECT_TRUE(showsGridFocus(later));
}

TEST(GridFocus, TheCurrentCellIsFramedOnlyWhileTheGridHasTheFocus)
{
    GridForm f;
    f.grid->setCurrentCell(1, 1);
    f.entry->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(f.grid->hasFocus());
    const QModelIndex current = f.grid->currentIndex();
    const QSet<QRgb> unfocused = frameColours(f.grid, current);
    f.grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(f.grid->hasFocus());
    const QSet<QRgb> focused = frameColours(f.grid, current);
    const QColor mark = f.grid->palette().color(QPalette::Active, QPalette::HighlightedText);  // the row is selected
    EXPECT_TRUE(focused.contains(mark.rgb()));
    EXPECT_FALSE(unfocused.contains(mark.rgb()));
    // The other cell of the selected row has no frame.
    EXPECT_FALSE(frameColours(f.grid, f.grid->model()->index(1, 0)).contains(mark.rgb()));
}

TEST(GridFocus, TabIntoAGridFilledAgainGivesItACurrentCell)
{
    GridForm f;
    f.grid->setFocus(Qt::TabFocusReason);
    f.grid->setCurrentCell(2, 1);
    f.entry->setFocus(Qt::TabFocusReason);
    f.fill(0);
    f.fill(2);
    ASSERT_FALSE(f.grid->currentIndex().isValid());
    f.grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(f.grid->currentIndex(), f.grid->model()->index(0, 0));
    EXPECT_TRUE(f.grid->selectedItems().isEmpty());  // the selection is the user's

    // Empty, and reached by a click: nothing is chosen for the user.
    f.entry->setFocus(Qt::TabFocusReason);
    f.fill(0);
    f.grid->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(f.grid->currentIndex().isValid());
    f.entry->setFocus(Qt::TabFocusReason);
    f.fill(2);
    f.grid->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(f.grid->currentIndex().isValid());
}
