/*
 * Checks how a liquidation decides which of three presentation forms can be requested. One test
 * feeds a balance, a year and a nothing-to-deposit flag to the option rules, compares the enabled
 * set and the preselected index, then maps the indexes to form numbers. The other checks the
 * summary taken from a liquidation.
 */
#include "presentation/presentation_options.h"

#include <gtest/gtest.h>

using namespace kivar;

namespace {

// A negative balance or nothing to deposit leaves only option 1, in 1999 as in 2001; the year
// decides when neither holds. So -0.01 in 1999 gives option 1, while 1.00 in 1999 gives option 2.
TEST(PresentationOptions, TheBalanceTheYearAndANothingToDepositChooseTheForms)
{
    using E = std::array<bool, 3>;
    const struct {
        const char* what;
        int saldoCents, año;
        bool totalCero;
        E enabled;
        int selected;
    } cases[] = {
        {"negative balance", -1, 2001, false, {false, true, false}, 1},
        {"negative balance before 2000", -1, 1999, false, {false, true, false}, 1},
        {"2000 on", 0, 2000, false, {true, true, true}, 0},
        {"before 2000", 100, 1999, false, {false, false, true}, 2},
        {"nothing to deposit", 100, 2001, true, {false, true, false}, 1},
        {"nothing to deposit before 2000", 100, 1999, true, {false, true, false}, 1},
    };
    for (const auto& c : cases) {
        const PresentationOptions o = opcionesPresentacion(Money::fromRaw(c.saldoCents), c.año, c.totalCero);
        EXPECT_EQ(o.enabled, c.enabled) << c.what;
        EXPECT_EQ(o.selected, c.selected) << c.what;
    }
    EXPECT_EQ(formularioDeOpcion(0), FormNumber::PresentationAndDeposit);
    EXPECT_EQ(formularioDeOpcion(1), FormNumber::PresentationWithoutDeposit);
    EXPECT_EQ(formularioDeOpcion(2), FormNumber::DepositOnly);
}

TEST(PresentationOptions, TheAmountToDepositOfASecondFortnightIsItsFirstFortnights)
{
    LiquidacionDeclaracion liq;
    liq.liquidacion.saldo = Money::fromRaw(-500);
    liq.totalADepositar = Money::fromRaw(12340);
    const LiquidationSummary monthly = resumenLiquidacion(liq);
    EXPECT_EQ(monthly.saldo, Money::fromRaw(-500));
    EXPECT_EQ(monthly.depositar, Money::fromRaw(12340));
    EXPECT_FALSE(monthly.totalCero);
    Liquidacion q1;
    q1.aDepositar = Money::fromRaw(1000);
    liq.primeraQuincena = q1;
    EXPECT_EQ(resumenLiquidacion(liq).depositar, Money::fromRaw(1000));
    // The flag follows the declaration's total: the first fortnight's amount is still 10.00 here,
    // yet the flag turns true.
    liq.totalADepositar = {};
    EXPECT_TRUE(resumenLiquidacion(liq).totalCero);
}

} // namespace
