/*
 * Checks how a declaration is copied to another sequence number within the same period, regime and
 * kind. A test stores an origin, calls copioDDJJ with the destination as text and a flag for the
 * detail, and then counts the rows found under the destination key. The result holds either a
 * refusal or the new key with the values needed to find the row in a list. Two rules run through
 * the tests: the origin keeps its rows, and a refused or failed copy leaves no new ones.
 */
#include "declarations/declaration_copy.h"
#include "declarations/declaration_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct Copy : ::testing::Test, DeclarationFixture {
    // The usual origin: May 2001, sequence 0, no fortnight, monthly regime, retention.
    const DeclarationKey may = key(2001, 5, 0, 0, kMensual, true);
    // Puts rows for one declaration in every table the copy has to decide about. The details add
    // up to 10.00 + 2.50 = 12.50, and the declaration is marked as generated.
    void fill(const DeclarationKey& k)
    {
        addDeclaration(k, false, true);
        addDetail(k, 1, QDate(2001, 5, 3), money("10.00"));
        addDetail(k, 2, QDate(2001, 5, 20), money("2.50"));
        addRow("totalesRet", k, {{"pagoQ1", QVariant::fromValue(money("1.00"))}});
        addPayment(k, 1, money("5.00"));
        // Liquidation rows are there to be left out: the copy must not take them, with or without
        // detail.
        addRow("liqImpuesto", k);
        addRow("liqImpuestoQ2", k);
    }
};

} // namespace

TEST_F(Copy, WithDetailCopiesEverythingButTheLiquidation)
{
    fill(may);
    const CopyResult r = copioDDJJ(ctx.appDb, may, "1", true);
    ASSERT_FALSE(r.refusal) << r.refusal->text.toStdString();
    const DeclarationKey dest = key(2001, 5, 1, 0, kMensual, true);
    EXPECT_EQ(r.destino, dest);
    EXPECT_EQ(count("ddjj", dest), 1);
    EXPECT_EQ(count("retenciones", dest), 2);
    EXPECT_EQ(count("totalesRet", dest), 1);
    EXPECT_EQ(count("pagCuentas", dest), 1);
    EXPECT_EQ(count("liqImpuesto", dest), 0);
    EXPECT_EQ(count("liqImpuestoQ2", dest), 0);
    EXPECT_EQ(FormKit::SumMoney(ctx.appDb, "retenciones", "importe", condicionDDJJ(dest)), money("12.50"));
    // The copy starts as not generated although its origin is, in line with the liquidation
    // staying behind.
    EXPECT_EQ(FormKit::Lookup(ctx.appDb, "ddjj", "genero", condicionDDJJ(dest), true).toBool(), false);
    EXPECT_EQ(FormKit::Lookup(ctx.appDb, "ddjj", "genero", condicionDDJJ(may), false).toBool(), true);
    EXPECT_EQ(count("retenciones", may), 2);  // the origin keeps its rows

    // Exactly these five columns are expected, without regime or kind. Counts are compared first,
    // so an extra column would fail too; the order of the columns is not checked.
    const Record expected{{"cuit", kCuit}, {"año", 2001}, {"periodo", 5}, {"secuencia", 1}, {"quincena", 0}};
    ASSERT_EQ(r.sentenciaPos.count(), expected.count());
    for (int i = 0; i < expected.count(); ++i) EXPECT_EQ(r.sentenciaPos.value(expected.name(i)), expected.value(i));

    // Twice to the same sequence: the destination exists.
    const CopyResult again = copioDDJJ(ctx.appDb, may, "1", true);
    ASSERT_TRUE(again.refusal);
    EXPECT_EQ(again.refusal->text, DeclarationText::destinoExiste);
    // Still two rows, so the refused second copy did not add the detail again.
    EXPECT_EQ(count("retenciones", dest), 2);
}

