// The queries that run over a whole declaration must find its rows through
// an index, and the totals must not visit the table at all.
#include "store/cursor.h"
#include "store/detail_sums.h"
#include "store/row_pager.h"
#include "store/data_session.h"

#include <sqlite3.h>
#include "support/app_db_test.h"
#include "support/large_declaration.h"

using namespace kivar;

namespace {

// The tests below share this fixture: one connection `db` and one condition `w`. They fill the
// declaration that `w` selects, then compare fragments of the text `plan` returns, so what is
// tested is the engine's choice of index, not the rows found.
struct Plans : test::AppDbTest {
    // The clause and its values travel together. Text appended after w.whereClause() may add
    // placeholders, and their values go in `extra`, in the same order.
    Condition w = condicionDDJJ(test::kLargeKey);
    QString plan(const QString& sql, const QVariantList& extra = {})
    {
        // EXPLAIN QUERY PLAN describes the statement without running it. Values bind by position,
        // w.params first, so a placeholder written before the where clause would take the wrong
        // value.
        Cursor c(db, "EXPLAIN QUERY PLAN " + sql, w.params + extra);
        // Column 3 of each row is the readable step, such as "SEARCH t USING INDEX i (a=?)"; the
        // columns before it only number and nest the steps.
        QStringList steps;
        while (c.next()) steps << c.text(3);
        return steps.join(" | ");
    }
};

} // namespace

TEST_F(Plans, TotalsNextNumberAndDuplicateCheckUseTheDetailIndexes)
{
    test::fillLargeDeclaration(db, 3000);
    // The first pass runs on a database with no ANALYZE from this test; the statement at the foot
    // of the loop gathers statistics, which can change the planner's choice, and the second pass
    // asks the same cases again.
    for (int pass = 0; pass < 2; ++pass) {  // the plans hold with and without statistics
        SCOPED_TRACE(pass == 0 ? "without ANALYZE" : "after ANALYZE");
        // `plan` is a fragment the whole plan must contain. COVERING means the index holds all the
        // columns the query needs, so the table is not read. The voucher cases also name the
        // columns searched by, while count(*) names no index because any covering one will do.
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
             {1, 2, 3}, "retenciones_ix2 (sucursal=? AND emision=?)"},
            {"SELECT 1 FROM percepciones" + w.whereClause() + " and sucursal=? and emision=?", {1, 2},
             "percepciones_ix2 (sucursal=? AND emision=?)"},
            // the grid's opening order, by the contributor's CUIT
            {"SELECT rowid FROM retenciones" + w.whereClause() + " ORDER BY cuitAgRet, rowid LIMIT 128", {},
             "COVERING INDEX retenciones_ix3"},
            {"SELECT rowid FROM percepciones" + w.whereClause() + " ORDER BY cuitAgPer DESC, rowid DESC LIMIT 128", {},
             "COVERING INDEX percepciones_ix3"},
            {"SELECT 1 FROM ddjj" + w.whereClause(), {}, "INDEX ddjj_ix1"},
        };
        for (const auto& c : cases) {
            const QString p = plan(c.sql, c.extra);
            EXPECT_TRUE(p.contains(c.plan)) << c.sql.toStdString() << "\n  plan: " << p.toStdString();
            // SEARCH goes straight to the matching entries, SCAN walks everything. Looking for the
            // bare word also rejects a walk through a whole covering index, which the check above
            // would accept.
            EXPECT_FALSE(p.contains("SCAN")) << c.sql.toStdString() << "\n  plan: " << p.toStdString();
        }
        db.Execute("ANALYZE");
    }
}

TEST_F(Plans, GridPagesFollowTheNumberIndexOrAreSortedFromIt)
{
    test::fillLargeDeclaration(db, 3000);
    // setSort takes positions in this column list: 0 is cuitAgRet, 1 importe, 2 and 3 the voucher,
    // 4 nroRet. Reordering the list changes what the sorts below mean.
    RowPager pager(db, "retenciones", {"cuitAgRet", "importe", "sucursal", "emision", "nroRet"}, w);
    // An index can be read from either end, so the descending order must follow it as well as the
    // ascending one.
    for (bool ascending : {true, false}) {
        pager.setSort({4}, ascending);  // row number
        EXPECT_TRUE(pager.orderFollowsAnIndex());
    }
    // The opening order, by the contributor's CUIT, has an index of its own.
    for (bool ascending : {true, false}) {
        pager.setSort({0}, ascending);
        EXPECT_TRUE(pager.orderFollowsAnIndex());
    }
    // The other orders are sorted by the engine, from the number index alone
    // where it holds the columns (the amount).
    for (const QList<int>& sort : {QList<int>{1}, QList<int>{2, 3}}) {
        // {1} sorts by importe alone, {2, 3} by sucursal and then emision.
        pager.setSort(sort, true);
        EXPECT_FALSE(pager.orderFollowsAnIndex());
    }
}

