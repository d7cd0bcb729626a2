/*
 * Checks the declaration tree without its window: which nodes a declaration has, which picture
 * they show, what deleting a branch or a declaration removes, and which form a node opens. The
 * tests write rows through the fixture, call the free functions on ctx.appDb and then count what
 * is left or inspect the returned AperturaNodo. That result carries either a refusal with its text
 * and kind, or a form name with arguments whose type depends on the node. Failures in the middle
 * of a delete are provoked with database triggers.
 */
#include "detail/detail_forms.h"
#include "liquidation/liquidation_forms.h"
#include "declarations/declaration_tree.h"
#include "declarations/declaration_fixture.h"
#include "declarations/declaration_store.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct Tree : ::testing::Test, DeclarationFixture {};

QStringList keysOf(const QList<NodoArbol>& nodes)
{
    QStringList out;
    for (const auto& n : nodes) out << n.key;
    return out;
}

} // namespace

// The first half needs no rows, since the node list follows from year, kind and fortnight alone.
// From 2001 the first fortnight has no detail node, while 1999 leaves just the liquidation node.
TEST_F(Tree, NodesFollowYearKindAndFortnight)
{
    EXPECT_EQ(keysOf(nodosDDJJ(2001, false, 1)), QStringList({"pagCuentas", "liqImpP2"}));
    EXPECT_EQ(keysOf(nodosDDJJ(2001, false, 2)), QStringList({"per", "pagCuentas", "liqImpP2"}));
    EXPECT_EQ(keysOf(nodosDDJJ(2001, true, 0)), QStringList({"ret", "pagCuentas", "liqImpR2"}));
    EXPECT_EQ(keysOf(nodosDDJJ(1999, true, 2)), QStringList({"liqImpR1"}));
    EXPECT_EQ(nodosDDJJ(1999, false, 0).first().text, QStringLiteral("Liquidación de percepciones a depositar"));

    const DeclarationKey q2 = key(2001, 5, 0, 2, kQuincenal, false);
    addDeclaration(q2, true);
    // The declaration row by itself does not fill the node: the picture turns to "lleno" once a
    // detail row with the same key exists.
    EXPECT_EQ(imagenNodo(ctx.appDb, "per", q2), "vacio");
    addDetail(q2, 1, QDate(2001, 5, 20), money("10.00"));
    addRow("liqImpuesto", q2);  // not the second fortnight's table
    EXPECT_EQ(imagenNodo(ctx.appDb, "per", q2), "lleno");
    EXPECT_EQ(imagenNodo(ctx.appDb, "liqImpP2", q2), "vacio");
    addRow("liqImpuestoQ2", q2);
    EXPECT_EQ(imagenNodo(ctx.appDb, "liqImpP2", q2), "lleno");
    // The root has no full or empty state of its own, so its picture name is empty.
    EXPECT_EQ(imagenNodo(ctx.appDb, "main", q2), "");
}

TEST_F(Tree, DeletingTheRootEmptiesEveryPartButKeepsTheDeclaration)
{
    const DeclarationKey d = key(2001, 5, 0, 0, kMensual, false);
    // Differs from d in the sequence alone, so a delete that left the sequence out of its
    // condition would empty this declaration too.
    const DeclarationKey other = key(2001, 5, 1, 0, kMensual, false);
    for (const auto& k : {d, other}) {
        addDeclaration(k);
        addDetail(k, 1, QDate(2001, 5, 3), money("10.00"));
        addRow("totalesPer", k, {{"compensacion", QVariant::fromValue(money("1.00"))}});
        addPayment(k, 1, money("5.00"));
        addRow("liqImpuesto", k);
    }
    // Not a declaration table: it carries only part of the key.
    ctx.appDb.Insert("liqIntereses", {{"cuit", kCuit}, {"nroReg", kMensual}, {"año", 2001}, {"periodo", 5}, {"quincena", 0}});

    // hojasDeRama turns the root into the leaves that this declaration has, and eliminoRama
    // empties the tables behind them. The ddjj row belongs to no leaf and therefore stays.
    eliminoRama(ctx.appDb, d, hojasDeRama("main", d));
    for (const auto* t : {"percepciones", "totalesPer", "pagCuentas", "liqImpuesto"}) {
        EXPECT_EQ(count(t, d), 0) << t;
        EXPECT_EQ(count(t, other), 1) << t;
    }
    EXPECT_EQ(count("ddjj", d), 1);
    // An empty condition counts the whole table, which suits a table without the full key.
    EXPECT_EQ(FormKit::Count(ctx.appDb, "liqIntereses", {}), 1);

    // A single leaf, with its key in any case.
    eliminoRama(ctx.appDb, other, {"PAGCUENTAS"});
    EXPECT_EQ(count("pagCuentas", other), 0);
    EXPECT_EQ(count("percepciones", other), 1);
}

