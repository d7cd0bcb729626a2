// frmLiqImpQ2: both fortnights and the final tab from the shared chain; the
// deposit dates kept equal; Aceptar stores both.

#include "liquidation/ui/liquidation_form_test.h"
#include "liquidation/ui/frm_liq_imp_q2.h"
#include "store/ui/entry_controls.h"

#include <QLabel>
#include <QPushButton>

using namespace kivar;
using namespace kivar::test;

namespace {

// A declaration of June 2000 with a detail in each fortnight: 800,00 on the 10th, due 15/06, and
// 2.400,00 on the 20th, due 10/07. The two due dates make the same deposit late by different
// numbers of days.
struct LiqFormQ2 : LiquidationFormTest<frmLiqImpQ2> {
    DeclarationKey k = key(2000, 6, 0, 2, kQuincenal, true);

    void SetUp() override
    {
        addDeclaration(k, true);
        addDetail(k, 1, QDate(2000, 6, 10), money("800.00"));
        addDetail(k, 2, QDate(2000, 6, 20), money("2400.00"));
        dueDate(kQuincenal, true, 2000, 6, 1, QDate(2000, 6, 15));
        dueDate(kQuincenal, true, 2000, 6, 2, QDate(2000, 7, 10));
        ctx.setCurrent(k, true);
        form = std::make_unique<frmLiqImpQ2>(ctx);
        ASSERT_TRUE(form->prepare({2, "Liquidación final"})) << notifier.last().toStdString();
    }
};

TEST_F(LiqFormQ2, BothFortnightsAndTheirSum)
{
    // a new liquidation: both default due dates, both deposits today
    EXPECT_EQ(find<DateField>("txtVenceQ1")->value(), QDate(2000, 6, 15));
    EXPECT_EQ(find<DateField>("txtVence")->value(), QDate(2000, 7, 10));
    EXPECT_EQ(find<DateField>("txtDepQ1")->value(), QDate::currentDate());
    EXPECT_EQ(text("lblDifQ1"), "800,00");
    // The labels without Q1 in their name hold the second fortnight alone, not the 3.200,00 of the
    // month.
    EXPECT_EQ(text("lblTotRetPer"), "2.400,00");

    click("Mod");
    find<DateField>("txtDep")->setText("25/07/2000");
    // setText does not make the entry lose focus, so the signal is emitted by hand; without it the
    // first fortnight would keep today as its deposit date.
    emit find<DateField>("txtDep")->lostFocus();  // leaving the entry copies it to the first fortnight
    EXPECT_EQ(find<DateField>("txtDepQ1")->value(), QDate(2000, 7, 25));
    EXPECT_EQ(text("lblDifDiasQ1"), "40 días");
    // 15 of June's 30 days at 2,5 and 25 of July's 31 at 2: 1,0125 x 1,01612903, rounded to eight
    // decimals.
    EXPECT_EQ(text("lblCoefInteresQ1"), "1,02883065");
    // 800,00 x 1,02883065 is 823,06, cut to 823,00; 40 days falls in the 90 row, so 20 % adds
    // 164,60.
    EXPECT_EQ(text("lblDepositarQ1"), "987,60");
    // 15 days of July at 2 turn 2.400,00 into 2.423,22, cut to 2.423,20; the 30 row adds 10 %,
    // 242,32 cut to 242,30. With the 987,60 above, the total is 3.653,10.
    EXPECT_EQ(text("lblDepositar"), "2.665,50");
    EXPECT_EQ(text("lblDepQuin1"), "987,60");
    EXPECT_EQ(text("lblTotalDepositar"), "3.653,10");
    EXPECT_EQ(text("lblfchDep"), "25/07/2000");
}

TEST_F(LiqFormQ2, AFirstFortnightCreditShowsAsZeroAndOwesNothing)
{
    // 800,00 retained on days 1-15, 1.000,00 paid for them: the file carries -200,00, the window 0.
    addRow("totalesRet", k, {{"pagoQ1", QVariant::fromValue(money("1000.00"))}});
    // The window from SetUp was prepared before the payment row existed, so a new one is built to
    // take it in.
    form = std::make_unique<frmLiqImpQ2>(ctx);
    ASSERT_TRUE(form->prepare({2, "Liquidación final"})) << notifier.last().toStdString();
    click("Mod");
    find<DateField>("txtDep")->setText("25/07/2000");
    emit find<DateField>("txtDep")->lostFocus();
    for (const char* label : {"lblDifQ1", "lblSubtotalSaldoQ1", "lblInteresQ1", "lblMontoRecQ1", "lblDepositarQ1",
                              "lblDepQuin1"})
        EXPECT_EQ(text(label), "0,00") << label;
    // The credit of 200,00 is not taken off what the second fortnight owes.
    EXPECT_EQ(text("lblTotalDepositar"), "2.665,50");  // the second fortnight's alone
}

TEST_F(LiqFormQ2, AceptarStoresBothFortnights)
{
    click("Mod");
    const QDate today = QDate::currentDate();
    // All four dates are set directly, since setting txtDep alone does not copy it to txtDepQ1.
    // With no days late the total is plainly 800,00 + 2.400,00.
    for (const char* name : {"txtVence", "txtVenceQ1", "txtDep", "txtDepQ1"})
        find<DateField>(name)->setText(today.toString("dd/MM/yyyy"));
    EXPECT_EQ(text("lblTotalDepositar"), "3.200,00");
    click("Aceptar");
    const auto g = leerLiquidacion(ctx.appDb, k);
    ASSERT_TRUE(g.existe) << notifier.last().toStdString();
    EXPECT_EQ(g.fchVencQ1, today);
    EXPECT_EQ(g.fchDep, today);
    EXPECT_EQ(form->estado(), SecondFortnightLiquidationForm::Estado::Consulta);
    click("Imp");
    ASSERT_EQ(launcher.forms(), QStringList{"frmOpcionesPresentacion"});
    // The options receive 4 here, although this window was itself prepared with 2.
    EXPECT_EQ(launcher.last().argsOf<PresentationOptionsForm>().tipoDeDJ, 4);
}

} // namespace

// No consolidated index is entered for 31/03/1997, and the other three dates are today, so only
// the first fortnight's due date can cause the refusal. The window must store nothing and stay in
// editing.
TEST_F(LiqFormQ2, AFirstFortnightDueDateWithoutAConsolidatedIndexIsRefused)
{
    click("Mod");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    for (const char* name : {"txtVence", "txtDep", "txtDepQ1"}) find<DateField>(name)->setText(today);
    find<DateField>("txtVenceQ1")->setText("31/03/1997");
    click("Aceptar");
    // Stops the test before last() is called on an empty log.
    ASSERT_FALSE(notifier.log.isEmpty());
    EXPECT_EQ(notifier.log.last().kind, MessageKind::Warning);
    EXPECT_EQ(notifier.last(), "Fecha de vencimiento no válida. Ingrese una fecha válida.");
    EXPECT_FALSE(leerLiquidacion(ctx.appDb, k).existe);
    EXPECT_EQ(form->estado(), SecondFortnightLiquidationForm::Estado::Edicion);
}

TEST_F(LiqFormQ2, EveryCaptionWithAnAccessKeyShowsItUnderlined) { expectAccessKeysUnderlined(); }
