// frmLiqInt and frmLiqMulta driven as a user drives them: typing, the
// buttons, the states and what ends up in the database.

#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/frm_liq_multa.h"
#include "../liquidation_fixture.h"
#include "printing/printing_forms.h"
#include "store/ui/entry_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar;
using namespace kivar::test;

namespace {

// The forms are prepared but not shown. Their states are compared as plain numbers, and their
// buttons are reached by index or through accion with a letter.
struct RegimeLiquidationForms : ::testing::Test, LiquidationFixture {
    // Replaces the content of an entry key by key. The assertion on a missing control leaves only
    // this helper, not the calling test.
    template <typename F>
    static void type(F* form, const char* name, const QString& text)
    {
        auto* w = form->template findChild<QLineEdit*>(QString::fromUtf8(name));
        ASSERT_NE(w, nullptr) << name;
        w->setFocus();
        w->clear();
        for (QChar c : text) {  // each key as typed, through the entry's own filters
            // The key code is 0, so the entry receives the character only through the event's
            // text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    template <typename F>
    static QPushButton* button(F* form, int i)
    {
        return form->template findChild<QPushButton*>(QStringLiteral("cmdMant(%1)").arg(i));
    }
};

// Goes from an empty window through storing and printing to a liquidation of zeros. State 3 is
// editing, 0 is viewing, and 5 is viewing with both amounts zero.
TEST_F(RegimeLiquidationForms, InterestMonthlyRegimeStoredAndZerosViewOnly)
{
    dueDate(kMensual, false, 2001, 6, 0, QDate(2001, 7, 10));
    frmLiqInt form(ctx);
    ASSERT_TRUE(form.prepare({"Liquidación de intereses y recargos", kMensual, "Régimen mensual", "ret", true}));
    // isHidden tells whether the control itself was hidden; isVisible would be false for every
    // control while the window is not shown.
    EXPECT_TRUE(form.findChild<QComboBox*>("cboQuincena")->isHidden());
    EXPECT_EQ(int(form.estado()), 0);
    form.accion("M");
    EXPECT_EQ(int(form.estado()), 3);
    type(&form, "txtAño", "2001");
    auto* mes = form.findChild<QComboBox*>("cboPeriodo");
    mes->setCurrentIndex(mes->findText("6"));
    // Qt emits activated only for a choice made by the user, so setting the index in code needs
    // this signal as well.
    emit mes->activated(mes->currentIndex());
    EXPECT_EQ(form.findChild<QLabel*>("lblVenceSist")->text(), "10/07/2001");
    // Copies the default due date into the entry. Because it was not typed, vencimientoManual is
    // stored as false further down.
    form.findChild<QPushButton*>("cmdRest")->click();
    type(&form, "txtPago", QDate::currentDate().addDays(2).toString("dd/MM/yyyy"));
    // one decimal, as kivar-batch takes it
    auto* interes = form.findChild<ValidatedField*>("txtTotInteres");
    // setText bypasses the filtering of keys, so this checks the value's own rule: two decimals
    // make it invalid.
    interes->setText("10,55");
    EXPECT_FALSE(interes->value().isValid());
    type(&form, "txtTotInteres", "10,5");
    type(&form, "txtRecargo", "2,3");
    EXPECT_EQ(form.findChild<QLabel*>("lblDepositar")->text(), "12,80");
    form.accion("O");
    EXPECT_EQ(notifier.texts(), QStringList());
    EXPECT_EQ(int(form.estado()), 0);
    auto stored = leerLiqInteres(ctx.appDb, kCuit, kMensual);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->vencimiento, QDate(2001, 7, 10));
    EXPECT_FALSE(stored->vencimientoManual);
    // The fortnight combo is hidden for a monthly regime, and 0 is stored in its place.
    EXPECT_EQ(stored->quincena, 0);
    form.accion("F");  // Imp: the official form through the print service
    ASSERT_EQ(launcher.requests.size(), 1);
    EXPECT_EQ(launcher.requests[0].argsOf<PrintForm>().reporte, "r110");
    // The total goes to the report as text in the displayed form, with the decimal comma.
    EXPECT_TRUE(launcher.requests[0].argsOf<PrintForm>().formulas.contains("datTotalDep= toText('12,80')"));

    form.accion("M");
    type(&form, "txtTotInteres", "0");
    type(&form, "txtRecargo", "0");
    form.accion("O");
    EXPECT_EQ(int(form.estado()), 5);
    // In state 5 these two buttons stay in view but cannot be pressed.
    for (int i : {3, 4}) {
        EXPECT_FALSE(button(&form, i)->isHidden()) << i;
        EXPECT_FALSE(button(&form, i)->isEnabled()) << i;
    }
}

// State 1 is editing and 2 is a stored fine with a zero amount, so the accepted entry ends in 2
// and not in 0.
TEST_F(RegimeLiquidationForms, FineFileNumberDobleFilterAndZeroState)
{
    frmLiqMulta form(ctx);
    ASSERT_TRUE(form.prepare({"Liquidación de multas", kMensual, "Régimen mensual", "ret", true}));
    form.accion("M");
    EXPECT_EQ(int(form.estado()), 1);
    type(&form, "txtAño", "2001");
    type(&form, "txtMes", "3");
    type(&form, "txtQuincena", "0");
    type(&form, "txtFechaPago", "20/04/2001");
    type(&form, "txtTotalImp", "0");
    // The filter drops the hyphen, the ñ and the question mark one by one and keeps the letter and
    // the digit, leaving a1.
    type(&form, "txtNroExp6", "a-ñ1?");
    EXPECT_EQ(form.findChild<QLineEdit*>("txtNroExp6")->text(), "a1");
    // Part 6 is the only part filled in, so Aceptar refuses and the form stays in editing with
    // what was typed. Adding parts 1, 3 and 4 is enough to pass.
    form.accion("O");
    EXPECT_EQ(notifier.last(), "El nro de expediente no es correcto.");
    EXPECT_EQ(int(form.estado()), 1);
    type(&form, "txtNroExp1", "12");
    type(&form, "txtNroExp3", "345");
    type(&form, "txtNroExp4", "2001");
    form.accion("O");
    EXPECT_EQ(int(form.estado()), 2);
    const auto stored = leerMulta(ctx.appDb, kCuit, kMensual);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->expediente, (std::array<QString, 6>{"12", "", "345", "2001", "", "a1"}));
    // The type was never chosen in this test, so 1 is what the form starts with.
    EXPECT_EQ(stored->tipo, 1);
    form.accion("F");
    EXPECT_FALSE(button(&form, 3)->isEnabled());
}

// Both forms write their request into the shared ctx before opening frmReloj, so the values must
// be checked before the next form replaces them.
TEST_F(RegimeLiquidationForms, GenDisSetsTheRequestAndOpensTheGenerationWindow)
{
    const RegimeLiquidationArgs args{"Liquidación", kMensual, "Régimen mensual", "ret", true};
    frmLiqInt interes(ctx);
    ASSERT_TRUE(interes.prepare(args));
    interes.accion("G");  // nothing stored yet
    EXPECT_EQ(notifier.last(), InteresText::sinLiquidacion);
    EXPECT_TRUE(launcher.requests.isEmpty());

    // The row is inserted behind the open form, which is not prepared again. The second G succeeds
    // because it looks at the database when pressed.
    ctx.appDb.Insert("liqIntereses", {{"cuit", kCuit}, {"nroReg", kMensual}, {"año", 2001}, {"periodo", 4},
                                      {"quincena", 0}, {"vencimiento", QDate(2001, 5, 15)}, {"pago", QDate(2001, 6, 1)},
                                      {"interes", QVariant::fromValue(Money::fromInt(10))},
                                      {"recargo", QVariant::fromValue(Money::fromInt(2))}});
    // The single blank in doble is what aceptarMulta stores for a fine without a file number.
    ctx.appDb.Insert("liqMulta", {{"cuit", kCuit}, {"nroReg", kMensual}, {"tipo", 1}, {"año", 2001}, {"mes", 3},
                                  {"quincena", 0}, {"fechaPago", QDate(2001, 4, 2)},
                                  {"importe", QVariant::fromValue(Money::fromInt(500))}, {"doble", " "}});
    interes.accion("G");
    EXPECT_EQ(launcher.forms(), QStringList{"frmReloj"});
    EXPECT_EQ(ctx.formNumber, FormNumber::InterestAndSurcharge);
    EXPECT_EQ(ctx.conceptCode, "5011");

    frmLiqMulta multa(ctx);
    ASSERT_TRUE(multa.prepare(args));
    multa.accion("G");
    // The launcher keeps its earlier requests, so the list now holds one window for each form.
    EXPECT_EQ(launcher.forms(), (QStringList{"frmReloj", "frmReloj"}));
    EXPECT_EQ(ctx.formNumber, FormNumber::Fine);
    EXPECT_EQ(ctx.conceptCode, "5013");
    EXPECT_EQ(ctx.liqNroReg, kMensual);
    // The expected number is worked out from the stored fine, so the form must have used the row
    // as well.
    EXPECT_EQ(ctx.verificationNumber, verificadorMulta(kCuit, kMensual, *leerMulta(ctx.appDb, kCuit, kMensual)));
}

} // namespace
