// The generation request of the liquidations kept per agent and regime.

#include "liquidation/liquidation_texts.h"
#include "presentation/regime_generation.h"
#include "presentation/submission_fixture.h"
#include "liquidation/fine_liquidation.h"
#include "liquidation/interest_liquidation.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct RegimeGeneration : ::testing::Test, SubmissionFixture {
    // Replaces the form number the submission fixture sets, so the 5014 expected later can only
    // come from the call under test.
    RegimeGeneration() { ctx.formNumber = 0; }
};

TEST_F(RegimeGeneration, SetsTheRequestOfEachForm)
{
    storeInterest("10.56", "2.30");
    storeFine("1234.50");
    // No value means the request was accepted. The assertion ends the test otherwise, since the
    // checks after it read fields a refusal leaves alone.
    ASSERT_EQ(prepararGeneracionRegimen(ctx, 5014, kMensual), std::nullopt);
    EXPECT_EQ(ctx.formNumber, 5014);
    EXPECT_EQ(ctx.conceptCode, "5011");
    EXPECT_EQ(ctx.liqNroReg, kMensual);
    EXPECT_EQ(ctx.fileStem, "genTmpAR");
    // The number the printed form 5014 carries: of the total 12,80.
    EXPECT_EQ(ctx.verificationNumber, verificadorLiqInteres(kCuit, kMensual, *leerLiqInteres(ctx.appDb, kCuit, kMensual)));

    ASSERT_EQ(prepararGeneracionRegimen(ctx, 5015, kMensual), std::nullopt);
    EXPECT_EQ(ctx.formNumber, 5015);
    EXPECT_EQ(ctx.conceptCode, "5013");
    EXPECT_EQ(ctx.verificationNumber, verificadorMulta(kCuit, kMensual, *leerMulta(ctx.appDb, kCuit, kMensual)));
}

TEST_F(RegimeGeneration, RefusesWhatTheWindowsNeverGenerateAndLeavesTheRequest)
{
    // Returns the refusal text, or an empty string if the call was accepted. The form is set to 4
    // before each call, so a refusal that had already written 5014 or 5015 would show.
    const auto refused = [&](int form) {
        ctx.formNumber = 4;
        const auto r = prepararGeneracionRegimen(ctx, form, kMensual);
        EXPECT_EQ(ctx.formNumber, 4) << "the request changed";
        return r ? r->text : QString();
    };
    // These two need empty tables, so they run before the first store; a stored zero gets a
    // different text.
    EXPECT_EQ(refused(5014), InteresText::sinLiquidacion);
    EXPECT_EQ(refused(5015), MultaText::sinMulta);
    storeInterest("0", "0");
    EXPECT_EQ(refused(5014), GeneracionText::interesEnCero.arg(kMensual));
    storeFine("0");
    EXPECT_EQ(refused(5015), GeneracionText::multaEnCero.arg(kMensual));
    // 999.999,9 + 0,1 = 1.000.000,00: twelve characters, stored but never generated.
    storeInterest("999999.99", "0.10");
    EXPECT_EQ(refused(5014), LiquidationText::largoTotal);
    // Each amount is cut to one decimal before adding: 999.999,8 + 0,1 = 999.999,9, just within
    // the length.
    storeInterest("999999.89", "0.10");  // 999.999,90: eleven characters
    EXPECT_EQ(prepararGeneracionRegimen(ctx, 5014, kMensual), std::nullopt);
}

} // namespace
