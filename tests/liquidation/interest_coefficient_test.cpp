// The interest coefficient and the due date lookup against reference rows
// whose figures are worked out by hand.

#include "liquidation/coefficient_display.h"
#include "liquidation/interest_coefficient.h"
#include "liquidation_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct Coef : ::testing::Test, LiquidationFixture {
    // The coefficient, expecting the function to succeed.
    Coeficiente of(const QDate& v, const QDate& d)
    {
        Coeficiente k(mpq_class(99));
        EXPECT_TRUE(coeficienteInteres(ctx.systemDb, v, d, k, true, &notifier)) << v.toString().toStdString();
        return k;
    }
};

mpq_class q(long num, long den) { mpq_class r(num, den); r.canonicalize(); return r; }

TEST_F(Coef, WorkedExamplesAndEveryBranch)
{
    consolidated("100395", "2.5");
    consolidated("020577", "76.97074390");
    struct Case {
        QDate v, d;
        mpq_class expected;
        const char* why;
    };
    const Case cases[] = {
        // H = 1.0125, T = 1.02, M = 1.0404: 1.0744731 rounded to 8 decimals
        {QDate(2000, 6, 15), QDate(2000, 9, 20), fraction("1.07447310"), "the general case"},
        // same month: 1 + 0.02 × 15 ÷ 31, not rounded
        {QDate(2000, 7, 10), QDate(2000, 7, 25), 1 + q(2, 100) * 15 / 31, "same month"},
        // the same month a year later is no same-month deposit: H = 1 + 0.02 × 21 ÷ 31; T = 1 (July 2001
        // at 0); M = 1.02 (August) × 1.03 (September), October 2000 to June 2001 at 0
        // = 1.06483393548… rounded to 8 decimals
        {QDate(2000, 7, 10), QDate(2001, 7, 25), fraction("1.06483394"), "same month, a later year"},
        {QDate(2000, 7, 10), QDate(2000, 7, 10), mpq_class(1), "deposit on the due date"},
        {QDate(2000, 7, 10), QDate(2000, 7, 9), mpq_class(1), "deposit before the due date"},
        // due on the last day: H = 1; T = 1 + 0.02 × 1 ÷ 31 (deposit on the 1st); M = 1
        {QDate(2000, 6, 30), QDate(2000, 7, 1), fraction("1.00064516"), "the next month's first day"},
        // M covers June (n = 1 from July back), July and August: 1.025 × 1.02 × 1.02
        {QDate(1995, 3, 10), QDate(2000, 9, 20), fraction("2.71934550"), "consolidated head"},
        {QDate(1977, 5, 1), QDate(2000, 9, 20), mpq_class(-1), "before 02/05/1977: typed"},
        // 02/05/1977 is the first consolidated date: Indice × T × M
        {QDate(1977, 5, 2), QDate(2000, 9, 20), fraction("83.72401842"), "the first consolidated date"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(of(c.v, c.d).valor(), c.expected) << c.why;
    EXPECT_EQ(of(QDate(2000, 6, 15), QDate(2000, 9, 20)).texto(), "1,07447310");
    EXPECT_TRUE(notifier.log.isEmpty());
}

TEST_F(Coef, OldDueDateWithoutConsolidatedRowFailsWithOne)
{
    Coeficiente k(mpq_class(7));
    EXPECT_FALSE(coeficienteInteres(ctx.systemDb, QDate(1997, 4, 30), QDate(2000, 9, 20), k, true, &notifier));
    EXPECT_EQ(k.valor(), 1);
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log.first().text, kVencimientoNoValido);
    // silent when asked to be
    EXPECT_FALSE(coeficienteInteres(ctx.systemDb, QDate(1997, 4, 30), QDate(2000, 9, 20), k, false, &notifier));
    EXPECT_EQ(notifier.log.size(), 1);
    // 01/05/1997 is the first due date of the rate table: no consolidated row needed
    rate(QDate(1997, 5, 1), QDate(1997, 5, 31), "3");
    EXPECT_EQ(of(QDate(1997, 5, 1), QDate(1997, 5, 31)).valor(), 1 + q(3, 100) * 30 / 31);
}

TEST_F(Coef, AMonthWithoutARateIsRefusedAndNamedANullRateCountsZero)
{
    ctx.systemDb.Execute("DELETE FROM Interes WHERE fechaIni>'2000-09-01'");
    const QString sinOctubre = "No hay tasa de interés para 10/2000 en los datos de referencia de la instalación. "
                               "Actualícelos con kivar-batch referencia-importar CARPETA.";
    // October 2000 has no row: as the deposit month, or the due month, the
    // coefficient is refused (its result untouched) and the month named
    for (const auto& [v, d] : {std::pair{QDate(2000, 9, 20), QDate(2000, 10, 1)}, {QDate(2000, 10, 31), QDate(2000, 11, 2)},
                               {QDate(2000, 10, 2), QDate(2000, 10, 3)}}) {
        Coeficiente k(mpq_class(7));
        QString falta;
        EXPECT_FALSE(coeficienteInteres(ctx.systemDb, v, d, k, false, &notifier, &falta)) << v.toString().toStdString();
        EXPECT_EQ(k.valor(), 7);
        EXPECT_EQ(falta, sinOctubre);
    }
    EXPECT_TRUE(notifier.log.isEmpty());
    Coeficiente k;
    EXPECT_FALSE(coeficienteInteres(ctx.systemDb, QDate(2000, 9, 20), QDate(2000, 10, 1), k, true, &notifier));
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log.first().text, sinOctubre);
    // the ends of the table: the oldest row's first day and the newest row's last day have a rate, the days beside them none
    EXPECT_THROW(tasaMensual(ctx.systemDb, QDate(2000, 5, 31)), FaltaTasa);
    EXPECT_EQ(tasaMensual(ctx.systemDb, QDate(2000, 6, 1)), q(25, 1000));
    EXPECT_EQ(tasaMensual(ctx.systemDb, QDate(2000, 9, 30)), q(3, 100));
    EXPECT_THROW(tasaMensual(ctx.systemDb, QDate(2000, 10, 1)), FaltaTasa);

    // November's rate is null: it counts 0, as the deposit month or in between
    rate(QDate(2000, 10, 1), QDate(2000, 10, 31), "1");
    rate(QDate(2000, 11, 1), QDate(2000, 11, 30), nullptr);
    EXPECT_EQ(of(QDate(2000, 10, 31), QDate(2000, 11, 15)).valor(), 1);
    // two rows starting in December: December is compounded once, at the newer rate
    rate(QDate(2000, 12, 1), QDate(2000, 12, 31), "4");
    rate(QDate(2000, 12, 10), QDate(2000, 12, 31), "1");
    // H = 1 (last day); T = 1 + 0.04 × 15 ÷ 31 (the row covering 01/12); M = 1.01 (October) × 1 (November)
    EXPECT_EQ(of(QDate(2000, 9, 30), QDate(2000, 12, 15)).valor(), fraction("1.02954839"));
    EXPECT_EQ(interesCompuesto(ctx.systemDb, QDate(2000, 11, 15), QDate(2001, 1, 5)), q(101, 100));
    // a row starting in the deposit month adds nothing to the middle factor
    EXPECT_EQ(interesCompuesto(ctx.systemDb, QDate(2000, 7, 15), QDate(2000, 9, 20)), q(102, 100));
    EXPECT_EQ(interesCompuesto(ctx.systemDb, QDate(2000, 7, 15), QDate(2000, 8, 20)), 1);
}

