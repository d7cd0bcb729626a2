#include "presentation/presentation_options.h"

#include <gtest/gtest.h>

using namespace kivar;

namespace {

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
    EXPECT_EQ(formularioDeOpcion(0), 5011);
    EXPECT_EQ(formularioDeOpcion(1), 5012);
    EXPECT_EQ(formularioDeOpcion(2), 5013);
}

TEST(PresentationOptions, TheAmountToDepositOfASecondFortnightIsItsFirstFortnights)
{
    TaxLiquidation x;
    x.d = Money::fromRaw(-500);
    x.w = Money::fromRaw(12340);
    x.t1 = Money::fromRaw(1000);
    const LiquidationSummary monthly = resumenLiquidacion({"", 2001, 5, 0, 0, 3, true}, x);
    EXPECT_EQ(monthly.saldo, x.d);
    EXPECT_EQ(monthly.depositar, x.w);
    EXPECT_FALSE(monthly.totalCero);
    EXPECT_EQ(resumenLiquidacion({"", 2001, 5, 0, 2, 7, true}, x).depositar, x.t1);
    x.w = {};
    EXPECT_TRUE(resumenLiquidacion({"", 2001, 5, 0, 2, 7, true}, x).totalCero);
}

} // namespace
