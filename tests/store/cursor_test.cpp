/*
 * Drives Cursor over an application database: SQL inserts put known values in the tables, then
 * next() steps through the rows and the readers take columns by zero-based position. The typed
 * readers are checked against value(), so that a badly formed value gives a DbError from one and
 * its stored form from the other. Parameters also count from zero and outlive restart(), so a
 * query can be run again after changing just one of them.
 */
#include "store/cursor.h"
#include "store/data_session.h"
#include "support/large_declaration.h"
#include "support/app_db_test.h"

#include <gtest/gtest.h>

using namespace kivar;
using kivar::test::kPassword;

namespace {

using CursorDb = test::AppDbTest;

} // namespace

TEST_F(CursorDb, ReadsEachKindExactlyAsStored)
{
    // The leading zero in the first row would be lost if that text passed through a number.
    // Amounts are stored as whole cents, so 999999999 is 9999999.99, and the third row leaves each
    // column but the key NULL.
    db.Execute("INSERT INTO retenciones (nroRet, cuitAgRet, fechaRet, importe, sucursal) VALUES "
               "(1, '01234567890', '2000-02-29', 999999999, 1), "
               "(2, 'Peña °º ª ¿', '1999-12-31', -1, 0), "
               "(3, NULL, NULL, NULL, NULL)");
    db.Execute("INSERT INTO liqImpuesto (coefInteres) VALUES (?)", {QVariant::fromValue(Coefficient::fromRaw(123456789))});

    Cursor c(db, "SELECT nroRet, cuitAgRet, fechaRet, importe, sucursal FROM retenciones ORDER BY nroRet");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.int32(0), 1);
    EXPECT_EQ(c.text(1), "01234567890");
    EXPECT_EQ(c.utf8(1), QByteArrayView("01234567890"));
    EXPECT_EQ(c.date(2), QDate(2000, 2, 29));
    EXPECT_EQ(c.money(3), Money::fromRaw(999999999));
    EXPECT_TRUE(c.flag(4));
    EXPECT_EQ(c.value(3).value<Money>(), Money::fromRaw(999999999));
    EXPECT_EQ(c.value(2).toDate(), QDate(2000, 2, 29));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text(1), QString::fromUtf8("Peña °º ª ¿"));
    EXPECT_EQ(c.date(2), QDate(1999, 12, 31));
    EXPECT_EQ(c.money(3), Money::fromRaw(-1));
    EXPECT_FALSE(c.flag(4));
    ASSERT_TRUE(c.next());
    // A NULL amount reads as zero from money(), so a caller that must tell it from a stored zero
    // has to ask isNull() or look for an invalid value().
    EXPECT_TRUE(c.isNull(1));
    EXPECT_TRUE(c.text(1).isNull());
    EXPECT_FALSE(c.date(2).isValid());
    EXPECT_EQ(c.money(3), Money());
    EXPECT_FALSE(c.value(3).isValid());
    EXPECT_FALSE(c.next());
    // Column names match whatever their case, and the lookup still works after next() has returned
    // false.
    EXPECT_EQ(c.columnIndex("IMPORTE"), 3);
    EXPECT_EQ(c.columnIndex("nada"), -1);

    Cursor coef(db, "SELECT coefInteres FROM liqImpuesto");
    ASSERT_TRUE(coef.next());
    EXPECT_EQ(coef.coefficient(0), Coefficient::fromRaw(123456789));
}

TEST_F(CursorDb, ValuesThatAreNotWhatTheColumnHoldsAreRefusedNotTruncated)
{
    db.Execute("INSERT INTO retenciones (nroRet, fechaRet, importe) VALUES (1, '31/05/2001', '12.50')");
    Cursor c(db, "SELECT importe, fechaRet FROM retenciones");
    ASSERT_TRUE(c.next());
    EXPECT_THROW(c.money(0), DbError);
    EXPECT_THROW(c.date(1), DbError);
    // Shown as stored instead (the column's affinity made it a real number).
    EXPECT_EQ(c.value(0).toString(), "12.5");
    EXPECT_EQ(c.value(1).toString(), "31/05/2001");
}

TEST_F(CursorDb, BoundValuesSelectTheRowsAndRestartRunsAgain)
{
    const auto made = test::fillLargeDeclaration(db, 20000);
    const Condition where = condicionDDJJ(test::kLargeKey);
    Cursor c(db, "SELECT nroRet, importe FROM retenciones" + where.whereClause() + " ORDER BY nroRet", where.params);
    Money total;
    int rows = 0, previous = 0;
    while (c.next()) {
        ++rows;
        EXPECT_GT(c.int32(0), previous);
        previous = c.int32(0);
        total += c.money(1);
    }
    EXPECT_EQ(rows, 20000);
    EXPECT_EQ(total, made.total);

    // Parameter 3 is the fourth one in the WHERE clause. Changing it alone is enough because the
    // restart keeps the other key values bound; the neighbour then yields 20000 / 3 = 6666 rows,
    // by integer division.
    c.restart();
    c.setInt(3, 1);  // the neighbour's sequence
    rows = 0;
    while (c.next()) ++rows;
    EXPECT_EQ(rows, 20000 / 3);
}

TEST_F(CursorDb, AQueryTheEngineRefusesThrowsWithItsReason)
{
    EXPECT_THROW(Cursor(db, "SELECT nada FROM noExiste"), DbError);
    EXPECT_THROW(Cursor(db, "SELECT 1 WHERE 1=?", {}), DbError);  // a value missing
}

// Texts and dates set on a cursor stay bound across restarts, a text set
// again replaces the one before (longer or shorter), and a position the
// query does not have is refused.
TEST_F(CursorDb, TextAndDateParametersStayBoundUntilSetAgain)
{
    Cursor c(db, "SELECT ? || '|' || ?", {QStringLiteral("a"), QStringLiteral("b")});
    c.setText(0, u"20123456786");
    c.setDate(1, QDate(2001, 5, 31));
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.text(0), "20123456786|2001-05-31");
        c.restart();
    }
    // The lengths go 1, 60, 1 and then a null string, so leftovers of a longer text would show in
    // the next result. A null QString is bound as NULL, not as an empty text.
    for (const QString& t : {QStringLiteral("x"), QString(60, QLatin1Char('y')), QStringLiteral("ñ"), QString()}) {
        c.restart();
        c.setText(0, t);
        // The date given as three numbers is padded with zeros, so day 9 is bound as 09.
        c.setDate(1, 1999, 12, 9);
        ASSERT_TRUE(c.next());
        if (t.isNull()) {
            EXPECT_TRUE(c.isNull(0));  // NULL || text is NULL
        } else {
            EXPECT_EQ(c.text(0), t + "|1999-12-09");
        }
    }
    // With two parameters the valid positions are 0 and 1.
    EXPECT_THROW(c.setText(2, u"z"), DbError);
    EXPECT_THROW(c.setText(-1, u"z"), DbError);
}