TEST_F(Copy, ColumnsNamedWithAKeywordOrAQuoteTravelWithTheCopy)
{
    // The columns are added at run time, so the copy can only know them by reading the table's own
    // column list.
    ctx.appDb.Execute(R"(ALTER TABLE pagCuentas ADD COLUMN "order" TEXT)");
    // A doubled quote inside a quoted identifier stands for one quote, so the column is called
    // nota "x", y. Both the quotes and the comma would break a column list put together without
    // quoting.
    ctx.appDb.Execute(R"(ALTER TABLE pagCuentas ADD COLUMN "nota ""x"", y" TEXT)");
    fill(may);
    ctx.appDb.Execute(R"(UPDATE pagCuentas SET "order"='primero', "nota ""x"", y"='con "comillas"')");
    const CopyResult r = copioDDJJ(ctx.appDb, may, "2", true);
    ASSERT_FALSE(r.refusal) << r.refusal->text.toStdString();
    const Condition dest = condicionDDJJ(key(2001, 5, 2, 0, kMensual, true));
    // The alias gives the awkward column a plain name to read it by. The where clause follows the
    // table name directly, so it has to bring its own leading space.
    const Recordset rs = ctx.appDb.OpenRecordset(
        QStringLiteral(R"(SELECT "order", "nota ""x"", y" AS nota FROM pagCuentas%1)").arg(dest.whereClause()), dest.params);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0, "order").toString(), "primero");
    EXPECT_EQ(rs.value(0, "nota").toString(), "con \"comillas\"");
}

// Even the totals and payments stay behind, so the new declaration starts empty.
TEST_F(Copy, WithoutDetailCopiesOnlyTheDeclarationRow)
{
    fill(may);
    const CopyResult r = copioDDJJ(ctx.appDb, may, "15", false);
    ASSERT_FALSE(r.refusal);
    const DeclarationKey dest = key(2001, 5, 15, 0, kMensual, true);
    EXPECT_EQ(count("ddjj", dest), 1);
    for (const auto* t : {"retenciones", "totalesRet", "pagCuentas", "liqImpuesto", "liqImpuestoQ2"})
        EXPECT_EQ(count(t, dest), 0) << t;
    EXPECT_EQ(r.sentenciaPos.value("secuencia").toInt(), 15);
}

TEST_F(Copy, WithoutDetailAPerceptionDeclarationTakesNoPerceptionsNorTotals)
{
    const DeclarationKey per = key(2001, 5, 0, 0, kMensual, false);
    addDeclaration(per, false, true);
    // The kind in the key decides the table: this detail goes to percepciones, where the last
    // check finds it.
    addDetail(per, 1, QDate(2001, 5, 3), money("10.00"));
    addRow("totalesPer", per);
    addPayment(per, 1, money("5.00"));
    ASSERT_FALSE(copioDDJJ(ctx.appDb, per, "15", false).refusal);
    const DeclarationKey dest = key(2001, 5, 15, 0, kMensual, false);
    EXPECT_EQ(count("ddjj", dest), 1);
    for (const auto* t : {"percepciones", "totalesPer", "pagCuentas"}) EXPECT_EQ(count(t, dest), 0) << t;
    EXPECT_EQ(count("percepciones", per), 1);  // the origin keeps its rows
}

// Valid destinations run from 1 to 99. Sequence 0 is refused as well, as the next test shows.
TEST_F(Copy, DestinationSequenceEndsAt99)
{
    addDeclaration(may);
    const struct {
        const char* destino;
        bool copied;
    } cases[] = {{"1", true}, {"99", true}, {"100", false}, {"-1", false}};
    for (const auto& c : cases) {
        const CopyResult r = copioDDJJ(ctx.appDb, may, c.destino, false);
        EXPECT_EQ(!r.refusal.has_value(), c.copied) << c.destino;
        if (r.refusal) {
            EXPECT_EQ(r.refusal->text, DeclarationText::destinoFueraDeRango) << c.destino;
        }
    }
    EXPECT_EQ(count("ddjj", key(2001, 5, 99, 0, kMensual, true)), 1);
    // The origin plus the copies to 1 and 99.
    EXPECT_EQ(FormKit::Count(ctx.appDb, "ddjj", {}), 3);
}

TEST_F(Copy, SecondFortnightKeepsItsFortnightAndBadDestinationsAreRefused)
{
    const DeclarationKey q2 = key(2001, 5, 0, 2, kQuincenal, false);
    addDeclaration(q2, true);
    // A blank destination has its own message, separate from the one for a number out of range.
    CopyResult r = copioDDJJ(ctx.appDb, q2, "", true);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::faltaDestino);
    r = copioDDJJ(ctx.appDb, q2, "0", true);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::destinoFueraDeRango);
    // June was never stored, so the destination is fine but there is nothing to copy from.
    r = copioDDJJ(ctx.appDb, key(2001, 6, 0, 2, kQuincenal, false), "1", true);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::origenNoExiste);

    r = copioDDJJ(ctx.appDb, q2, "3", true);
    ASSERT_FALSE(r.refusal);
    EXPECT_EQ(r.sentenciaPos.value("quincena").toInt(), 2);
    EXPECT_EQ(count("ddjj", key(2001, 5, 3, 2, kQuincenal, false)), 1);
    // The cash basis travels with the copy, unlike genero, which is reset.
    EXPECT_TRUE(FormKit::Lookup(ctx.appDb, "ddjj", "percibido", condicionDDJJ(key(2001, 5, 3, 2, kQuincenal, false)), false).toBool());
}

