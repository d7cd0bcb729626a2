// frmOpcionesPresentacion as a user meets it: the options a declaration
// allows, the numbers every button computes for the option chosen at that
// moment, the form it prints and the generation it starts.

#include "presentation/presentation_forms.h"
#include "presentation/presentation_options.h"
#include "presentation/ui/frm_opciones_presentacion.h"
#include "presentation_ui_fixture.h"
#include "printing/printing_forms.h"

#include <QPushButton>
#include <QRadioButton>

using namespace kivar;
using namespace kivar::test;

namespace {

// The tests set up ctx first, open the form on it and press its buttons by caption. Results are
// read from ctx, where the form leaves its numbers, and from the launcher and notifier, which
// record windows and messages.
struct OptionsForm : ::testing::Test, PresentationUiFixture {
    std::unique_ptr<frmOpcionesPresentacion> form;

    // The declaration's year is not an argument: prepare takes it from ctx, so ctx must be filled
    // before this call. A refused prepare fails the test with the last message told to the user.
    void open(int tipo, const QString& saldo, bool totalCero)
    {
        form = std::make_unique<frmOpcionesPresentacion>(ctx);
        ASSERT_TRUE(form->prepare({tipo, saldo, totalCero})) << notifier.last().toStdString();
    }
    // Captions are compared without the & that marks the shortcut letter, so a test names a button
    // by its visible text.
    void click(const char* caption)
    {
        for (auto* b : form->findChildren<QPushButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == QString::fromUtf8(caption)) return b->click();
        FAIL() << caption;
    }
    // One digit for each option in index order: "010" means that only option 1, presentation
    // without deposit, can be chosen.
    QString enabled() const
    {
        QString out;
        for (int i = 0; i < 3; ++i) out += form->optTipoPresentacion(i)->isEnabled() ? '1' : '0';
        return out;
    }
};

TEST_F(OptionsForm, TheBalanceTheYearAndNothingToDepositDecideTheOptions)
{
    struct Case {
        int año;
        const char* saldo;
        bool totalCero;
        const char* enabled;
        int selected;
    };
    const QList<Case> cases{
        {2001, "-0,01", false, "010", 1},     // a negative balance: only without deposit
        {2001, "0,00", false, "111", 0},      // a zero balance is not negative
        {2000, "1.234,56", false, "111", 0},  // the first year of the three ways
        {1999, "1.234,56", false, "001", 2},  // before 2000: deposit only
        {1999, "1.234,56", true, "010", 1},   // nothing to deposit overrides the year
        {2001, "-5,00", true, "010", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.año).arg(c.saldo).arg(c.totalCero).toStdString());
        ctx.currentKey.año = c.año;
        open(2, QString::fromUtf8(c.saldo), c.totalCero);
        EXPECT_EQ(enabled(), c.enabled);
        EXPECT_EQ(form->opcionElegida(), c.selected);
    }
}

TEST_F(OptionsForm, ABalanceThatIsNoAmountIsToldAndTheWindowDoesNotOpen)
{
    mensual();
    // Built here rather than through open, which would fail the test on the refusal expected
    // below.
    form = std::make_unique<frmOpcionesPresentacion>(ctx);
    EXPECT_FALSE(form->prepare({2, "abc", false}));
    EXPECT_EQ(notifier.log.last().kind, MessageKind::Error);
    EXPECT_TRUE(notifier.last().contains("abc"));
}

TEST_F(OptionsForm, EveryButtonComputesTheNumbersOfTheOptionChosenNow)
{
    mensual();
    open(2, "10.000,00", false);
    EXPECT_EQ(form->windowTitle(), "Imprimir y generar declaración jurada");
    // Retentions of 12.500,00 less the 2.500,00 paid leave 10.000,00; 15 % for lateness makes
    // 11.500,00, and the coefficient 1,1 makes 12.650,00.
    const Money depositar = money("12650.00");

    click("Salir");  // leaving computes them too
    EXPECT_EQ(ctx.formNumber, FormNumber::PresentationAndDeposit);
    EXPECT_EQ(ctx.conceptCode, "5010");
    EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, depositar, FormNumber::PresentationAndDeposit));

    // The form object outlives the closing by "Salir", so the same one serves for the next
    // choices.
    form->optTipoPresentacion(2)->setChecked(true);
    click("Imp");
    EXPECT_EQ(ctx.formNumber, FormNumber::DepositOnly);
    // Amount, CUIT and year are the same as before; only the form number differs, so the
    // verification number has to be computed again for each option.
    EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, depositar, FormNumber::DepositOnly));
    // The list holds a single entry, which also shows that "Salir" opened no window.
    ASSERT_EQ(launcher.forms(), QStringList{"frmImpresion"});
    const PrintRequest& r = launcher.last().argsOf<PrintForm>();
    EXPECT_EQ(r.reporte, "r1096");
    EXPECT_EQ(r.destino, Destino::Preview);
    EXPECT_TRUE(r.formulas.contains("txtNroForm= toText('5013')"));
    // The number is printed with at least six digits, zeros in front: 4512 would appear as 004512.
    EXPECT_TRUE(r.formulas.contains(QStringLiteral("txtNroVerif= toText('%1')").arg(ctx.verificationNumber, 6, 10, QLatin1Char('0'))));

    form->optTipoPresentacion(1)->setChecked(true);
    click("Imp");
    EXPECT_EQ(launcher.last().argsOf<PrintForm>().reporte, "r1093");
    EXPECT_EQ(ctx.formNumber, FormNumber::PresentationWithoutDeposit);

    // The last "Imp" left PresentationWithoutDeposit in ctx, so the value expected after reject
    // differs from the one already there.
    form->optTipoPresentacion(0)->setChecked(true);
    form->reject();  // Escape leaves as "Salir" does
    EXPECT_EQ(ctx.formNumber, FormNumber::PresentationAndDeposit);
}

TEST_F(OptionsForm, GenDisStartsTheGenerationWithTheNumbersSet)
{
    primeraQuincena();
    open(1, "4.000,00", false);
    // Emptied so that the stem seen in the handler can only have been set after this point.
    ctx.fileStem.clear();
    // The handler runs inside the click below, while the form is still waiting for the generation
    // window, so it sees ctx exactly as that window would.
    launcher.onOpen<GenerationForm>([&](const GenerationForm::Args&) {
        // the generation request is complete when the generation window opens
        EXPECT_EQ(ctx.formNumber, FormNumber::PresentationAndDeposit);
        EXPECT_EQ(ctx.fileStem, "genTmpAR");
        EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, money("4000.00"), FormNumber::PresentationAndDeposit));
        return GenerationForm::Result{true, true};
    });
    click("GenDis");
    // Without this check a generation window that never opened would go unnoticed, as the
    // expectations in the handler would not run.
    EXPECT_EQ(launcher.forms(), QStringList{"frmReloj"});
}

} // namespace
