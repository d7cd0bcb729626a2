// The work paper's liquidation formulas: both layouts, from the figures the
// liquidation windows show.

#include "liquidation/work_paper_figures.h"
#include "liquidation_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct LiqWorkPaper : ::testing::Test, LiquidationFixture {
    // Computes the figures from the stored rows and turns them into formula texts. It reads the
    // databases at each call, so rows have to be added before it.
    QStringList formulas(const DeclarationKey& k)
    {
        QStringList out;
        for (const auto& f : formulasPapelTrabajo(liquidacionDeclaracion(ctx.appDb, ctx.systemDb, k)))
            out << f.formula();
        return out;
    }
};

// With no liquidation stored the coefficient is 1, the dates are blank and nothing is added:
// 1.000,00 less the 100,00 compensation is 900,00, and less the 200,00 payment is 700,00, which
// goes unchanged to the total.
TEST_F(LiqWorkPaper, SingleLayoutBeforeAnyLiquidation)
{
    const auto k = key(2001, 3, 0, 0, kMensual, false);
    addDeclaration(k);
    addDetail(k, 1, QDate(2001, 3, 5), money("1000.00"));
    addRow("totalesPer", k, {{"compensacion", QVariant::fromValue(money("100.00"))}});
    addPayment(k, 1, money("200.00"));
    EXPECT_EQ(formulas(k), (QStringList{
                               "dat1= toText('Total de retenciones o percepciones: 900,00')",
                               "dat2= toText('Pagos a cuenta: 200,00')",
                               "dat3= toText('Saldo: 700,00')",
                               "dat4= toText('Fecha de vencimiento: ')",
                               "dat5= toText('Fecha de depósito: ')",
                               "dat6= toText('Coeficiente de interes: 1,00000000')",
                               "dat7= toText('Subtotal saldo mas intereses: 700,00')",
                               "dat8= toText('Interes por pago fuera de término: 0,00')",
                               "dat9= toText('% Recargo: 00')",
                               "dat10= toText('Monto recargo: 0,00')",
                               "dat11= toText('Total a depositar: 700,00')",
                           }));
}

TEST_F(LiqWorkPaper, FortnightLayoutKeepsItsCaptionsExactly)
{
    const auto k = key(2000, 6, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    // Day 10 falls in the first fortnight and day 20 in the second, so each amount feeds its own
    // half of the layout.
    addDetail(k, 1, QDate(2000, 6, 10), money("800.00"));
    addDetail(k, 2, QDate(2000, 6, 20), money("2400.00"));
    storeLiquidation(k, QDate(2000, 7, 10), QDate(2000, 7, 25),
                     {{"fchVencQ1", QDate(2000, 6, 15)}, {"fchDepQ1", QDate(2000, 7, 25)}});
    const QStringList f = formulas(k);
    // Stops here on a wrong count, since at() below needs the index to exist.
    ASSERT_EQ(f.size(), 21);
    EXPECT_EQ(f.at(0), "dat1= toText('Fecha de vencimiento quincena 1: 15/06/2000')");
    EXPECT_EQ(f.at(3), "dat4= toText('Coeficiente de interés quincena 1: 1,02883065')");
    EXPECT_EQ(f.at(6), "dat7= toText('% recargo quincena 1: 20')");
    // 800,00 at 1,02883065 is 823,06; its 20 % surcharge of 164,61 makes 987,67, cut to whole
    // tenths as 987,60.
    EXPECT_EQ(f.at(8), "dat9= toText('Total a depositar por dif. quincena 1: 987,60')");
    EXPECT_EQ(f.at(9), "dat10= toText('Total de retenciones o percepciones  quincena 2: 2.400,00')");
    EXPECT_EQ(f.at(15), "dat16= toText('Subtotal saldo  quincena 2: 2.423,20')");
    EXPECT_EQ(f.at(16), "dat17= toText('Interes  quincena 2: 23,20')");
    EXPECT_EQ(f.at(17), "dat18= toText('% Recargo quincena 2: 10')");
    // The second fortnight's 2.423,20 plus 10 %, 242,32, and the first's 987,60 give 3.653,12,
    // again cut to tenths.
    EXPECT_EQ(f.at(20), "dat21= toText('Total a depositar: 3.653,10')");
}

TEST_F(LiqWorkPaper, FirstFortnightCreditOfRetentionsPrintsNegative)
{
    // 300,00 retained on days 1-15 with 450,00 paid for them: d1 = -150,00 for
    // retentions, owing nothing; perceptions print 0,00.
    for (bool retencion : {true, false}) {
        // The two keys differ only in the last flag, which keeps the rows of both passes apart in
        // the one database.
        const auto k = key(2000, 6, 0, 2, kQuincenal, retencion);
        addDeclaration(k, true);
        addDetail(k, 1, QDate(2000, 6, 10), money("300.00"));
        // The payment for the first fortnight lives in a totals table of its own kind, one for
        // retentions and one for perceptions.
        addRow(retencion ? "totalesRet" : "totalesPer", k, {{"pagoQ1", QVariant::fromValue(money("450.00"))}});
        storeLiquidation(k, QDate(2000, 7, 10), QDate(2000, 7, 25),
                         {{"fchVencQ1", QDate(2000, 6, 15)}, {"fchDepQ1", QDate(2000, 7, 25)}});
        const QStringList f = formulas(k);
        ASSERT_EQ(f.size(), 21);
        EXPECT_EQ(f.at(2), retencion ? "dat3= toText('Diferencia quincena 1: -150,00')"
                                     : "dat3= toText('Diferencia quincena 1: 0,00')");
        EXPECT_EQ(f.at(4), "dat5= toText('Interés quincena 1: 0,00')");
        EXPECT_EQ(f.at(5), "dat6= toText('Subtotal dif. quincena 1: 0,00')");
        // A negative difference brings the percentage to 0 for retentions; perceptions, whose
        // difference is shown as 0,00, keep the 20. Either way there is nothing to deposit for
        // this fortnight.
        EXPECT_EQ(f.at(6), retencion ? "dat7= toText('% recargo quincena 1: 0')" : "dat7= toText('% recargo quincena 1: 20')");
        EXPECT_EQ(f.at(8), "dat9= toText('Total a depositar por dif. quincena 1: 0,00')");
    }
}

} // namespace