TEST_F(Plans, OlderFilesGetTheCurrentIndexesAndKeepTheirRows)
{
    const QString key = declarationKeyColumns().join(',');
    // The earlier layouts: version 1 had the key and the number; version 2
    // added the amount and the date to it, and kept the key-first voucher
    // index; version 3 led both with year and month, and had no third index.
    const QString resto = "cuit, secuencia, quincena, nroReg, retencion";
    // NRO and FECHA stand for column names that differ between the two tables and are filled in
    // below. Version 2 on percepciones, for example, gives the key followed by nroPer, importe,
    // fechaPer.
    const struct {
        int version;
        QString ix1, ix2;
    } older[] = {{1, key + ", NRO", key + ", sucursal, emision"},
                 {2, key + ", NRO, importe, FECHA", key + ", sucursal, emision"},
                 {3, "año, periodo, NRO, " + resto + ", importe, FECHA", "año, periodo, sucursal, emision, " + resto}};
    for (const auto& o : older) {
        SCOPED_TRACE(o.version);
        // From the second round on, the session is still open from the previous round's reopening,
        // so this serves only a session that arrives closed.
        if (!db.IsOpen()) {
            ASSERT_EQ(db.Open(inst.path("kivar.db"), test::kPassword, true, false), 0);
        }
        // Each round starts with empty detail tables; otherwise the rows of the round before would
        // add to the count checked at the end.
        db.Execute("DELETE FROM retenciones");
        db.Execute("DELETE FROM percepciones");
        for (const auto& [table, number, date] : {std::tuple{"retenciones", "nroRet", "fechaRet"},
                                                  std::tuple{"percepciones", "nroPer", "fechaPer"}}) {
            // All four names are cleared so that only the old layout's two indexes remain. IF
            // EXISTS is needed because not every number is present in each round.
            for (int n : {1, 2, 3, 4}) db.Execute(QString("DROP INDEX IF EXISTS %1_ix%2").arg(table).arg(n));
            // The replacement is case sensitive, which is what keeps nroReg in the version 3 list
            // intact while NRO becomes nroRet or nroPer.
            db.Execute(QString("CREATE INDEX %1_ix1 ON %1 (%2)").arg(table, QString(o.ix1).replace("NRO", number).replace("FECHA", date)));
            db.Execute(QString("CREATE INDEX %1_ix2 ON %1 (%2)").arg(table, o.ix2));
        }
        // The tables now have the old indexes, but the file would still carry the current number;
        // the old one makes it pass for a file of that version when it is opened again.
        db.SetSchemaVersion(o.version);
        test::fillLargeDeclaration(db, 30);
        db.Close();

        // The upgrade takes place inside this opening, exclusive and writable: the checks that
        // follow find the new number and indexes with no other call in between.
        ASSERT_EQ(db.Open(inst.path("kivar.db"), test::kPassword, true, false), 0);
        EXPECT_EQ(db.SchemaVersion(), currentSchemaVersion(DatabaseKind::App));
        for (const auto& t : tablesOf(DatabaseKind::App)) {
            if (t.name != "retenciones" && t.name != "percepciones") continue;
            // Stops the test before indexes[n - 1] below could be read out of range.
            ASSERT_EQ(t.indexes.size(), 3);
            for (int n = 1; n <= 3; ++n) {
                Cursor c(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {t.name + "_ix" + QString::number(n)});
                QStringList cols;
                while (c.next()) cols << c.text(0);
                EXPECT_EQ(cols, t.indexes[n - 1].columns) << t.name.toStdString() << " index " << n;
            }
            Cursor fourth(db, "SELECT 1 FROM pragma_index_list(?) WHERE name = ?", {t.name, t.name + "_ix4"});
            EXPECT_FALSE(fourth.next());
        }
        Cursor rows(db, "SELECT count(*) FROM retenciones");
        ASSERT_TRUE(rows.next());
        // The count covers the whole table, not one declaration: asked for 30 rows, the fill
        // leaves 40 in it.
        EXPECT_EQ(rows.int64(0), 40);
        EXPECT_TRUE(verificoSumas(db, test::kLargeKey.cuit, false).isEmpty());
        EXPECT_TRUE(plan("SELECT 1 FROM retenciones" + w.whereClause() + " and sucursal=? and emision=?", {1, 2})
                        .contains("retenciones_ix2"));
        EXPECT_TRUE(plan("SELECT max(nroRet) FROM retenciones" + w.whereClause()).contains("COVERING INDEX retenciones_ix1"));
    }
}

namespace {

// The statements a connection runs, with their values, as the engine saw them.
struct TracedStatements {
    // The engine keeps the address of this object as the callback's context, so it must stay where
    // it is while tracing. A connection has one trace callback: a second tracer on the same
    // session would replace this one.
    explicit TracedStatements(DataSession& db) : db_(db)
    {
        sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT, &TracedStatements::seen, this);
    }
    // An empty mask and a null callback end the tracing, so the engine no longer holds a pointer
    // to this object. The session must still be open here.
    ~TracedStatements() { sqlite3_trace_v2(db_.Handle(), 0, nullptr, nullptr); }
    // Static because the C interface takes a plain function pointer; the object comes back through
    // `self`. For this event the third argument is the prepared statement.
    static int seen(unsigned, void* self, void* stmt, void*)
    {
        // The expanded text has the bound values written in, so it can be explained later without
        // parameters. It is null when memory runs out or the text is too long; otherwise the
        // caller owns it, and sqlite3_free accepts null too.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql) static_cast<TracedStatements*>(self)->sql << QString::fromUtf8(sql);
        sqlite3_free(sql);
        return 0;
    }
    DataSession& db_;
    QStringList sql;
};

} // namespace

