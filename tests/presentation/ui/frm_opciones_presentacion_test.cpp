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

// The window is created by each test and not by the fixture, because the declaration must be
// stored before prepare reads it. The buttons leave their results in the shared ctx, where the
// tests look for them.
struct OptionsForm : ::testing::Test, PresentationUiFixture {
    std::unique_ptr<frmOpcionesPresentacion> form;

    void open(int tipo)
    {
        form = std::make_unique<frmOpcionesPresentacion>(ctx);
        // When prepare refuses, the last notified message is added to the failure, since it holds
        // the reason. The ASSERT leaves only open(), not the test.
        ASSERT_TRUE(form->prepare({tipo})) << notifier.last().toStdString();
    }
    void click(const char* caption)
    {
        // The caption is compared without its '&', and a caption that no button has fails with its
        // text.
        for (auto* b : form->findChildren<QPushButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == QString::fromUtf8(caption)) return b->click();
        FAIL() << caption;
    }
    QString enabled() const
    {
        // One digit for each of the options 0, 1 and 2, so "010" means that only option 1,
        // presentation without deposit, can be chosen.
        QString out;
        for (int i = 0; i < 3; ++i) out += form->optTipoPresentacion(i)->isEnabled() ? '1' : '0';
        return out;
    }
};

TEST(OptionsFormTable, TheStoredLiquidationAndTheYearDecideTheOptions)
{
    using Setup = void (PresentationUiFixture::*)();
    struct Case {
        const char* what;
        Setup setup;
        int tipo;
        const char* pagos;  // a payment on account added before opening, or none
        const char* enabled;
        int selected;
    };
    // The monthly declaration has 12.500,00 retained and 2.500,00 already paid, so 10.000,00 is
    // owed before pagos is added. A further 9999.99 leaves 0,01 and closes both deposit options,
    // while 9999.90 leaves 0,10 and keeps all three. In each row the option selected at the start
    // is the first one enabled.
    const QList<Case> cases{
        {"monthly", &PresentationUiFixture::mensual, 2, nullptr, "111", 0},
        // 2.500,00 more paid than retained: a negative balance deposits nothing
        {"monthly, overpaid", &PresentationUiFixture::mensual, 2, "12500.00", "010", 1},
        // paid to the cent: a balance of 0 deposits nothing either
        {"monthly, paid off", &PresentationUiFixture::mensual, 2, "10000.00", "010", 1},
        // 0,01 owed is 0,00 once truncated to one decimal; 0,10 is owed
        {"monthly, 0,01 owed", &PresentationUiFixture::mensual, 2, "9999.99", "010", 1},
        {"monthly, 0,10 owed", &PresentationUiFixture::mensual, 2, "9999.90", "111", 0},
        {"first fortnight", &PresentationUiFixture::primeraQuincena, 1, nullptr, "111", 0},
        {"before 2000", &PresentationUiFixture::anterior2000, 3, nullptr, "001", 2},
        {"second fortnight", &PresentationUiFixture::segundaQuincena, 4, nullptr, "111", 0},
        // the second fortnight paid off: its first fortnight's 2.100,00 are still owed
        {"second fortnight, its own half paid", &PresentationUiFixture::segundaQuincena, 4, "5000.00", "111", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationUiFixture f;
        (f.*c.setup)();
        // The payment must be stored before prepare, which works out the balance and from it the
        // options.
        if (c.pagos) f.addPayment(f.decl, 9, f.money(c.pagos));
        frmOpcionesPresentacion form(f.ctx);
        ASSERT_TRUE(form.prepare({c.tipo})) << f.notifier.last().toStdString();
        QString enabled;
        for (int i = 0; i < 3; ++i) enabled += form.optTipoPresentacion(i)->isEnabled() ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(form.opcionElegida(), c.selected);
    }
}

TEST_F(OptionsForm, ADeclarationWithoutItsLiquidationIsToldAndTheWindowDoesNotOpen)
{
    // No setup has run, so this declaration of June 2001 exists without a stored liquidation.
    // open() is not used because it requires prepare to succeed.
    useDeclaration(key(2001, 6, 0, 0, kMensual, true));
    form = std::make_unique<frmOpcionesPresentacion>(ctx);
    EXPECT_FALSE(form->prepare({2}));
    EXPECT_EQ(notifier.log.last().kind, MessageKind::Error);
    EXPECT_EQ(notifier.last(), "La declaración no tiene guardada la liquidación del impuesto.");
}

TEST_F(OptionsForm, EveryButtonComputesTheNumbersOfTheOptionChosenNow)
{
    mensual();
    open(2);
    EXPECT_EQ(form->windowTitle(), "Imprimir y generar declaración jurada");
    // The amount is the same under the three options, so the form number alone makes the
    // verification numbers differ.
    const Money depositar = money("12650.00");

    // The window object outlives its closing, so the test goes on choosing options and pressing
    // buttons on it.
    click("Salir");  // leaving computes them too
    EXPECT_EQ(ctx.formNumber, FormNumber::PresentationAndDeposit);
    EXPECT_EQ(ctx.conceptCode, "5010");
    EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, depositar, FormNumber::PresentationAndDeposit));

    // Choosing an option does not need a reopened window: the numbers are worked out at the click,
    // from the option marked then.
    form->optTipoPresentacion(2)->setChecked(true);
    click("Imp");
    EXPECT_EQ(ctx.formNumber, FormNumber::DepositOnly);
    EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, depositar, FormNumber::DepositOnly));
    // The list holds a single launch, which also shows that "Salir" opened no other window.
    ASSERT_EQ(launcher.forms(), QStringList{"frmImpresion"});
    // The reference is read in full before the next "Imp" makes another request the last one.
    const PrintRequest& r = launcher.last().argsOf<PrintForm>();
    EXPECT_EQ(r.reporte, "r1096");
    EXPECT_EQ(r.destino, Destino::Preview);
    EXPECT_TRUE(r.formulas.contains("txtNroForm= toText('5013')"));
    EXPECT_TRUE(r.formulas.contains(QStringLiteral("txtNroVerif= toText('%1')").arg(ctx.verificationNumber, 6, 10, QLatin1Char('0'))));

    form->optTipoPresentacion(1)->setChecked(true);
    click("Imp");
    // The same window now gives r1093 where option 2 gave r1096, so the report too follows the
    // current choice.
    EXPECT_EQ(launcher.last().argsOf<PrintForm>().reporte, "r1093");
    EXPECT_EQ(ctx.formNumber, FormNumber::PresentationWithoutDeposit);

    // The context still holds the form without deposit from the last "Imp", so the value expected
    // after reject() can come only from a new computation.
    form->optTipoPresentacion(0)->setChecked(true);
    form->reject();  // Escape leaves as "Salir" does
    EXPECT_EQ(ctx.formNumber, FormNumber::PresentationAndDeposit);
}

TEST_F(OptionsForm, GenDisStartsTheGenerationWithTheNumbersSet)
{
    primeraQuincena();
    open(1);
    // The stem is emptied so that the "genTmpAR" found below must have been set by this click.
    ctx.fileStem.clear();
    // The handler runs at the moment of the launch, so its checks prove that the numbers and the
    // stem were ready by then; the same checks after the click could not tell that order.
    launcher.onOpen<GenerationForm>([&](const GenerationForm::Args&) {
        // the generation request is complete when the generation window opens
        EXPECT_EQ(ctx.formNumber, FormNumber::PresentationAndDeposit);
        EXPECT_EQ(ctx.fileStem, "genTmpAR");
        EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, money("4000.00"), FormNumber::PresentationAndDeposit));
        return GenerationForm::Result{true, true};
    });
    click("GenDis");
    // This also proves that the handler had its chance to run: had nothing been launched, its
    // checks would have been skipped without a failure.
    EXPECT_EQ(launcher.forms(), QStringList{"frmReloj"});
}

} // namespace
