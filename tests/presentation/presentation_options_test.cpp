/*
 * Checks which of the three forms a declaration may be filed with and which one is preselected,
 * then how a liquidation is judged to leave nothing to deposit. The first test passes that
 * judgement and the year in by hand; the second builds liquidations in memory and compares the tax
 * of both fortnights, the judgement itself and the copy of it in the summary. The last one follows
 * the deposit amount in the summary. No database is opened, so the amounts need not agree with one
 * another as stored rows would.
 */
#include "presentation/presentation_options.h"
#include "presentation/submission_figures.h"

#include <gtest/gtest.h>

using namespace kivar;

namespace {

// Raw units are hundredths: `cents(12340)` is 123,40.
Money cents(qint64 c) { return Money::fromRaw(c); }

TEST(PresentationOptions, NothingToDepositAndTheYearChooseTheForms)
{
    using E = std::array<bool, 3>;
    // `enabled` and `selected` use the same option positions, 0 to 2, which `formularioDeOpcion`
    // turns into forms below.
    const struct {
        const char* what;
        bool nada;
        int año;
        E enabled;
        int selected;
    } cases[] = {
        {"2000 on", false, 2000, {true, true, true}, 0},
        {"before 2000", false, 1999, {false, false, true}, 2},
        {"nothing to deposit", true, 2000, {false, true, false}, 1},
        {"nothing to deposit before 2000", true, 1999, {false, true, false}, 1},
    };
    for (const auto& c : cases) {
        const PresentationOptions o = opcionesPresentacion(c.nada, c.año);
        EXPECT_EQ(o.enabled, c.enabled) << c.what;
        EXPECT_EQ(o.selected, c.selected) << c.what;
    }
    EXPECT_EQ(formularioDeOpcion(0), FormNumber::PresentationAndDeposit);
    EXPECT_EQ(formularioDeOpcion(1), FormNumber::PresentationWithoutDeposit);
    EXPECT_EQ(formularioDeOpcion(2), FormNumber::DepositOnly);
}

TEST(PresentationOptions, NothingToDepositFollowsTheTotalOfBothFortnightsAndTheTaxOfTheFirstRecord98)
{
    // A1 and TD1 of the first fortnight (none for other declarations), D and
    // TD of the (second-fortnight) liquidation.
    const struct {
        const char* what;
        // Set both or neither: the loop reads `td1` whenever `a1` has a value.
        std::optional<qint64> a1, td1;
        qint64 d, td;
        qint64 impuesto;  // trunc₁(A1 + D)
        // In these cases true when the total to deposit is 0 or the tax of both fortnights is
        // below 0. A tax of 0,0 with 1,00 still owed is false.
        bool nada;
    } cases[] = {
        {"monthly, something to deposit", {}, {}, 100000, 110000, 100000, false},
        {"monthly, a total of 0,10 is something", {}, {}, 10, 10, 10, false},
        {"monthly, a negative balance deposits nothing", {}, {}, -1, 0, 0, true},
        {"monthly, a typed coefficient of -1 leaves 0 to deposit", {}, {}, 100000, 0, 100000, true},
        // a second-fortnight credit note does not cancel what the first fortnight owes
        {"first fortnight owed, second a credit", 100000, 299580, -10000, 0, 90000, false},
        {"the credit above the first fortnight", 5000, 5100, -10000, 0, -5000, true},
        // trunc₁ towards zero: -0,05 is 0,0, -0,10 is below 0
        {"A1 + D of -0,05", 5, 0, -10, 0, 0, true},
        {"A1 + D of -0,05, something owed", 105, 100, -110, 0, 0, false},
        {"A1 + D of -0,10", 110, 110, -120, 0, -10, true},
        // a retention credit of the first fortnight lowers the tax of both
        {"a retention credit below the second fortnight", -15000, 0, 100000, 111050, 85000, false},
        {"a retention credit above the second fortnight", -50000, 0, 20000, 22000, -30000, true},
        {"both fortnights 0", 0, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiquidacionDeclaracion liq;
        liq.liquidacion.saldo = cents(c.d);
        liq.liquidacion.aDepositar = cents(c.td);
        liq.totalADepositar = cents(c.td);
        if (c.a1) {
            Liquidacion q1;
            q1.saldo = cents(*c.a1);
            q1.aDepositar = cents(*c.td1);
            liq.primeraQuincena = q1;
            // Replaces the monthly total: 2.995,80 + 0 stays owed although the second fortnight is
            // a credit.
            liq.totalADepositar = cents(*c.td1 + c.td);
        }
        EXPECT_EQ(impuestoAmbasQuincenas(liq), cents(c.impuesto));
        EXPECT_EQ(nadaADepositar(liq), c.nada);
        EXPECT_EQ(resumenLiquidacion(liq).nadaADepositar, c.nada);
    }
}

TEST(PresentationOptions, TheAmountToDepositOfASecondFortnightIsItsFirstFortnights)
{
    LiquidacionDeclaracion liq;
    liq.liquidacion.saldo = cents(-500);
    liq.totalADepositar = cents(12340);
    const LiquidationSummary monthly = resumenLiquidacion(liq);
    EXPECT_EQ(monthly.depositar, cents(12340));
    Liquidacion q1;
    q1.aDepositar = cents(1000);
    liq.primeraQuincena = q1;
    // The total is still 123,40, but the presence of a first fortnight switches the summary to
    // that fortnight's own 10,00.
    EXPECT_EQ(resumenLiquidacion(liq).depositar, cents(1000));
}

} // namespace
