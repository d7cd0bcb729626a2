/*
 * Runs the table model under a real QTableView over 20,000 stored rows, and checks what the view
 * gets and how much was read to serve it. The fixture fills the database, builds the model with a
 * filter and an order, and shows the view; the tests then scroll, sort, delete, insert or close
 * the database beneath it. Events are processed after such steps so that the view makes its
 * requests before the results are compared.
 */
#include "store/ui/windowed_table_model.h"
#include "support/app_db_test.h"
#include "support/large_declaration.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

using namespace kivar;

namespace {

// The retention grid: caption, field, format, alignment.
QList<GridColumn> retentionColumns()
{
    return {{"CUIT contrib.", "cuitAgRet"},
            {"Importe", "importe", "#,###,###,##0.00", Qt::AlignRight},
            {"Fecha retención", "fechaRet"},
            {"Sucursal", "sucursal", "0000", Qt::AlignHCenter, {"sucursal", "emision"}},
            {"Emisión", "emision", "00000000", Qt::AlignHCenter}};
}

// Member order matters: the view is destroyed before the model it shows, and the model before the
// session in the base class.
struct Grid : test::AppDbTest {
    std::unique_ptr<WindowedTableModel> model;
    QTableView view;
    void SetUp() override
    {
        test::AppDbTest::SetUp();
        test::fillLargeDeclaration(db, 20000);
        model = std::make_unique<WindowedTableModel>(db, "retenciones", retentionColumns(),
                                                     condicionDDJJ(test::kLargeKey), QStringList{"nroRet"});
        // With this order, row index r holds nroRet r + 1, which the tests rely on: index 4999 is
        // number 5000.
        model->setOrder({"nroRet"}, true);
        view.setModel(model.get());
        view.resize(700, 300);
        view.show();
        QApplication::processEvents();
    }
    QString text(int row, int column) { return model->index(row, column).data().toString(); }
    int nroRet(int row) { return model->record(row).value("nroRet").toInt(); }
    // The rows the view has on screen.
    std::pair<int, int> visibleRows()
    {
        // rowAt takes viewport coordinates and gives -1 where there is no row, so the bottom is
        // the last pixel inside the viewport, height - 1.
        return {view.rowAt(0), view.rowAt(view.viewport()->height() - 1)};
    }
};

} // namespace

TEST_F(Grid, ShowsTheRowsOnScreenInTheirFormatsReadingOnlyThem)
{
    EXPECT_EQ(model->rowCount(), 20000);
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Importe");
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QString::fromUtf8("Emisión"));
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    // Row 1: amount 79,20, dated the 14th, branch 1, issue 1.
    EXPECT_EQ(text(0, 0), "00000000007");
    EXPECT_EQ(text(0, 1), "79,20");
    EXPECT_EQ(text(0, 2), "14/05/2001");
    EXPECT_EQ(text(0, 3), "0001");
    EXPECT_EQ(text(0, 4), "00000001");
    EXPECT_EQ(model->index(0, 1).data(Qt::EditRole).value<Money>(), Money::fromRaw(7920));
    // A thousands group: row 8,753 holds 1 + 8753 * 7919 % 1000000 = 315008 cents.
    EXPECT_EQ(text(8752, 1), "3.150,08");
    // The limit is counted in pages: jumping to index 8752 must not read through the thousands of
    // rows before it.
    EXPECT_LE(model->pager().rowsRead(), 3 * model->pager().pageSize());

    view.scrollToBottom();
    QApplication::processEvents();
    const auto [top, bottom] = visibleRows();
    EXPECT_EQ(bottom, 19999);
    EXPECT_GT(top, 19900);
    EXPECT_EQ(nroRet(19999), 20000);
    EXPECT_LE(model->pager().rowsRead(), 6 * model->pager().pageSize());
}

TEST_F(Grid, AHeaderClickSortsByTheColumnThroughTheEngine)
{
    // The extremes are worked out here without the database, so they check its sorting
    // independently. `smallest` starts at 1,000,000 units, far above the 10,000.00 that the
    // amounts can reach, so the first row replaces it.
    Money largest, smallest = Money::fromInt(1000000);
    for (int i = 1; i <= 20000; ++i) {
        largest = std::max(largest, test::largeAmount(i));
        smallest = std::min(smallest, test::largeAmount(i));
    }
    view.setSortingEnabled(true);
    view.sortByColumn(1, Qt::DescendingOrder);
    QApplication::processEvents();
    EXPECT_EQ(model->index(0, 1).data(Qt::EditRole).value<Money>(), largest);
    EXPECT_EQ(model->index(19999, 1).data(Qt::EditRole).value<Money>(), smallest);

    // Branch sorts by branch and issue: within branch 0 the issues ascend.
    view.sortByColumn(3, Qt::AscendingOrder);
    QApplication::processEvents();
    // The expected values fit a branch equal to the issue modulo 37: issues 37 and 74 fall in
    // branch 0, and the highest branch is 36.
    EXPECT_EQ(text(0, 3), "0000");
    EXPECT_EQ(text(0, 4), "00000037");
    EXPECT_EQ(text(1, 4), "00000074");
    EXPECT_EQ(text(19999, 3), "0036");
}

TEST_F(Grid, RefreshAfterAChangeKeepsTheRowItWasOn)
{
    const qint64 kept = model->rowId(4999);
    ASSERT_EQ(nroRet(4999), 5000);
    db.Execute("DELETE FROM retenciones WHERE rowid=?", {model->rowId(10)});
    // refresh takes a row id and returns the index where that row now stands. Index 10 was deleted
    // above it, so 4999 becomes 4998.
    EXPECT_EQ(model->refresh(kept), 4998);
    EXPECT_EQ(model->rowCount(), 19999);
    EXPECT_EQ(nroRet(4998), 5000);

    Record row;
    // The key fields make the new row meet the model's filter; without them it would not appear in
    // the grid.
    test::kLargeKey.writeTo(row);
    row.setValue("nroRet", 20001);
    row.setValue("importe", QVariant::fromValue(Money::fromInt(1)));
    const qint64 added = db.Insert("retenciones", row);
    // Number 20001 sorts last, after the 19,999 rows left, so its index is 19999.
    EXPECT_EQ(model->refresh(added), 19999);
    EXPECT_EQ(text(19999, 1), "1,00");
}

TEST_F(Grid, AFailedReadIsToldOnceAndShowsNoRows)
{
    QStringList failures;
    QObject::connect(model.get(), &WindowedTableModel::failed, [&](const QString& d) { failures << d; });
    db.Close();
    model->refresh();
    // Gives the view the chance to ask for rows again, which must not produce a second report.
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_FALSE(failures.first().isEmpty());

    // Opened with a count the caller keeps, as the detail forms open: the
    // failure is told once, when the view reads.
    WindowedTableModel opening(db, "retenciones", retentionColumns(), condicionDDJJ(test::kLargeKey));
    QObject::connect(&opening, &WindowedTableModel::failed, [&](const QString& d) { failures << d; });
    opening.setRowCount(20000);
    QTableView other;
    other.setModel(&opening);
    other.show();
    QApplication::processEvents();
    EXPECT_TRUE(opening.index(0, 0).data().toString().isEmpty());
    // One more than before, however many cells the second view asked for.
    EXPECT_EQ(failures.size(), 2);
}
