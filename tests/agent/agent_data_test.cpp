/*
 * Checks the functions that read, validate and store an agent's regimes and signer, on the
 * databases AgentFixture builds anew for a test. The usual path is to seed rows with register_ or
 * a first save, call the function, then read the tables back through registrations() or
 * cargarFirmante(). A refusal is told by a returned message and success by an empty optional, so
 * the tests compare both the answer and the rows left behind. Triggers that raise an error stand
 * in for a failing database, to show that a half-done save is rolled back.
 */
#include "agent/agent_data.h"
#include "agent/agent_fixture.h"
#include "agent/document_type.h"

using namespace kivar;
using namespace kivar::test;

namespace {

using Regs = QList<QPair<int, bool>>;

struct AgentData : AgentFixture {};

// Regimes 3 and 12 carry both flags in the fixture, so they appear in both lists: 1, 3, 12 for
// retentions and 2, 3, 4, 5, 6, 12 for perceptions.
TEST_F(AgentData, RegimeListsHoldEachKindInIdOrderAndMixedRegimesInBoth)
{
    const QList<RegimeItem> ret = regimeList(ctx.appDb, true);
    const QList<RegimeItem> per = regimeList(ctx.appDb, false);
    EXPECT_EQ(ret, (QList<RegimeItem>{{1, "Retenciones generales"}, {3, "Régimen mixto"}, {12, "Retenciones de escribanos"}}));
    ASSERT_EQ(per.size(), 6);
    EXPECT_EQ(per.at(1), (RegimeItem{3, "Régimen mixto"}));
    // Rows 3 and 4 have to be regimes 5 and 6, because reglaDevengadoPercibido goes by row and not
    // by regime number.
    EXPECT_EQ(per.at(3).idReg, 5);
    EXPECT_EQ(per.at(4).idReg, 6);
}

// A save replaces the whole set: regime 4 goes, and regime 3, given in both lists, becomes two
// rows that differ in retencion. The second agent's row shows that the replacement is bound to one
// cuit.
TEST_F(AgentData, StoringRegimesReplacesTheAgentsRowsOnly)
{
    register_(4, false);
    register_(1, true, "20111111112");
    EXPECT_EQ(guardarRegimenes(ctx.appDb, kAgent, {1, 3}, {3, 5}), std::nullopt);
    EXPECT_EQ(registrations(), (Regs{{1, true}, {3, true}, {3, false}, {5, false}}));
    EXPECT_EQ(registrations("20111111112"), (Regs{{1, true}}));
    EXPECT_EQ(registeredRegimes(ctx.appDb, kAgent, true), (QList<int>{1, 3}));
    EXPECT_EQ(registeredRegimes(ctx.appDb, kAgent, false), (QList<int>{3, 5}));
}

// Two empty lists are an error and not a request to clear the agent, so the refusal has to come
// with the old rows still in place.
TEST_F(AgentData, NoRegimeAtAllIsRefusedAndKeepsTheStoredRows)
{
    register_(1, true);
    register_(4, false);
    EXPECT_EQ(guardarRegimenes(ctx.appDb, kAgent, {}, {}), AgentText::noRegime);
    EXPECT_EQ(registrations(), (Regs{{1, true}, {4, false}}));
}

TEST_F(AgentData, AFailingInsertLeavesTheRegistrationsAsTheyWere)
{
    register_(1, true);
    register_(4, false);
    // The trigger fires for regime 5 alone, so the other inserts of this save can succeed.
    // Whatever was deleted or inserted by the time it fires has to be undone.
    ctx.appDb.Execute("CREATE TRIGGER boom BEFORE INSERT ON regsInscripto WHEN NEW.idReg=5 "
                      "BEGIN SELECT RAISE(ABORT, 'falla simulada'); END");
    const std::optional<QString> msg = guardarRegimenes(ctx.appDb, kAgent, {3}, {2, 5});
    ASSERT_TRUE(msg);
    // The answer joins a fixed opening with the database's own error text, which is the string
    // given to RAISE.
    EXPECT_EQ(*msg, AgentText::regimesNotStored + "falla simulada");
    EXPECT_EQ(registrations(), (Regs{{1, true}, {4, false}}));
}

TEST(AgentRules, AccrualAndCashRuleLooksAtPositionsThreeAndFour)
{
    // A list holds one flag for each row of the perception list, counted from zero. The rule
    // refuses when rows 3 and 4 are both checked, whatever the others are; row 3 with row 5, or
    // row 2 with row 4, passes.
    struct Case {
        QList<bool> checked;
        bool refused;
    };
    const QList<Case> cases = {
        {{false, false, false, true, true, false}, true},
        {{true, true, true, true, true}, true},
        {{false, false, false, true, false, true}, false},
        {{false, false, true, false, true}, false},
        {{false, false, false, true}, false},  // a list too short to hold both
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reglaDevengadoPercibido(c.checked).has_value(), c.refused) << c.checked.size();
    EXPECT_EQ(reglaDevengadoPercibido({false, false, false, true, true}), AgentText::bothBases);
}

// Here regimes come as numbers and not as checked rows. Number 2 is no retention and 1 no
// perception, so those are refused by name; 5 and 6 are both valid perceptions but sit at rows 3
// and 4, which brings in the accrual and cash rule.
TEST_F(AgentData, RegimesChosenByNumberMustBelongToTheirListAndKeepTheRule)
{
    EXPECT_EQ(verificarRegimenes(ctx.appDb, {1, 12}, {2, 3}), std::nullopt);
    EXPECT_EQ(verificarRegimenes(ctx.appDb, {2}, {}), QString("El régimen 2 no es un régimen de retención."));
    EXPECT_EQ(verificarRegimenes(ctx.appDb, {}, {1}), QString("El régimen 1 no es un régimen de percepción."));
    EXPECT_EQ(verificarRegimenes(ctx.appDb, {}, {5, 6}), AgentText::bothBases);
}

// The second save leaves nroDoc out, so it shows two things at once: the existing row is updated
// instead of a second one being added, and a column missing from the record keeps its value.
TEST_F(AgentData, SignerIsAddedThenUpdatedInItsOneRow)
{
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent), std::nullopt);
    guardarFirmante(ctx.appDb, kAgent,
                    {{"nomApe", "Ana Pérez"}, {"caracterDe", "Presidente"}, {"tipoDoc", kTipoDni}, {"nroDoc", "12345678"}});
    guardarFirmante(ctx.appDb, kAgent, {{"nomApe", "Juan Gómez"}, {"caracterDe", "Apoderado"}, {"tipoDoc", kTipoDni}});
    const std::optional<Record> row = cargarFirmante(ctx.appDb, kAgent);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("nomApe").toString(), "Juan Gómez");
    EXPECT_EQ(row->value("caracterDe").toString(), "Apoderado");
    EXPECT_EQ(row->value("nroDoc").toString(), "12345678");  // not given: kept
    EXPECT_EQ(ctx.appDb.OpenRecordset("SELECT count(*) AS n FROM datosEmpresa").value(0, "n").toInt(), 1);
}