TEST_F(Tree, BranchDeleteIsWholeOrNothing)
{
    const DeclarationKey d = key(2001, 5, 0, 0, kMensual, true);
    addDeclaration(d);
    addDetail(d, 1, QDate(2001, 5, 3), money("10.00"));
    addRow("totalesRet", d);
    // The leaf "ret" covers two tables and the trigger makes one of them fail. RAISE(ABORT) undoes
    // just the failing statement, so if retenciones was emptied first, its row comes back only
    // through a rollback of the whole branch.
    ctx.appDb.Execute("CREATE TRIGGER stop BEFORE DELETE ON totalesRet BEGIN SELECT RAISE(ABORT, 'falla'); END");
    EXPECT_THROW(eliminoRama(ctx.appDb, d, {"ret"}), DbError);
    EXPECT_EQ(count("retenciones", d), 1);
    EXPECT_EQ(count("totalesRet", d), 1);
}

TEST_F(Tree, DeletingADeclarationLeavesOtherRegimesAndIsWholeOrNothing)
{
    const DeclarationKey mine = key(2001, 5, 0, 0, kMensual, true);
    // Same year, period, sequence, fortnight and kind as mine; the regime number is the sole
    // difference.
    const DeclarationKey otherRegime = key(2001, 5, 0, 0, kQuincenal, true);
    for (const auto& k : {mine, otherRegime}) {
        addDeclaration(k);
        addDetail(k, 1, QDate(2001, 5, 3), money("10.00"));
        addPayment(k, 1, money("5.00"));
    }
    ctx.appDb.Execute("CREATE TRIGGER stop BEFORE DELETE ON retenciones BEGIN SELECT RAISE(ABORT, 'falla'); END");
    EXPECT_THROW(eliminarDDJJ(ctx.appDb, mine), DbError);
    EXPECT_EQ(count("ddjj", mine), 1);
    EXPECT_EQ(count("pagCuentas", mine), 1);
    // The second attempt runs on the same connection, so it also shows that the failed one left
    // nothing behind that blocks a new delete.
    ctx.appDb.Execute("DROP TRIGGER stop");

    eliminarDDJJ(ctx.appDb, mine);
    for (const auto* t : {"ddjj", "retenciones", "pagCuentas"}) {
        EXPECT_EQ(count(t, mine), 0) << t;
        EXPECT_EQ(count(t, otherRegime), 1) << t;
    }
}

TEST_F(Tree, LiquidationGuard)
{
    struct Case {
        const char* name;
        bool retencion;
        int quincena;
        QList<QPair<int, const char*>> detail;  // day, amount
        const char* compensacion;               // perceptions only; null for none
        const char* pagos;
        QString refusal;                        // empty: the liquidation opens
        MessageKind kind;
    };
    // Perceptions count less their compensation: 100.00 less 30.00 is 70.00, so payments of 80.00
    // are refused and payments of 70.00 pass, equality being enough. In the second fortnight the
    // 100.00 of day 15 does not count, which leaves 5.00 against 10.00 and a refusal. In the last
    // case 20.00 plus 5.00 less 15.00 just covers the 10.00 paid.
    const QList<Case> cases = {
        {"per monthly, payments above perceptions less compensation", false, 0, {{3, "100.00"}}, "30.00", "80.00",
         DeclarationText::pagosMayoresPercepciones, MessageKind::Error},
        {"per monthly, payments equal to the net", false, 0, {{3, "100.00"}}, "30.00", "70.00", {}, {}},
        {"per negative with payments", false, 0, {{3, "-10.00"}}, nullptr, "0.01",
         DeclarationText::percepcionesNegativas, MessageKind::Message},
        {"per negative without payments", false, 0, {{3, "-10.00"}}, nullptr, "0.00", {}, {}},
        {"ret negative passes", true, 0, {{3, "-50.00"}}, nullptr, "10.00", {}, {}},
        {"ret payments above retentions", true, 0, {{3, "5.00"}}, nullptr, "10.00",
         DeclarationText::pagosMayoresRetenciones, MessageKind::Error},
        {"first fortnight always opens", true, 1, {{3, "5.00"}}, nullptr, "10.00", {}, {}},
        {"second fortnight counts from day 16", true, 2, {{15, "100.00"}, {16, "5.00"}}, nullptr, "10.00",
         DeclarationText::pagosMayoresRetenciones, MessageKind::Error},
        {"second fortnight, day 16 on covers", false, 2, {{2, "1.00"}, {16, "20.00"}, {31, "5.00"}}, "15.00", "10.00", {}, {}},
    };
    int seq = 0;
    for (const auto& c : cases) {
        // The running sequence, 0 to 8, gives each case a declaration of its own, so the amounts
        // of earlier cases do not add to later ones. The regime is the same throughout; it is
        // quincena 0 that makes a case monthly.
        const DeclarationKey d = key(2001, 5, seq++, c.quincena, kQuincenal, c.retencion);
        addDeclaration(d, true);
        int n = 0;
        for (const auto& [day, amount] : c.detail) addDetail(d, ++n, QDate(2001, 5, day), money(amount));
        if (c.compensacion) addRow("totalesPer", d, {{"compensacion", QVariant::fromValue(money(c.compensacion))}});
        addPayment(d, seq, money(c.pagos));
        const AperturaNodo a = abroNodo(ctx.appDb, c.retencion ? "liqImpR2" : "liqImpP2", {}, d);
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(a.refusal) << c.name;
            EXPECT_FALSE(a.form.isEmpty()) << c.name;
        } else {
            // Fatal, because the next lines dereference the refusal.
            ASSERT_TRUE(a.refusal) << c.name;
            EXPECT_EQ(a.refusal->text, c.refusal) << c.name;
            EXPECT_EQ(a.refusal->kind, c.kind) << c.name;
            EXPECT_TRUE(a.form.isEmpty()) << c.name;
        }
    }
}

