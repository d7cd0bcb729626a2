/*
 * Exercises the lookups behind choosing a regime: which regimes an agent is registered in for each
 * kind, and whether a regime already has deposits, interest or fines. The database tests insert
 * rows through the fixture and query them back from ctx.appDb, while the key test needs no
 * fixture, as it only converts between text and an id with a kind.
 */
#include "agent/agent_fixture.h"
#include "presentation/regime_chooser.h"

using namespace kivar;
using namespace kivar::test;

namespace {

using Regimes = QList<RegisteredRegime>;

struct RegimeChooser : AgentFixture {};

TEST_F(RegimeChooser, RegistrationsAreListedByKind)
{
    register_(3, true);
    register_(3, false);
    register_(2, false);
    register_(1, true, "20111111112");
    register_(2, true);  // a perception-only regime registered as retention does not show
    const Regimes ret = regimenesInscriptos(ctx.appDb, kAgent, true);
    const Regimes per = regimenesInscriptos(ctx.appDb, kAgent, false);
    EXPECT_EQ(ret, (Regimes{{3, "Régimen mixto"}}));
    // Regime 3 was registered before 2 yet is expected after it, and QList equality compares
    // positions, so the order of the result is checked too.
    EXPECT_EQ(per, (Regimes{{2, "Percepciones especiales"}, {3, "Régimen mixto"}}));
}

TEST_F(RegimeChooser, AnAgentOnlyInPerceptionOrInNoneHasNoRetentionRegimes)
{
    EXPECT_TRUE(regimenesInscriptos(ctx.appDb, kAgent, true).isEmpty());
    EXPECT_TRUE(regimenesInscriptos(ctx.appDb, kAgent, false).isEmpty());
    register_(4, false);
    EXPECT_TRUE(regimenesInscriptos(ctx.appDb, kAgent, true).isEmpty());
    EXPECT_EQ(regimenesInscriptos(ctx.appDb, kAgent, false), (Regimes{{4, "Percepciones bancarias"}}));
}

TEST_F(RegimeChooser, WorkMarksFollowTheRegimeAndForDepositsTheKind)
{
    addDeclaration(3, false);  // a perception declaration of regime 3
    RegimeWork ret = trabajoDelRegimen(ctx.appDb, kAgent, 3, true);
    RegimeWork per = trabajoDelRegimen(ctx.appDb, kAgent, 3, false);
    EXPECT_FALSE(ret.deposits);
    EXPECT_TRUE(per.deposits);
    EXPECT_EQ(imagenTrabajo(ret.deposits), "vacio");
    EXPECT_EQ(imagenTrabajo(per.deposits), "lleno");
    EXPECT_FALSE(ret.interest || ret.fines);

    // The row names no kind, so the interest mark is expected for retention although the only
    // declaration added above is a perception one.
    ctx.appDb.Insert("liqIntereses", {{"cuit", kAgent}, {"nroReg", 3}, {"año", 2001}, {"periodo", 5}, {"quincena", 0}});
    ctx.appDb.Insert("liqMulta", {{"cuit", "20111111112"}, {"nroReg", 3}, {"año", 2001}, {"mes", 5}, {"quincena", 0}});
    ret = trabajoDelRegimen(ctx.appDb, kAgent, 3, true);
    EXPECT_TRUE(ret.interest);
    EXPECT_FALSE(ret.fines);  // another agent's fine
    EXPECT_FALSE(trabajoDelRegimen(ctx.appDb, kAgent, 12, true).interest);
}

TEST(RegimeKeys, KeysCarryTheIdBetweenTheirFirstAndLastCharacter)
{
    EXPECT_EQ(claveRegimen(12, true), "c12r");
    EXPECT_EQ(claveRegimen(7, false), "c7p");
    EXPECT_EQ(idRegDeClave("c12r"), 12);
    EXPECT_EQ(idRegDeClave("c105p"), 105);
    // The middle of "main" is not a number and that of "cr" is empty; both give nullopt, not an id
    // of 0.
    EXPECT_EQ(idRegDeClave("main"), std::nullopt);
    EXPECT_EQ(idRegDeClave("cr"), std::nullopt);
    EXPECT_TRUE(claveEsRetencion("c12r"));
    EXPECT_FALSE(claveEsRetencion("c12p"));
}

} // namespace
