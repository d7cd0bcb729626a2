// The generation request of the liquidations kept per agent and regime.

#include "liquidation/regime_generation.h"
#include "liquidation/fine_liquidation.h"
#include "liquidation/interest_liquidation.h"
#include "liquidation/liquidation_texts.h"
#include "presentation/submission_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct RegimeGeneration : ::testing::Test, SubmissionFixture {
    RegimeGeneration() { ctx.formNumber.reset(); }
    // The request of `form` for regime kMensual put in the run context as a starter puts it; the refusal otherwise.
    std::optional<Refusal> request(FormNumber form)
    {
        const auto s = solicitudRegimen(ctx.appDb, ctx.systemDb, ctx.agentCuit, form, kMensual);
        if (const auto* r = std::get_if<Refusal>(&s)) return *r;
        ponerSolicitud(ctx, std::get<SolicitudGeneracion>(s));
        return std::nullopt;
    }
};

TEST_F(RegimeGeneration, SetsTheRequestOfEachForm)
{
    storeInterest("10.56", "2.30");
    storeFine("1234.50");
    ASSERT_EQ(request(FormNumber::InterestAndSurcharge), std::nullopt);
    EXPECT_EQ(ctx.formNumber, FormNumber::InterestAndSurcharge);
    EXPECT_EQ(ctx.conceptCode, "5011");
    EXPECT_EQ(ctx.liqNroReg, kMensual);
    EXPECT_EQ(ctx.fileStem, "genTmpAR");
    // The number the printed form 5014 carries: the verification routine (CRC-16, polynomial 0x1021 from
    // 0xFFFF) over "003050001091200" (the CUIT), "000000000001280" (10,5 + 2,3), "000000000501400" (the
    // form) and "000004200103000" (month 04, year 2001, regime 03, fortnight 0).
    EXPECT_EQ(ctx.verificationNumber, 21912);

    ASSERT_EQ(request(FormNumber::Fine), std::nullopt);
    EXPECT_EQ(ctx.formNumber, FormNumber::Fine);
    EXPECT_EQ(ctx.conceptCode, "5013");
    // The same over the CUIT, "000000000123450", "000000000501500" and "032002032000100" (month 03, year
    // 2002, regime 03, kind 2, fortnight 0001).
    EXPECT_EQ(ctx.verificationNumber, 17192);
}

TEST_F(RegimeGeneration, RefusesWhatTheWindowsNeverGenerateAndLeavesTheRequest)
{
    const auto refused = [&](FormNumber form) {
        ctx.formNumber = FormNumber::PresentationWithoutDeposit;
        const auto r = request(form);
        EXPECT_EQ(ctx.formNumber, FormNumber::PresentationWithoutDeposit) << "the request changed";
        return r ? r->text : QString();
    };
    EXPECT_EQ(refused(FormNumber::InterestAndSurcharge), InteresText::sinLiquidacion);
    EXPECT_EQ(refused(FormNumber::Fine), MultaText::sinMulta);
    storeInterest("0", "0");
    EXPECT_EQ(refused(FormNumber::InterestAndSurcharge), GeneracionText::interesEnCero.arg(kMensual));
    storeFine("0");
    EXPECT_EQ(refused(FormNumber::Fine), GeneracionText::multaEnCero.arg(kMensual));
    // 999.999,9 + 0,1 = 1.000.000,00: twelve characters, stored but never generated.
    storeInterest("999999.99", "0.10");
    EXPECT_EQ(refused(FormNumber::InterestAndSurcharge), LiquidationText::largoTotal);
    storeInterest("999999.89", "0.10");  // 999.999,90: eleven characters
    EXPECT_EQ(request(FormNumber::InterestAndSurcharge), std::nullopt);
}

} // namespace