TEST_F(Copy, WeekOf1999TravelsWithTheCopyAndTheCheckUsesIt)
{
    const DeclarationKey old = key(1999, 3, 0, 1, kMensual, true);
    // Written column by column because the week and its dates matter here. Year 1999 makes it a
    // weekly declaration, so a monthly regime may have fortnight 1.
    addRow("ddjj", old, {{"semana", 2}, {"desde", QDate(1999, 3, 8)}, {"hasta", QDate(1999, 3, 14)},
                         {"percibido", false}, {"genero", true}});
    const SemanaDDJJ s = semanaDe(ctx.appDb, old);
    EXPECT_TRUE(s.conSemana);
    EXPECT_EQ(s.semana, 2);

    ASSERT_FALSE(copioDDJJ(ctx.appDb, old, "1", true).refusal);
    const DeclarationKey dest = key(1999, 3, 1, 1, kMensual, true);
    // The origin has sequence 0, so this finds only the copy.
    const Recordset rs = ctx.appDb.OpenRecordset("SELECT * FROM ddjj WHERE secuencia=1");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0, "semana").toInt(), 2);
    EXPECT_EQ(rs.value(0, "desde").toDate(), QDate(1999, 3, 8));
    EXPECT_EQ(rs.value(0, "hasta").toDate(), QDate(1999, 3, 14));
    EXPECT_FALSE(rs.value(0, "genero").toBool());

    // The check finds the destination only with the same week and dates...
    EXPECT_EQ(chequeoDatos(ctx.appDb, old, "1")->text, DeclarationText::destinoExiste);
    // Holds a single column, so the update moves hasta from 14 to 13 March and leaves the rest of
    // the row alone.
    Record other;
    other.setValue("hasta", QDate(1999, 3, 13));
    ctx.appDb.Update("ddjj", other, condicionDDJJ(dest));
    // The dates now differ, so the check sees no clash. The stored key has no week or dates in it,
    // which is why the copy below is refused all the same.
    EXPECT_FALSE(chequeoDatos(ctx.appDb, old, "1"));
    // ...and the key still refuses a second declaration with that sequence.
    const CopyResult r = copioDDJJ(ctx.appDb, old, "1", true);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::destinoExiste);
}

TEST_F(Copy, FailureMidwayLeavesNothingBehind)
{
    // Has to come before the trigger, since fill() inserts into totalesRet itself.
    fill(may);
    // Tables are copied in name order: ddjj and pagCuentas go before totalesRet fails.
    ctx.appDb.Execute("CREATE TRIGGER stop BEFORE INSERT ON totalesRet BEGIN SELECT RAISE(ABORT, 'falla simulada'); END");
    const CopyResult r = copioDDJJ(ctx.appDb, may, "1", true);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->kind, MessageKind::Error);
    // The database's own text reaches the user as part of the error.
    EXPECT_TRUE(r.refusal->text.contains("falla simulada"));
    const DeclarationKey dest = key(2001, 5, 1, 0, kMensual, true);
    // The rows already written to ddjj and pagCuentas must be gone too, so the whole copy has to
    // be undone as one unit.
    for (const auto* t : {"ddjj", "pagCuentas", "percepciones", "retenciones", "totalesRet"})
        EXPECT_EQ(count(t, dest), 0) << t;
}

// The kind is part of what identifies a declaration, so the same period and sequence can exist
// once as retention and once as perception.
TEST_F(Copy, ARetentionDestinationDoesNotBlockThePerceptionCopy)
{
    const DeclarationKey per = key(2001, 5, 0, 0, kMensual, false);
    addDeclaration(per);
    addDeclaration(key(2001, 5, 1, 0, kMensual, true));
    EXPECT_FALSE(copioDDJJ(ctx.appDb, per, "1", true).refusal);
    EXPECT_EQ(count("ddjj", key(2001, 5, 1, 0, kMensual, false)), 1);
}