TEST_F(AgentData, DocumentNumbersAreCheckedByTheirType)
{
    // Both types are rows of the fixture, so these optionals hold a value; type 99 below has no
    // row and gives none.
    const TipoDocumento cuit = *leerTipoDocumento(ctx.systemDb, kTipoCuit);
    const TipoDocumento dni = *leerTipoDocumento(ctx.systemDb, kTipoDni);
    EXPECT_TRUE(cuit.controlCUIT);
    EXPECT_FALSE(cuit.kinds.nacPJ);
    EXPECT_EQ(leerTipoDocumento(ctx.systemDb, 99), std::nullopt);
    struct Case {
        const TipoDocumento* type;
        QString number;
        bool ok;
    };
    // The check digit of 20-12345678-6 follows from the weighted sum of the first ten digits, 148:
    // 148 mod 11 is 5, and 11 - 5 is 6, so a final 7 fails. The number 30500010912 has a right
    // check digit and fails on its kind alone. For the DNI type the limits are eight characters
    // and digits only.
    const QList<Case> cases = {
        {&cuit, "20123456786", true},   {&cuit, "20-12345678-6", true}, {&cuit, "20123456787", false},
        {&cuit, "30500010912", false},  // a company where only persons are accepted
        {&dni, "12345678", true},       {&dni, "123456789", false},     {&dni, "1234567A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!validarNroDoc(*c.type, c.number).has_value(), c.ok) << c.number.toStdString();
    // The largest number with that many digits, 10^8 - 1; with no digits, 10^0 - 1 is 0.
    EXPECT_EQ(nroMaximo(8), 99999999);
    EXPECT_EQ(nroMaximo(0), 0);
}

TEST_F(AgentData, SignerIsRefusedWhole_OrStoredAsItsEntriesKeepIt)
{
    // The base record is valid but untidy, with spaces around the name and dashes in the number,
    // so that storing it also shows the clean-up.
    const Record signer{{"nomApe", " Ana Pérez "}, {"caracterDe", "Presidente"}, {"tipoDoc", kTipoCuit},
                        {"nroDoc", "20-12345678-6"}};
    // Works on a copy, so a refused case differs from the valid record in one field and the
    // refusal can be blamed on that field.
    const auto with = [&](const char* field, const QVariant& value) {
        Record r = signer;
        r.setValue(field, value);
        return r;
    };
    // The field is the name of the form's entry at fault, not the column: a bad nroDoc is reported
    // as txtNroDoc.
    const struct {
        Record values;
        QString field;
    } refused[] = {
        {with("nomApe", QString(25, 'x')), "txtNombre"},     // one past the stored width of 24
        {with("nomApe", "  "), "txtNombre"},
        {with("caracterDe", QString(16, 'x')), "txtCaracter"},
        {with("tipoDoc", 99), "cboTipoDoc"},
        {with("nroDoc", "20123456787"), "txtNroDoc"},          // wrong check digit
        {with("nroDoc", ""), "txtNroDoc"},
    };
    for (const auto& r : refused) {
        // With false and two empty lists the regimes stay out of the save; otherwise the empty
        // lists would be refused first.
        const auto refusal = guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, false, {}, {}, r.values);
        ASSERT_TRUE(refusal) << r.field.toStdString();
        EXPECT_EQ(refusal->kind, MessageKind::Warning);
        EXPECT_EQ(refusal->field, r.field);
    }
    // Checked after the whole loop: no refused case may have left a row.
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent), std::nullopt);

    // The widest accepted values; a CUIT kept as its digits, a D.N.I. with its zero.
    EXPECT_EQ(guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, false, {}, {},
                                 with("nomApe", QString(24, QChar(0xF1)))),
              std::nullopt);
    // Twenty-four such letters take 48 bytes in UTF-8, so the width is counted in characters.
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nomApe").toString(), QString(24, QChar(0xF1)));
    EXPECT_EQ(guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, false, {}, {}, signer), std::nullopt);
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nroDoc").toString(), "20123456786");
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nomApe").toString(), "Ana Pérez");
    // The type changes together with the number, since the leading zero has a meaning only if the
    // number is kept as text.
    Record dni = with("tipoDoc", kTipoDni);
    dni.setValue("nroDoc", "01234567");
    EXPECT_EQ(guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, false, {}, {}, dni), std::nullopt);
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nroDoc").toString(), "01234567");
}

} // namespace