TEST_F(Tree, NodesOpenTheirFormsWithTheirTitles)
{
    const QString c = kCuit;
    struct Case {
        QString node, text;
        DeclarationKey d;
        QString form, title;
        int tipoLiq;
    };
    // The node text is left empty, so these titles come from the node and the key. The spaces are
    // part of the expected text and differ between the two kinds. The last case has fortnight 1
    // but tipoLiq 3 rather than 1: for 1999 the year decides before the fortnight does.
    const QList<Case> cases = {
        {"liqImpP2", {}, key(2001, 5, 0, 0, kMensual, false), "frmLiqImpQ1",
         "Liquidación final mensuales    C.U.I.T. " + c + QString(12, ' ') + "5-2001", 2},
        {"liqImpR2", {}, key(2001, 5, 0, 0, kMensual, true), "frmLiqImpQ1",
         "Liquidación final mensuales     C.U.I.T. " + c + QString(11, ' ') + "5-2001", 2},
        {"liqImpP2", {}, key(2001, 5, 0, 2, kQuincenal, false), "frmLiqImpQ2", "Liquidación final    C.U.I.T. " + c, 2},
        {"liqImpR2", {}, key(2001, 5, 0, 2, kQuincenal, true), "frmLiqImpQ2", "Liquidación final     C.U.I.T. " + c, 2},
        {"liqImpP2", {}, key(2001, 5, 0, 1, kQuincenal, false), "frmLiqImpQ1",
         "Liquidación final para primera quincena    C.U.I.T. " + c, 1},
        {"liqImpR2", {}, key(2001, 5, 0, 1, kQuincenal, true), "frmLiqImpQ1",
         "Liquidación final para primera quincena     C.U.I.T. " + c, 1},
        {"liqImpR1", {}, key(1999, 11, 0, 1, kMensual, true), "frmLiqImpQ1",
         "Liquidación final           C.U.I.T. " + c + QString(31, ' ') + "11-1999", 3},
    };
    for (const auto& k : cases) {
        const AperturaNodo a = abroNodo(ctx.appDb, k.node, k.text, k.d);
        EXPECT_EQ(a.form, k.form) << k.title.toStdString();
        // The cast throws if the node returned arguments of another type, which would fail the
        // test here.
        const auto& args = std::any_cast<const FinalLiquidationArgs&>(a.args);
        EXPECT_EQ(args.titulo, k.title);
        EXPECT_EQ(args.tipoLiq, k.tipoLiq) << k.title.toStdString();
    }

    AperturaNodo a = abroNodo(ctx.appDb, "ret", "Detalle de retenciones efectuadas", key(2001, 5, 0, 0, kMensual, true));
    EXPECT_EQ(a.form, "frmRet");
    // Captures a by reference, so after each new abroNodo the same call reads the latest
    // arguments.
    const auto detail = [&] { return std::any_cast<DetailFormArgs>(a.args); };
    EXPECT_EQ(detail().titulo, "Detalle de retenciones efectuadas   C.U.I.T. " + c + "   5-2001");
    EXPECT_TRUE(detail().esMensual);
    EXPECT_TRUE(detail().permitoEditar);
    a = abroNodo(ctx.appDb, "per", "Detalle de percepciones efectuadas", key(2001, 5, 0, 2, kQuincenal, false));
    EXPECT_EQ(a.form, "frmPer");
    EXPECT_EQ(detail().titulo, "Detalle de percepciones efectuadas    C.U.I.T. " + c + "   5-2001");
    EXPECT_FALSE(detail().esMensual);
    a = abroNodo(ctx.appDb, "pagCuentas", "Pagos a cuenta", key(2001, 5, 0, 2, kQuincenal, false));
    EXPECT_EQ(a.form, "frmPCuentas");
    EXPECT_EQ(detail().titulo, "Pagos a cuenta     C.U.I.T. " + c);
    a = abroNodo(ctx.appDb, "otro", "Otro", key(2001, 5, 0, 2, kQuincenal, false));
    // An unknown node key is answered with a refusal, not with an exception or an empty result.
    ASSERT_TRUE(a.refusal);
    EXPECT_EQ(a.refusal->text, DeclarationText::noImplementada);
}
