// frmLiqImpQ1 driven as a user does: the figures follow the typed dates,
// Aceptar tells its refusals or stores, Imp opens the presentation options.

#include "liquidation/liquidation_texts.h"
#include "liquidation/ui/frm_liq_imp_q1.h"
#include "liquidation/ui/liquidation_form_test.h"
#include "store/ui/entry_controls.h"

#include <QLabel>
#include <QPushButton>

using namespace kivar;
using namespace kivar::test;

namespace {

// A monthly declaration for May 2000 with 12.500,00 retained and 2.500,00 paid, so each test
// starts from a balance of 10.000,00 due on 15/06/2000.
struct LiqFormQ1 : LiquidationFormTest<frmLiqImpQ1> {
    DeclarationKey k = key(2000, 5, 0, 0, kMensual, true);

    // The rows and the current declaration are set before the window is prepared, because the
    // figures it shows at once come from them.
    void SetUp() override
    {
        addDeclaration(k);
        addDetail(k, 1, QDate(2000, 5, 3), money("12500.00"));
        addPayment(k, 1, money("2500.00"));
        dueDate(kMensual, false, 2000, 5, 0, QDate(2000, 6, 15));
        ctx.setCurrent(k, false);
        form = std::make_unique<frmLiqImpQ1>(ctx);
        ASSERT_TRUE(form->prepare({2, "Liquidación final mensuales"})) << notifier.last().toStdString();
    }
};

TEST_F(LiqFormQ1, ShowsTheWorkedExampleAsTheDatesAreTyped)
{
    // a new liquidation: no due date yet, the default beside it, deposit today
    EXPECT_EQ(find<DateField>("txtVence")->text(), "");
    EXPECT_EQ(text("lblVenceSist"), "15/06/2000");
    EXPECT_EQ(find<DateField>("txtDep")->value(), QDate::currentDate());
    EXPECT_EQ(text("lblTotRetPer"), "12.500,00");
    EXPECT_EQ(text("lblSaldo"), "10.000,00");
    EXPECT_EQ(text("lblSubtotalSaldo"), "0,00");
    // The window is never shown here, so isVisible() would be false for every control;
    // isVisibleTo() tells whether a control would appear if its form did.
    EXPECT_TRUE(find<QLabel>("lblTotRetPer")->isVisibleTo(form.get()));
    EXPECT_FALSE(find<QWidget>("txtTotRetPer")->isVisibleTo(form.get()));

    click("Mod");
    // the restore button is its picture alone
    EXPECT_TRUE(find<QPushButton>("cmdRest")->text().isEmpty());
    EXPECT_FALSE(find<QPushButton>("cmdRest")->icon().isNull());
    // Puts the official date, 15/06/2000, in the empty due date; until then there is nothing to
    // count days from and the subtotal stays at 0,00.
    find<QPushButton>("cmdRest")->click();
    find<DateField>("txtDep")->setText("20/09/2000");
    // The due day is not counted and the deposit day is: 15 days of June, 31 of July, 31 of August
    // and 20 of September.
    EXPECT_EQ(text("lblDifDias"), "97 días");
    // Each month adds its rate in proportion to its days, and the months multiply: June 2,5 x
    // 15/30 gives 1,0125, July and August 1,02 each, September 3 x 20/30 gives 1,02.
    EXPECT_EQ(text("lblCoefInteres"), "1,07447310");
    // 10.000,00 x 1,0744731 is 10.744,73; amounts drop to the tenth below, hence 10.744,70.
    EXPECT_EQ(text("lblSubtotalSaldo"), "10.744,70");
    EXPECT_EQ(text("lblInteres"), "744,70");
    // 97 days is past the 90 row and within the 180 row, whose surcharge is 30.
    EXPECT_EQ(text("lblRec"), "30");
    // 30 % of 10.744,70 is 3.223,41, cut to 3.223,40; added to the subtotal it makes the 13.968,10
    // to deposit.
    EXPECT_EQ(text("lblMontoRec"), "3.223,40");
    EXPECT_EQ(text("lblDepositar"), "13.968,10");
    find<DateField>("txtDep")->setText("16/06/2000");
    EXPECT_EQ(text("lblDifDias"), "1 día");

    // a deposit before today is refused and nothing is stored
    click("Aceptar");
    EXPECT_EQ(notifier.last(), LiquidationText::depositoAnterior + QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(FormKit::Exists(ctx.appDb, "liqImpuesto", condicionDDJJ(k)));
}

TEST_F(LiqFormQ1, AceptarStoresAndImpOpensThePresentationOptions)
{
    // Nothing is stored yet, so printing is refused and no window is launched.
    click("Imp");
    EXPECT_EQ(notifier.last(), LiquidationText::sinLiquidacion);
    EXPECT_TRUE(launcher.requests.isEmpty());

    click("Mod");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    find<DateField>("txtVence")->setText(today);
    find<DateField>("txtDep")->setText(today);
    // Due date and deposit on the same day leave no days late: the label is empty, not "0 días",
    // and the balance is owed as it is.
    EXPECT_EQ(text("lblDifDias"), "");
    EXPECT_EQ(text("lblDepositar"), "10.000,00");
    click("Aceptar");
    ASSERT_TRUE(FormKit::Exists(ctx.appDb, "liqImpuesto", condicionDDJJ(k))) << notifier.last().toStdString();
    EXPECT_EQ(form->estado(), FinalLiquidationForm::Estado::Consulta);
    EXPECT_EQ(find<DateField>("txtVence")->text(), today);  // reloaded from the row

    click("Imp");
    ASSERT_EQ(launcher.forms(), QStringList{"frmOpcionesPresentacion"});
    const auto& args = launcher.last().argsOf<PresentationOptionsForm>();
    EXPECT_EQ(args.tipoDeDJ, 2);
}

TEST_F(LiqFormQ1, ADueDateBefore1977EmptiesTheCoefficientAndAceptarWantsOneAboveZero)
{
    click("Mod");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // A deposit before today would be refused for its date, which would hide the refusals of the
    // coefficient tested below.
    find<DateField>("txtDep")->setText(today);
    find<DateField>("txtVence")->setText("15/06/2000");
    auto* coef = find<CoefficientField>("txtCoefInteres");
    EXPECT_FALSE(coef->isVisibleTo(form.get()));
    // The fixture's zero rates from October 2000 on let the coefficient be computed from June 2000
    // up to today, so the entry is filled though hidden.
    ASSERT_TRUE(coef->value().isValid());  // the computed coefficient
    // no coefficient can be computed: the entry shows, without the one of the earlier due date
    find<DateField>("txtVence")->setText("10/04/1977");
    EXPECT_TRUE(coef->isVisibleTo(form.get()));
    EXPECT_FALSE(coef->value().isValid());
    click("Aceptar");
    EXPECT_TRUE(notifier.last().contains("oeficiente de inter")) << notifier.last().toStdString();  // a required entry
    // An empty entry is refused as missing; -1 and 0 are present but not above zero, so they get a
    // message of their own.
    for (const char* typed : {"-1", "0"}) {
        coef->setValue(QVariant::fromValue(*Coefficient::parsePlain(typed)));
        click("Aceptar");
        EXPECT_EQ(notifier.last(), LiquidationText::coeficienteNoPositivo) << typed;
    }
    EXPECT_FALSE(FormKit::Exists(ctx.appDb, "liqImpuesto", condicionDDJJ(k)));
    coef->setValue(QVariant::fromValue(*Coefficient::parsePlain("2.5")));
    click("Aceptar");
    ASSERT_TRUE(FormKit::Exists(ctx.appDb, "liqImpuesto", condicionDDJJ(k))) << notifier.last().toStdString();
    // Read back from the stored row: the typed coefficient is kept exactly, with the mark that it
    // was entered by hand.
    const auto g = leerLiquidacion(ctx.appDb, k);
    EXPECT_TRUE(g.coefManual);
    EXPECT_EQ(g.coefInteres, Coefficient::parsePlain("2.5"));
}

} // namespace

// Hidden labels are examined as well, since the check walks all the form's child labels in the
// state that prepare leaves.
TEST_F(LiqFormQ1, EveryCaptionWithAnAccessKeyShowsItUnderlined) { expectAccessKeysUnderlined(); }
