// The queries that run over a whole declaration must find its rows through
// an index, and the totals must not visit the table at all.
#include "store/cursor.h"
#include "store/row_pager.h"
#include "support/app_db_test.h"
#include "support/large_declaration.h"

using namespace kivar;

namespace {

struct Plans : test::AppDbTest {
    Condition w = condicionDDJJ(test::kLargeKey);
    QString plan(const QString& sql, const QVariantList& extra = {})
    {
        Cursor c(db, "EXPLAIN QUERY PLAN " + sql, w.params + extra);
        QStringList steps;
        while (c.next()) steps << c.text(3);
        return steps.join(" | ");
    }
};

} // namespace

TEST_F(Plans, TotalsNextNumberAndDuplicateCheckUseTheDetailIndexes)
{
    test::fillLargeDeclaration(db, 3000);
    for (int pass = 0; pass < 2; ++pass) {  // the plans hold with and without statistics
        SCOPED_TRACE(pass == 0 ? "without ANALYZE" : "after ANALYZE");
        const struct {
            QString sql;
            QVariantList extra;
            QString plan;
        } cases[] = {
            {"SELECT total(importe), sum(importe) FROM retenciones" + w.whereClause(), {},
             "COVERING INDEX retenciones_ix1"},
            {"SELECT sum(importe) FROM retenciones" + w.whereClause() + " and fechaRet < ?", {"2001-05-16"},
             "COVERING INDEX retenciones_ix1"},
            {"SELECT max(nroRet) FROM retenciones" + w.whereClause(), {}, "COVERING INDEX retenciones_ix1"},
            {"SELECT sum(importe) FROM percepciones" + w.whereClause(), {}, "COVERING INDEX percepciones_ix1"},
            {"SELECT max(nroPer) FROM percepciones" + w.whereClause(), {}, "COVERING INDEX percepciones_ix1"},
            {"SELECT count(*) FROM retenciones" + w.whereClause(), {}, "COVERING INDEX"},
            {"SELECT 1 FROM retenciones" + w.whereClause() + " and sucursal=? and emision=? and nroRet<>?",
             {1, 2, 3}, "retenciones_ix2 (cuit=? AND año=? AND periodo=? AND secuencia=? AND quincena=? AND "
                        "nroReg=? AND retencion=? AND sucursal=? AND emision=?)"},
            {"SELECT 1 FROM percepciones" + w.whereClause() + " and sucursal=? and emision=?", {1, 2},
             "percepciones_ix2 (cuit=? AND año=? AND periodo=? AND secuencia=? AND quincena=? AND "
             "nroReg=? AND retencion=? AND sucursal=? AND emision=?)"},
            {"SELECT 1 FROM ddjj" + w.whereClause(), {}, "INDEX ddjj_ix1"},
        };
        for (const auto& c : cases) {
            const QString p = plan(c.sql, c.extra);
            EXPECT_TRUE(p.contains(c.plan)) << c.sql.toStdString() << "\n  plan: " << p.toStdString();
            EXPECT_FALSE(p.contains("SCAN")) << c.sql.toStdString() << "\n  plan: " << p.toStdString();
        }
        db.Execute("ANALYZE");
    }
}

TEST_F(Plans, GridPagesFollowAnIndexInTheUsualOrders)
{
    test::fillLargeDeclaration(db, 3000);
    RowPager pager(db, "retenciones", {"cuitAgRet", "importe", "sucursal", "emision", "nroRet"}, w);
    for (bool ascending : {true, false}) {
        pager.setSort({4}, ascending);  // row number
        EXPECT_TRUE(pager.orderFollowsAnIndex());
        pager.setSort({2, 3}, ascending);  // branch and issue
        EXPECT_TRUE(pager.orderFollowsAnIndex());
    }
    pager.setSort({1}, true);  // amounts: sorted by the engine on each page
    EXPECT_FALSE(pager.orderFollowsAnIndex());
}

TEST_F(Plans, AnOlderFileGetsTheWiderIndexAndKeepsItsRows)
{
    // The first layout: the row-number index held the key and the number only.
    const QString key = declarationKeyColumns().join(',');
    for (const auto& [table, number] : {std::pair{"retenciones", "nroRet"}, std::pair{"percepciones", "nroPer"}}) {
        db.Execute(QString("DROP INDEX %1_ix1").arg(table));
        db.Execute(QString("CREATE INDEX %1_ix1 ON %1 (%2, %3)").arg(table, key, number));
    }
    db.SetSchemaVersion(1);
    test::fillLargeDeclaration(db, 30);
    db.Close();

    ASSERT_EQ(db.Open(inst.path("kivar.db"), test::kPassword, true, false), 0);
    EXPECT_EQ(db.SchemaVersion(), 2);
    for (const auto& table : {"retenciones", "percepciones"}) {
        Cursor c(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {QString(table) + "_ix1"});
        QStringList cols;
        while (c.next()) cols << c.text(0);
        EXPECT_EQ(cols.mid(7), (QStringList{table == QString("retenciones") ? "nroRet" : "nroPer", "importe",
                                            table == QString("retenciones") ? "fechaRet" : "fechaPer"}));
    }
    Cursor rows(db, "SELECT count(*) FROM retenciones");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.int64(0), 40);
}
