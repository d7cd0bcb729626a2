#include "store/cursor.h"
#include "store/row_pager.h"
#include "support/app_db_test.h"
#include "support/large_declaration.h"

#include <QRandomGenerator>

using namespace kivar;

namespace {

const QStringList kFields{"cuitAgRet", "importe", "fechaRet", "sucursal", "emision", "nroRet"};
enum { Cuit, Importe, Fecha, Sucursal, Emision, NroRet };

struct Pager : test::AppDbTest {
    test::LargeDeclaration made;
    Condition where = condicionDDJJ(test::kLargeKey);
    void SetUp() override
    {
        test::AppDbTest::SetUp();
        made = test::fillLargeDeclaration(db, 20000, 7);  // every 7th row without a date or branch
    }
    // The rowids in order, read in one query: what paging must reproduce.
    std::vector<qint64> expectedOrder(const QList<int>& sort, bool ascending)
    {
        QStringList terms;
        const QString dir = ascending ? " ASC" : " DESC";
        for (int f : sort) terms << kFields[f] + dir;
        terms << "rowid" + dir;
        Cursor c(db, "SELECT rowid FROM retenciones" + where.whereClause() + " ORDER BY " + terms.join(','),
                 where.params);
        std::vector<qint64> out;
        while (c.next()) out.push_back(c.int64(0));
        return out;
    }
};

} // namespace

TEST_F(Pager, AnyAccessOrderGivesTheRowsOfTheWholeQuery)
{
    struct Case {
        QList<int> sort;
        bool ascending;
    };
    // Row number and branch follow an index and are paged by key (branch
    // with NULLs among its values); the others are sorted once and paged by
    // position.
    const Case cases[] = {{{NroRet}, true},  {{NroRet}, false},          {{Sucursal, Emision}, false},
                          {{Sucursal}, true}, {{Sucursal, Emision}, true}, {{Importe}, true},
                          {{Fecha}, true},    {{Fecha}, false},            {{Cuit}, true},
                          {{}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sort " << c.sort.size() << " fields, first "
                                        << (c.sort.isEmpty() ? -1 : c.sort[0]) << (c.ascending ? " asc" : " desc"));
        const auto expected = expectedOrder(c.sort, c.ascending);
        RowPager pager(db, "retenciones", kFields, where, 64);
        pager.setSort(c.sort, c.ascending);
        ASSERT_EQ(pager.rowCount(), 20000);
        ASSERT_EQ(qint64(expected.size()), 20000);

        // The last row first, as a grid scrolled to its end, then the first:
        // one page read for each, whatever the order.
        EXPECT_EQ(pager.rowId(19999), expected[19999]);
        EXPECT_LE(pager.rowsRead(), 64);
        EXPECT_EQ(pager.rowId(0), expected[0]);
        EXPECT_LE(pager.rowsRead(), 128);
        // Jumps anywhere, then a walk backwards across page boundaries.
        QRandomGenerator random(42);
        for (int i = 0; i < 60; ++i) {
            const int row = random.bounded(20000);
            ASSERT_EQ(pager.rowId(row), expected[row]) << "row " << row;
        }
        for (int row = 10300; row > 10000; --row) ASSERT_EQ(pager.rowId(row), expected[row]) << "row " << row;
        // And back to the start.
        for (int row = 0; row < 200; ++row) ASSERT_EQ(pager.rowId(row), expected[row]) << "row " << row;
        EXPECT_LT(pager.rowsRead(), 20000);

        for (int row : {0, 63, 64, 12345, 19999})
            EXPECT_EQ(pager.rowOf(expected[row]), row) << "row " << row;
    }
}

TEST_F(Pager, ValuesAreTheDeclarationsInTheirTypes)
{
    RowPager pager(db, "retenciones", kFields, where, 100);
    pager.setSort({NroRet}, true);
    for (int row : {0, 6, 5000, 19999}) {
        const int nro = row + 1;
        EXPECT_EQ(pager.value(row, NroRet).toInt(), nro);
        EXPECT_EQ(pager.value(row, Importe).value<Money>(), test::largeAmount(nro));
        EXPECT_EQ(pager.value(row, Cuit).toString(), QString::number(qint64(nro) * 7).rightJustified(11, '0'));
        if (nro % 7 == 0) {
            EXPECT_FALSE(pager.value(row, Fecha).isValid());
            EXPECT_FALSE(pager.value(row, Sucursal).isValid());
        } else {
            EXPECT_EQ(pager.value(row, Fecha).toDate(), QDate(2001, 5, 1 + (nro * 13) % 31));
            EXPECT_EQ(pager.value(row, Sucursal).toInt(), test::largeBranch(nro));
        }
    }
    const Record r = pager.record(4);
    EXPECT_EQ(r.value("nroRet").toInt(), 5);
    EXPECT_EQ(r.value("rowid").toLongLong(), pager.rowId(4));
    // Outside the rows: nothing, and no failure.
    EXPECT_FALSE(pager.value(20000, NroRet).isValid());
    EXPECT_TRUE(pager.record(-1).isEmpty());
}