namespace {

TEST_F(AgentData, AcceptStoresRegimesAndSignerTogetherOrNeither)
{
    register_(1, true);
    const Record signer{{"nomApe", "Ana Pérez"}, {"caracterDe", "Presidente"}, {"tipoDoc", kTipoDni}, {"nroDoc", "1"}};
    // Breaks the signer's half of the save. The new regimes 3 and 4 must then be rolled back too,
    // leaving regime 1 as before.
    ctx.appDb.Execute("CREATE TRIGGER boom BEFORE INSERT ON datosEmpresa "
                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    EXPECT_EQ(guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, true, {3}, {4}, signer),
              (Refusal{MessageKind::Error, "disco lleno"}));
    EXPECT_EQ(registrations(), (Regs{{1, true}}));
    // The trigger is still in place, yet the answer is the missing regime: that refusal comes
    // before the signer is inserted.
    EXPECT_EQ(guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, true, {}, {}, signer),
              (Refusal{MessageKind::Message, AgentText::noRegime}));

    ctx.appDb.Execute("DROP TRIGGER boom");
    EXPECT_EQ(guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, false, {}, {}, signer), std::nullopt);  // regimes untouched
    EXPECT_EQ(registrations(), (Regs{{1, true}}));
    EXPECT_EQ(guardarDatosAgente(ctx.appDb, ctx.systemDb, kAgent, true, {3}, {4}, signer), std::nullopt);
    EXPECT_EQ(registrations(), (Regs{{3, true}, {4, false}}));
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nomApe").toString(), "Ana Pérez");
}

} // namespace
