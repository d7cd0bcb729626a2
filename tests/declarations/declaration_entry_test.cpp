/*
 * Checks how new declarations are validated and stored, and how stored ones are listed. Entries go
 * to agregoDDJJ as the text a user would type, and the result is either a refusal, with its text,
 * kind and field, or the key and basis that were stored. The year decides which rules apply: weeks
 * and dates before 2000, months or fortnights from 2000 on, depending on the regime. The listing
 * tests then read the same table through consultoDDJJ, with its formatted columns and sort orders.
 */
#include "declarations/declaration_entry.h"
#include "declarations/declaration_list.h"
#include "declarations/declaration_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct Entry : ::testing::Test, DeclarationFixture {
    // Leaves the week and both dates unset, so a test for a year before 2000 has to fill them in
    // itself.
    NewDeclaration entry(int nroReg, const QString& año, const QString& mes, const QString& secuencia,
                         const QString& quincena = {}, bool retencion = true)
    {
        NewDeclaration d;
        d.cuit = kCuit;
        d.nroReg = nroReg;
        d.retencion = retencion;
        d.año = año;
        d.mes = mes;
        d.secuencia = secuencia;
        d.quincena = quincena;
        return d;
    }
    // Sorting by rowid gives the rows in the order they were added, so index 0 is the first
    // declaration a test stored.
    Recordset stored() { return ctx.appDb.OpenRecordset("SELECT * FROM ddjj ORDER BY rowid"); }
};

} // namespace

TEST_F(Entry, WeekBefore2000NeedsBothDatesButWeekZeroNeedsNone)
{
    // The same entry is completed step by step, so each refusal names the next thing that is
    // missing: first desde, then hasta.
    NewDeclaration d = entry(kMensual, "1999", "5", "0", "2");
    d.semana = "2";
    AddResult r = agregoDDJJ(ctx.appDb, d);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::fechaDesde);
    EXPECT_EQ(r.refusal->kind, MessageKind::Message);
    // The refusal names the input it belongs to, so a form can lead the user back to it.
    EXPECT_EQ(r.refusal->field, "fchDesde");

    d.desde = QDate(1999, 5, 9);
    r = agregoDDJJ(ctx.appDb, d);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::fechaHasta);

    d.hasta = QDate(1999, 5, 15);
    r = agregoDDJJ(ctx.appDb, d);
    ASSERT_FALSE(r.refusal) << r.refusal->text.toStdString();
    const Recordset rs = stored();
    EXPECT_EQ(rs.value(0, "semana").toInt(), 2);
    // Before 2000 even a monthly regime keeps the fortnight that was chosen.
    EXPECT_EQ(rs.value(0, "quincena").toInt(), 2);
    EXPECT_EQ(rs.value(0, "desde").toDate(), QDate(1999, 5, 9));
    EXPECT_FALSE(rs.value(0, "percibido").toBool());  // a monthly regime is on accrual basis

    // Week 0 is a choice of its own that covers no particular days, so no dates are asked for.
    NewDeclaration zero = entry(kMensual, "1999", "6", "0", "0");
    zero.semana = "0";
    r = agregoDDJJ(ctx.appDb, zero);
    EXPECT_FALSE(r.refusal);
    // Before 2000 the week itself must be chosen.
    NewDeclaration none = entry(kMensual, "1999", "7", "0", "0");
    // Differs from the entry above only in leaving the week blank, which is not the same as week
    // 0.
    r = agregoDDJJ(ctx.appDb, none);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::faltaSemana);
}

TEST_F(Entry, FortnightAndBasisFollowTheRegime)
{
    // A monthly regime from 2000 on ignores a fortnight choice.
    AddResult r = agregoDDJJ(ctx.appDb, entry(kMensual, "2001", "5", "0", "2"));
    ASSERT_FALSE(r.refusal);
    EXPECT_EQ(r.key.quincena, 0);
    EXPECT_FALSE(r.percibido);

    r = agregoDDJJ(ctx.appDb, entry(kQuincenal, "2001", "5", "0", "2"));
    ASSERT_FALSE(r.refusal);
    EXPECT_EQ(r.key.quincena, 2);
    // The basis is not entered but derived from the regime: fortnightly means cash basis, monthly
    // means accrual.
    EXPECT_TRUE(r.percibido);

    // A regime that is not in Regimenes is taken as cash basis.
    r = agregoDDJJ(ctx.appDb, entry(99, "2001", "5", "0"));
    ASSERT_FALSE(r.refusal);
    EXPECT_TRUE(r.percibido);
    // With no fortnight given and no regime row to ask for one, 0 is stored.
    EXPECT_EQ(r.key.quincena, 0);

    const Recordset rs = stored();
    ASSERT_EQ(rs.recordCount(), 3);
    // The rows must match what the results reported, including the fortnight that was typed as 2
    // and dropped to 0.
    EXPECT_EQ(rs.value(0, "quincena").toInt(), 0);
    EXPECT_FALSE(rs.value(0, "percibido").toBool());
    EXPECT_EQ(rs.value(1, "quincena").toInt(), 2);
    EXPECT_TRUE(rs.value(1, "percibido").toBool());
    EXPECT_FALSE(rs.value(1, "genero").toBool());

    // A fortnightly regime needs its fortnight, and 0 is not one from 2000 on.
    r = agregoDDJJ(ctx.appDb, entry(kQuincenal, "2001", "6", "0"));
    // A blank fortnight is missing and a 0 is invalid, so the two are refused separately.
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->field, "cboQuincena");
    r = agregoDDJJ(ctx.appDb, entry(kQuincenal, "2001", "6", "0", "0"));
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::quincenaInvalida);
}