TEST_F(Pager, RefreshAfterDeleteAndInsertFindsTheRowsAgain)
{
    RowPager pager(db, "retenciones", kFields, where, 64);
    pager.setSort({Importe}, false);
    const qint64 gone = pager.rowId(100);
    const qint64 next = pager.rowId(101);
    const qint64 last = pager.rowId(19999);
    db.Execute("DELETE FROM retenciones WHERE rowid=?", {gone});
    pager.refresh();
    EXPECT_EQ(pager.rowCount(), 19999);
    EXPECT_EQ(pager.rowOf(gone), -1);
    EXPECT_EQ(pager.rowId(100), next);
    EXPECT_EQ(pager.rowId(19998), last);

    // The smallest amount of all goes last in a descending order.
    Record row;
    test::kLargeKey.writeTo(row);
    row.setValue("nroRet", 20001);
    row.setValue("importe", QVariant::fromValue(Money::fromRaw(0)));
    const qint64 added = db.Insert("retenciones", row);
    pager.refresh();
    EXPECT_EQ(pager.rowCount(), 20000);
    EXPECT_EQ(pager.rowOf(added), 19999);
    EXPECT_EQ(pager.rowId(19999), added);
    EXPECT_EQ(pager.rowId(100), next);
}

TEST_F(Pager, AStoredOrRemovedRowTakesItsPlaceInASortedOrder)
{
    // Orders the engine sorts, with NULLs among the dates; a row is added,
    // one changed and one removed, and every position must be the one a
    // fresh sort gives.
    const struct {
        QList<int> sort;
        bool ascending;
    } cases[] = {{{Importe}, false}, {{Fecha}, true}, {{Fecha}, false}, {{Cuit}, true}};
    int nro = 20000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first field " << c.sort[0] << (c.ascending ? " asc" : " desc"));
        RowPager pager(db, "retenciones", kFields, where, 64);
        pager.setSort(c.sort, c.ascending);
        ASSERT_EQ(pager.rowId(9000), expectedOrder(c.sort, c.ascending)[9000]);  // sorted once, by position

        Record row;
        test::kLargeKey.writeTo(row);
        row.setValue("nroRet", ++nro);
        row.setValue("cuitAgRet", "00000070000");
        row.setValue("fechaRet", QDate(2001, 5, 9));
        row.setValue("importe", QVariant::fromValue(test::largeAmount(5000)));  // ties with an existing amount
        const qint64 added = db.Insert("retenciones", row);
        pager.rowStored(added);
        const qint64 changed = pager.rowId(100);
        db.Execute("UPDATE retenciones SET importe = 1, fechaRet = NULL, cuitAgRet = '99999999999' WHERE rowid = ?", {changed});
        pager.rowStored(changed);
        const qint64 removed = pager.rowId(5000);
        db.Execute("DELETE FROM retenciones WHERE rowid = ?", {removed});
        pager.rowRemoved(removed);

        const auto expected = expectedOrder(c.sort, c.ascending);
        ASSERT_EQ(pager.rowCount(), qint64(expected.size()));
        for (qint64 r = 0; r < pager.rowCount(); r += 97) ASSERT_EQ(pager.rowId(r), expected[std::size_t(r)]) << "row " << r;
        for (qint64 id : {added, changed}) {
            const qint64 at = pager.rowOf(id);
            ASSERT_GE(at, 0);
            EXPECT_EQ(expected[std::size_t(at)], id);
        }
        EXPECT_EQ(pager.rowOf(removed), -1);
        // A row stored outside the condition does not join the grid.
        Record other = row;
        other.setValue("periodo", 6);
        pager.rowStored(db.Insert("retenciones", other));
        EXPECT_EQ(pager.rowCount(), qint64(expected.size()));
    }
}

TEST_F(Pager, ACountTheCallerKeepsIsTakenAndSurvivesAnotherOrder)
{
    RowPager pager(db, "retenciones", kFields, where, 64);
    pager.refresh(20000);
    db.Execute("DELETE FROM retenciones WHERE rowid IN (SELECT rowid FROM retenciones LIMIT 5)");
    EXPECT_EQ(pager.rowCount(), 20000);  // no count was run
    pager.setSort({Cuit}, false);
    EXPECT_EQ(pager.rowCount(), 20000);
    pager.refresh();
    EXPECT_EQ(pager.rowCount(), 19995);
}

TEST_F(Pager, AKnownCountReadsOnlyThePagesAskedFor)
{
    // Indexed and sorted orders, ascending and descending: with the count
    // given, the first rows cost one page and the last rows one more.
    for (const auto& [sort, ascending] : {std::pair{QList<int>{NroRet}, false}, std::pair{QList<int>{Cuit}, true},
                                          std::pair{QList<int>{Importe}, false}}) {
        const auto expected = expectedOrder(sort, ascending);
        RowPager pager(db, "retenciones", kFields, where, 64);
        pager.setSort(sort, ascending);
        pager.setRowCount(20000);
        for (int row : {0, 1, 63}) EXPECT_EQ(pager.rowId(row), expected[row]) << "row " << row;
        EXPECT_EQ(pager.rowsRead(), 64);
        for (int row : {64, 19999}) EXPECT_EQ(pager.rowId(row), expected[row]) << "row " << row;
    }
    // Fewer rows than a page.
    const Condition three = where && Condition{"nroRet <= 3", {}};
    RowPager few(db, "retenciones", kFields, three, 64);
    few.setSort({Cuit}, false);
    few.setRowCount(3);
    Cursor c(db, "SELECT rowid FROM retenciones" + three.whereClause() + " ORDER BY cuitAgRet DESC, rowid DESC",
             three.params);
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(few.rowId(row), c.int64(0)) << "row " << row;
    }
    EXPECT_EQ(few.rowId(3), 0);  // past the end
}

TEST_F(Pager, OnlyColumnsOfTheTableAreAccepted)
{
    EXPECT_THROW(RowPager(db, "retenciones", {"importe", "importe) FROM ddjj --"}, where), Error);
    EXPECT_THROW(RowPager(db, "noExiste", {"importe"}, where), Error);
    RowPager pager(db, "retenciones", kFields, where);
    EXPECT_THROW(pager.setSort({int(kFields.size())}, true), Error);
}
