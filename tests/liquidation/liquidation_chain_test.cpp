// The liquidation chain on plain values, and the surcharge and days rules.

#include "liquidation/liquidation_chain.h"
#include "liquidation_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// Checks the arithmetic from an unpaid balance to the amount to deposit, and the helpers for days,
// percentages and text widths around it. The chain tests fill a Liquidacion with balance,
// coefficient and surcharge, call liquidar, and read the results from the same object, with no
// database. The surcharge test alone uses the fixture, since the percentage comes from a table.
struct ChainCase {
    const char* saldo;
    std::optional<const char*> k;  // nullopt: no coefficient
    const char* recargo;
    // Expected results. recargoAplicado is separate from the input because liquidar may change the
    // percentage: a negative balance clears it, while a zero balance or a missing coefficient
    // keeps it.
    const char* subtotal, *interes, *recargoAplicado, *monto, *total;
    const char* why;
};

TEST(LiqChain, FromBalanceToTotalToDeposit)
{
    // Amounts are cut to one decimal at each step: 10000 × 1.0744731 = 10744.731 gives 10744.70,
    // 30 % of that is 3223.41 and gives 3223.40, and the sum is 13968.10. In the second row the
    // interest is 61.70, not the 61.64 left by taking 1234.56 from 1296.20.
    const ChainCase cases[] = {
        {"10000.00", "1.07447310", "30", "10744.70", "744.70", "30", "3223.40", "13968.10", "the worked example"},
        {"1234.56", "1.05", "0", "1296.20", "61.70", "0", "0.00", "1296.20", "1296.288 truncated"},
        {"0.10", "3", "0", "0.30", "0.20", "0", "0.00", "0.30", "0.1 × 3 is exactly 0.3"},
        {"1234.56", "1", "0", "1234.50", "0.00", "0", "0.00", "1234.50", "no interest on time"},
        {"-500.00", "1.5", "30", "0.00", "0.00", "0", "0.00", "0.00", "a negative balance owes nothing"},
        {"500.00", "-1", "30", "0.00", "0.00", "30", "0.00", "0.00", "a typed −1 is no coefficient"},
        {"500.00", std::nullopt, "10", "0.00", "0.00", "10", "0.00", "0.00", "no coefficient yet"},
        {"500.00", "0.5", "0", "250.00", "0.00", "0", "0.00", "250.00", "interest is never negative"},
        {"0.00", "1.2", "50", "0.00", "0.00", "50", "0.00", "0.00", "a fully paid fortnight"},
        {"9999999.99", "1", "0", "9999999.90", "0.00", "0", "0.00", "9999999.90", "the largest total shown"},
    };
    for (const auto& c : cases) {
        Liquidacion l;
        l.saldo = *Money::parsePlain(c.saldo);
        // Without a value the coefficient stays unset, which is a different input from the typed
        // −1 although both yield no subtotal.
        if (c.k) l.coeficiente = Coeficiente(fraction(*c.k));
        l.recargo = coef(c.recargo);
        liquidar(l);
        EXPECT_EQ(l.subtotal.toPlainString(), c.subtotal) << c.why;
        EXPECT_EQ(l.interes.toPlainString(), c.interes) << c.why;
        EXPECT_EQ(l.recargo, coef(c.recargoAplicado)) << c.why;
        EXPECT_EQ(l.montoRecargo.toPlainString(), c.monto) << c.why;
        EXPECT_EQ(l.aDepositar.toPlainString(), c.total) << c.why;
    }
}

TEST(LiqChain, AnUnroundedCoefficientIsUsedWhole)
{
    // 1 + 0.02 × 15 ÷ 31 = 1.0096774193…: 100000 × K = 100967.74…, not 100967.74 × …
    Liquidacion l;
    l.saldo = Money::fromInt(100000);
    l.coeficiente = Coeficiente(1 + mpq_class(2, 100) * 15 / 31);
    liquidar(l);
    EXPECT_EQ(l.subtotal.toPlainString(), "100967.70");
    // The text form rounds to eight decimals, 1.009677419… becoming 1,00967742.
    EXPECT_EQ(l.coeficiente->texto(), "1,00967742");
}

TEST(LiqChain, TotalsUpToTwelveCharactersAndTheDaysText)
{
    // The limit counts separators: 9.999.999,99 has exactly 12 characters and 10.000.000,00 has
    // 13.
    EXPECT_TRUE(cabeEnDoceCaracteres(*Money::parsePlain("9999999.99")));
    EXPECT_FALSE(cabeEnDoceCaracteres(*Money::parsePlain("10000000.00")));
    EXPECT_EQ(textoDias(0), "");
    EXPECT_EQ(textoDias(1), "1 día");
    EXPECT_EQ(textoDias(2), "2 días");
    EXPECT_EQ(textoDias(1234), "1.234 días");
    // 15 days left in June, 31 in July, 31 in August and 20 in September make 97. A deposit on or
    // before the due date, or a missing date, counts as 0 and never as a negative number.
    EXPECT_EQ(diasTranscurridos(QDate(2000, 6, 15), QDate(2000, 9, 20)), 97);
    EXPECT_EQ(diasTranscurridos(QDate(2000, 6, 15), QDate(2000, 6, 15)), 0);
    EXPECT_EQ(diasTranscurridos(QDate(2000, 6, 15), QDate(2000, 6, 1)), 0);
    EXPECT_EQ(diasTranscurridos(std::nullopt, QDate(2000, 6, 1)), 0);
    EXPECT_EQ(textoPorcentaje(coef("30")), "30");
    EXPECT_EQ(textoPorcentaje(coef("7.5")), "7,5");
}

struct LiqSurcharge : ::testing::Test, LiquidationFixture {};

TEST_F(LiqSurcharge, ByDaysLate)
{
    // The pairs sit on both sides of the band limits: 0 and 1, 30 and 31, 180 and 181. 5000 shows
    // that the last band has no upper end.
    const std::pair<int, const char*> cases[] = {{0, "0"},   {1, "10"},   {30, "10"}, {31, "20"},
                                                 {90, "20"}, {180, "30"}, {181, "50"}, {5000, "50"}};
    for (auto [days, percent] : cases) EXPECT_EQ(porcentajeRecargo(ctx.systemDb, days), coef(percent)) << days;
    // The row with hasta 0 is the open-ended band. Once it is gone, 181 days match no band and the
    // result is a zero surcharge.
    ctx.systemDb.Execute("DELETE FROM recargo WHERE hasta=0");
    EXPECT_EQ(porcentajeRecargo(ctx.systemDb, 181), Coefficient());
}

} // namespace