// The year 2000 divides weekly declarations from monthly and fortnightly ones.
TEST_F(Entry, TheYear2000BoundaryOfThePeriodRule)
{
    // The second argument says whether the regime is fortnightly. It makes no difference before
    // 2000, when every regime is weekly.
    EXPECT_EQ(periodKind(1999, false), PeriodKind::Weekly);
    EXPECT_EQ(periodKind(1999, true), PeriodKind::Weekly);
    EXPECT_EQ(periodKind(2000, false), PeriodKind::Monthly);
    EXPECT_EQ(periodKind(2000, true), PeriodKind::Fortnightly);
    // Fortnight 0 is offered for weekly declarations only, and a monthly regime from 2000 on
    // offers no choice at all.
    EXPECT_EQ(quincenasOfrecidas(1999, false), QStringList({"2", "1", "0"}));
    EXPECT_EQ(quincenasOfrecidas(2000, true), QStringList({"2", "1"}));
    EXPECT_EQ(quincenasOfrecidas(2000, false), QStringList());

    // Fortnight 0 of a fortnightly regime: a weekly declaration in 1999, refused from 2000.
    const auto weekly = [&](int nroReg, const QString& quincena) {
        NewDeclaration d = entry(nroReg, "1999", "12", "0", quincena);
        // Week 0 avoids the need for dates, so only the fortnight decides the outcome.
        d.semana = "0";
        return agregoDDJJ(ctx.appDb, d);
    };
    EXPECT_FALSE(weekly(kQuincenal, "0").refusal);
    const AddResult r = agregoDDJJ(ctx.appDb, entry(kQuincenal, "2000", "1", "0", "0"));
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text, DeclarationText::quincenaInvalida);
    // A monthly regime keeps fortnight 1 in 1999 and drops it from 2000.
    EXPECT_EQ(weekly(kMensual, "1").key.quincena, 1);
    EXPECT_EQ(agregoDDJJ(ctx.appDb, entry(kMensual, "2000", "1", "0", "1")).key.quincena, 0);

    // The list shows the fortnight of a weekly declaration, not of a monthly one.
    const Recordset rs = consultoDDJJ(ctx.appDb, kCuit, kMensual, true, ordenInicial());
    QStringList shown;
    for (int i = 0; i < rs.recordCount(); ++i)
        shown << rs.value(i, "año").toString() + ":" + rs.value(i, "formatoQuincena").toString();
    // Sorted here so that the comparison does not depend on the order of the list. A monthly
    // declaration shows a space as its fortnight, hence "2000: ".
    shown.sort();
    EXPECT_EQ(shown, QStringList({"1999:1", "2000: "}));
}