TEST_F(Coef, HalvesAtTheEighthDecimalGoAwayFromZero)
{
    // M = 1 + 0.0000005 % = 1.000000005 exactly; a double holds 1.00000000499999…
    rate(QDate(2001, 7, 1), QDate(2001, 7, 31), "0.0000005");
    EXPECT_EQ(of(QDate(2001, 6, 30), QDate(2001, 8, 1)).redondeado(), coef("1.00000001"));
    EXPECT_EQ(of(QDate(2001, 6, 30), QDate(2001, 8, 1)).texto(), "1,00000001");
}

TEST_F(Coef, DueDateLookupMatchesAllFiveConditions)
{
    dueDate(kMensual, false, 2001, 5, 0, QDate(2001, 6, 15));
    dueDate(kMensual, true, 2001, 5, 0, QDate(2001, 6, 20));
    EXPECT_EQ(buscarVencimiento(ctx.systemDb, kMensual, false, 2001, 5, 0), QDate(2001, 6, 15));
    EXPECT_EQ(buscarVencimiento(ctx.systemDb, kMensual, true, 2001, 5, 0), QDate(2001, 6, 20));
    EXPECT_FALSE(buscarVencimiento(ctx.systemDb, kMensual, false, 2001, 5, 1));
    EXPECT_FALSE(buscarVencimiento(ctx.systemDb, kQuincenal, false, 2001, 5, 0));
    EXPECT_FALSE(buscarVencimiento(ctx.systemDb, kMensual, false, 2001, 6, 0));
}

TEST_F(Coef, RefreshShowsLabelEntryOrNothing)
{
    using V = VistaCoeficiente::Valor;
    const auto general = refrescarCoeficiente(ctx.systemDb, QDate(2000, 6, 15), QDate(2000, 9, 20), false);
    EXPECT_TRUE(general.cambia && general.etiquetaVisible && general.leyendaHabilitada && !general.entradaVisible);
    EXPECT_EQ(general.valor, V::Poner);
    EXPECT_EQ(general.coeficiente.valor(), fraction("1.07447310"));

    const auto typed = refrescarCoeficiente(ctx.systemDb, QDate(1977, 5, 1), QDate(2000, 9, 20), false);
    EXPECT_TRUE(typed.entradaVisible && !typed.etiquetaVisible && typed.leyendaHabilitada);
    EXPECT_EQ(typed.valor, V::Conservar);  // the typed value stays

    const auto onTime = refrescarCoeficiente(ctx.systemDb, QDate(2000, 6, 15), QDate(2000, 6, 15), false);
    EXPECT_TRUE(onTime.cambia && !onTime.entradaVisible && !onTime.etiquetaVisible && !onTime.leyendaHabilitada);
    EXPECT_EQ(onTime.valor, V::Poner);
    EXPECT_EQ(onTime.coeficiente.valor(), 1);

    const auto noDate = refrescarCoeficiente(ctx.systemDb, std::nullopt, QDate(2000, 6, 15), false);
    EXPECT_EQ(noDate.valor, V::Vaciar);
    EXPECT_FALSE(noDate.entradaVisible || noDate.etiquetaVisible || noDate.leyendaHabilitada);

    const auto failed = refrescarCoeficiente(ctx.systemDb, QDate(1990, 1, 10), QDate(2000, 9, 20), false);
    EXPECT_FALSE(failed.cambia);
}

} // namespace