// What the program itself runs for a recount of a declaration and for its
// grid, caught on its connection: every statement over the detail finds the
// declaration's rows through an index.
TEST_F(Plans, TheStatementsTheProgramRunsOverADeclarationUseTheDetailIndexes)
{
    test::fillLargeDeclaration(db, 3000);
    QStringList run;
    {
        // The block limits the trace to the program's own statements: it ends before the EXPLAIN
        // queries below run on the same connection.
        TracedStatements traced(db);
        const TotalesDetalle t = recuento(db, detalleSumado("retenciones"), test::kLargeKey);
        EXPECT_EQ(t.filas, 3000);
        RowPager pager(db, "retenciones", {"cuitAgRet", "importe", "sucursal", "emision", "nroRet"}, w);
        pager.setSort({0}, true);
        EXPECT_EQ(pager.rowCount(), 3000);
        // Rows count from 0, so 2999 is the last of 3000, the farthest from the start of the
        // order.
        EXPECT_FALSE(pager.record(2999).isEmpty());
        // Copied out because the list goes away with `traced` at the end of the block.
        run = traced.sql;
    }
    int detail = 0;
    for (const QString& sql : run) {
        if (!sql.contains("retenciones") || !sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive)) continue;
        ++detail;
        Cursor c(db, "EXPLAIN QUERY PLAN " + sql);
        QStringList steps;
        while (c.next()) steps << c.text(3);
        const QString p = steps.join(" | ");
        EXPECT_TRUE(p.contains("INDEX retenciones_ix")) << sql.toStdString() << "\n  plan: " << p.toStdString();
        // This compares whole steps, so it matches a walk over the bare table and not a longer
        // step that goes on to name an index.
        EXPECT_FALSE(steps.contains("SCAN retenciones")) << sql.toStdString() << "\n  plan: " << p.toStdString();
    }
    // Without a minimum, a trace that caught nothing would skip the loop's checks and pass.
    EXPECT_GE(detail, 2) << run.join("\n").toStdString();
}

// A file of the layout that flagged an import's rows until its commit: the
// flag and its index go, the grid's index takes the third place, every row
// and its kept totals stay.
TEST(ImportFlagUpgrade, AFileWithTheImportFlagLosesItAndKeepsItsRows)
{
    test::TempInstallation inst;
    DataSession::Create(inst.path("kivar.db"), test::kPassword, DatabaseKind::App);
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), test::kPassword, true, false), 0);
    test::fillLargeDeclaration(db, 30);
    for (const char* table : {"retenciones", "percepciones"}) {
        const QString t = QString::fromLatin1(table);
        // The name must be free, since the older layout used _ix3 for the flag's index and _ix4
        // for the grid's.
        db.Execute(QString("DROP INDEX %1_ix3").arg(t));
        // The column has no default, so the rows already filled hold NULL in it. NULL<>0 is not
        // true, which leaves the partial index created next without entries.
        db.Execute(QString("ALTER TABLE %1 ADD COLUMN importando INTEGER").arg(t));
        db.Execute(QString("CREATE INDEX %1_ix3 ON %1 (cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion) "
                           "WHERE importando<>0").arg(t));
        db.Execute(QString("CREATE INDEX %1_ix4 ON %1 (\"año\", periodo, %2, cuit, secuencia, quincena, nroReg, retencion)")
                       .arg(t, t == "retenciones" ? "cuitAgRet" : "cuitAgPer"));
    }
    // Marks the file as one of the older layout, so that the next opening upgrades it.
    db.SetSchemaVersion(7);
    db.Close();

    ASSERT_EQ(db.Open(inst.path("kivar.db"), test::kPassword, true, false), 0);
    EXPECT_EQ(db.SchemaVersion(), currentSchemaVersion(DatabaseKind::App));
    for (const char* table : {"retenciones", "percepciones"}) {
        SCOPED_TRACE(table);
        Cursor flag(db, "SELECT 1 FROM pragma_table_info(?) WHERE name='importando'", {table});
        EXPECT_FALSE(flag.next());
        Cursor fourth(db, "SELECT 1 FROM pragma_index_list(?) WHERE name=?", {table, QString(table) + "_ix4"});
        EXPECT_FALSE(fourth.next());
        // The old and the new third index share a name, so finding it proves nothing by itself.
        // `partial` is 1 for an index with a WHERE and 0 for a full one, which tells them apart.
        Cursor third(db, "SELECT partial FROM pragma_index_list(?) WHERE name=?", {table, QString(table) + "_ix3"});
        ASSERT_TRUE(third.next());
        EXPECT_EQ(third.int64(0), 0);
    }
    Cursor rows(db, "SELECT count(*) FROM retenciones");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.int64(0), 40);
    EXPECT_TRUE(verificoSumas(db, test::kLargeKey.cuit, false).isEmpty());
}