TEST_F(Entry, ChecksComeInOrderAndDuplicateIsRefused)
{
    struct Case {
        const char* año; const char* mes; const char* secuencia;
        QString text;
    };
    // Each row has one wrong field, so its text can be traced to a single check. Blank, not a
    // number and out of range are told apart for the month: "" is missing, "ab" is bad data, and 0
    // and 13 are outside 1 to 12.
    const Case cases[] = {
        {"", "5", "0", DeclarationText::faltaAño},
        {"2001", "", "0", DeclarationText::faltaMes},
        {"2001", "5", "", DeclarationText::faltaSecuencia},
        {"2001", "13", "0", DeclarationText::mesNumero},
        {"2001", "0", "0", DeclarationText::mesNumero},
        {"2001", "ab", "0", DeclarationText::mesDato},
        {"1991", "5", "0", DeclarationText::añoFueraDeRango},
        {"2001", "5", "100", DeclarationText::secuenciaFueraDeRango},
        {"2001", "5", "-1", DeclarationText::secuenciaFueraDeRango},
    };
    for (const auto& c : cases) {
        // The blank fortnight does no harm, since a monthly regime from 2000 on does not use one.
        const AddResult r = agregoDDJJ(ctx.appDb, entry(kMensual, c.año, c.mes, c.secuencia));
        ASSERT_TRUE(r.refusal) << c.año << "/" << c.mes;
        EXPECT_EQ(r.refusal->text, c.text) << c.año << "/" << c.mes;
    }
    // None of the refused entries may have left a row.
    EXPECT_EQ(stored().recordCount(), 0);

    EXPECT_EQ(agregoDDJJ(ctx.appDb, entry(kMensual, "2001", "11", "99")).key.secuencia, 99);  // the last sequence
    ASSERT_FALSE(agregoDDJJ(ctx.appDb, entry(kMensual, "2001", "12", "15")).refusal);
    const AddResult again = agregoDDJJ(ctx.appDb, entry(kMensual, "2001", "12", "15"));
    ASSERT_TRUE(again.refusal);
    // A duplicate is a warning, while a missing entry such as the start date above is a plain
    // message.
    EXPECT_EQ(again.refusal->kind, MessageKind::Warning);
    EXPECT_EQ(again.refusal->text, DeclarationText::yaExiste);
    // The same period as a perception declaration is another declaration.
    EXPECT_FALSE(agregoDDJJ(ctx.appDb, entry(kMensual, "2001", "12", "15", {}, false)).refusal);
    // November with sequence 99, and December with sequence 15 once for each kind.
    EXPECT_EQ(stored().recordCount(), 3);
}

TEST_F(Entry, ListShowsFormatsAndSortsByTheClickedColumn)
{
    // Added out of date order, so the sorting checks below cannot pass by chance. The last two
    // rows belong to another regime or kind and must not show up in the monthly retention list.
    addDeclaration(key(2001, 5, 0, 0, kMensual, true), false, true);
    addDeclaration(key(2001, 3, 1, 0, kMensual, true));
    addDeclaration(key(1999, 7, 0, 1, kMensual, true));
    addDeclaration(key(2002, 1, 0, 2, kQuincenal, true), true);
    addDeclaration(key(2002, 1, 0, 0, kMensual, false));  // another kind

    Recordset rs = consultoDDJJ(ctx.appDb, kCuit, kMensual, true, ordenInicial());
    // The initial order runs from oldest to newest: 1999/7, 2001/3, 2001/5.
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.value(0, "año").toInt(), 1999);
    EXPECT_EQ(rs.value(0, "formatoQuincena").toString(), "1");
    EXPECT_EQ(rs.value(1, "periodo").toInt(), 3);
    // Fortnight 0 of a monthly declaration is shown as a space, while the 1 of the 1999 row is
    // shown as it is.
    EXPECT_EQ(rs.value(1, "formatoQuincena").toString(), " ");
    EXPECT_EQ(rs.value(2, "formatoGenero").toString(), "Si");
    EXPECT_EQ(rs.value(1, "formatoGenero").toString(), "No");

    rs = consultoDDJJ(ctx.appDb, kCuit, kQuincenal, true, ordenInicial());
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0, "formatoQuincena").toString(), "2");

    // The clicked column goes first with its direction, 1 for ascending and -1 for descending. The
    // remaining ones follow in the fixed order año, periodo, secuencia, genero.
    EXPECT_EQ(ordenPorColumna(1, 1), "año ASC,periodo,secuencia,genero");
    EXPECT_EQ(ordenPorColumna(2, -1), "periodo DESC,año,secuencia,genero");
    EXPECT_EQ(ordenPorColumna(3, 1), "secuencia ASC,año,periodo,genero");
    EXPECT_EQ(ordenPorColumna(5, -1), "genero DESC,año,periodo,secuencia");
    // Column 4 has no sort order, so the result is empty and must be tested before it is used.
    EXPECT_FALSE(ordenPorColumna(4, 1));

    // Only the year is reversed. Within 2001 the period still ascends, so March comes before May
    // and 1999 is last.
    rs = consultoDDJJ(ctx.appDb, kCuit, kMensual, true, *ordenPorColumna(1, -1));
    EXPECT_EQ(rs.value(0, "año").toInt(), 2001);
    EXPECT_EQ(rs.value(0, "periodo").toInt(), 3);
    EXPECT_EQ(rs.value(2, "año").toInt(), 1999);
    // The order becomes part of the SQL text and cannot be bound as a parameter, so a text that is
    // not a known order has to throw before it reaches the database.
    EXPECT_THROW(consultoDDJJ(ctx.appDb, kCuit, kMensual, true, "año; DROP TABLE ddjj"), Error);
}
