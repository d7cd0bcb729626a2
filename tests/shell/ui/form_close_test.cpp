// Closing a form from its window frame (close(), a close event, the work
// area's close) does what its own "Canc" or "Salir" does: the same state,
// the same checks and messages, the same save.

#include "agent/ui/frm_datos_emp.h"
#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/frm_lista_ddjj.h"
#include "detail/detail_texts.h"
#include "detail/ui/frm_p_cuentas.h"
#include "detail/ui/frm_per.h"
#include "detail/ui/frm_ret.h"
#include "import/ui/frm_importa.h"
#include "liquidation/liquidation_fixture.h"
#include "liquidation/ui/frm_liq_imp_q1.h"
#include "liquidation/ui/frm_liq_imp_q2.h"
#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/frm_liq_multa.h"
#include "presentation/ui/frm_opciones_presentacion.h"
#include "presentation/ui/frm_regs.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/mdi.h"
#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <functional>
#include <type_traits>
#include <memory>

using namespace kivar;
using namespace kivar::test;

namespace {

// Holds the stored data that the form cases open on: a second-fortnight retention declaration, a
// monthly perception one and a monthly retention one with a detail and a due date. The base
// fixture is built first, so the keys and the constructor can use its helpers.
struct CloseFixture : ::testing::Test, LiquidationFixture {
    const DeclarationKey retQ2 = key(2001, 5, 0, 2, kQuincenal, true);
    const DeclarationKey perMensual = key(2001, 5, 0, 0, kMensual, false);
    const DeclarationKey retMensual = key(2000, 5, 0, 0, kMensual, true);

    CloseFixture()
    {
        addDeclaration(retQ2, true);
        addDeclaration(perMensual);
        addDeclaration(retMensual);
        addDetail(retMensual, 1, QDate(2000, 5, 3), money("12500.00"));
        dueDate(kMensual, false, 2000, 5, 0, QDate(2000, 6, 15));
    }
};

// What a form shows after leaving or cancelling: whether it is open, how it
// ended, and which actions are usable.
QString outcome(QDialog* form)
{
    QStringList codes;
    // isVisibleTo asks whether the button would show if the form did. Plain isVisible is false for
    // every button of a closed form, and the outcomes of closed forms could then not be told apart
    // by their actions.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (!FormKit::actionOf(b).isEmpty() && b->isVisibleTo(form) && b->isEnabled()) codes << FormKit::actionOf(b);
    // Sorted so that the text does not depend on the order of the child widgets. A closed form
    // that ended with 1 and has A and S usable reads "cerrado result=1 A,S".
    codes.sort();
    return QStringLiteral("%1 result=%2 %3")
        .arg(form->isVisible() ? "abierto" : "cerrado")
        .arg(form->result())
        .arg(codes.join(','));
}

// Returns nothing because ASSERT_NE needs a void function. A missing button ends only this helper:
// the caller goes on with the failure recorded.
void clickAction(QDialog* form, const char* code)
{
    QAbstractButton* b = actionButton(form, QString::fromLatin1(code));
    ASSERT_NE(b, nullptr) << form->objectName().toStdString() << " " << code;
    b->click();
}

enum class Closer { Button, Close, CloseEvent };

void leave(QDialog* form, Closer how, const char* button)
{
    if (how == Closer::Button) return clickAction(form, button);
    if (how == Closer::Close) {
        form->close();
        return;
    }
    // Starts out accepted, and the form may ignore it. Sending it directly skips the hiding that
    // QWidget::close() does, so an accepted event is followed by hide() here.
    QCloseEvent e;
    QApplication::sendEvent(form, &e);
    if (e.isAccepted()) form->hide();  // as the window system does with an accepted close
}

// One form of the parameterized test. `open` builds and prepares a new form on the fixture's data
// at each call, so one way of closing cannot leave its state in the form used for the next. A null
// `edit` limits the case to viewing.
struct FormCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(CloseFixture&)> open;
    const char* edit;  // the action that starts an add or edit, or null
    const char* leaves = "S";  // the button that leaves it as it opens
};

// Builds a form on the fixture's context and prepares it. Some forms' prepare returns nothing and
// others' returns success, which is settled at compile time. EXPECT_TRUE is used since ASSERT_TRUE
// cannot stand in a function that returns a value; a failed prepare still returns the form.
template <class Form, class Args>
std::unique_ptr<QDialog> opened(CloseFixture& f, const Args& args)
{
    auto form = std::make_unique<Form>(f.ctx);
    if constexpr (std::is_void_v<decltype(form->prepare(args))>) form->prepare(args);
    else EXPECT_TRUE(form->prepare(args)) << f.notifier.last().toStdString();
    return form;
}

// Returns a reference to one static list because the instantiation below takes begin() and end()
// from two separate calls, which must belong to the same container. The lambdas capture nothing
// and get the running test's fixture as an argument.
const QList<FormCase>& formCases()
{
    static const QList<FormCase> cases = {
        {"frmListaDDJJ", [](CloseFixture& f) { return opened<frmListaDDJJ>(f, DeclarationBrowserForm::Args{kMensual, "Régimen", "ret"}); }, "A"},
        {"frmCopiarDDJJ", [](CloseFixture& f) {
             f.ctx.setCurrent(f.retMensual, false);
             return opened<frmCopiarDDJJ>(f, CopyDeclarationForm::Args{"Copia"});
         }, nullptr, "C"},
        {"frmRet", [](CloseFixture& f) {
             f.ctx.setCurrent(f.retMensual, false);
             return opened<frmRet>(f, DetailFormArgs{"Retenciones", true, true});
         }, "A"},
        {"frmPer", [](CloseFixture& f) {
             f.ctx.setCurrent(f.perMensual, false);
             return opened<frmPer>(f, DetailFormArgs{"Percepciones", true, true});
         }, "A"},
        {"frmPCuentas", [](CloseFixture& f) {
             f.ctx.setCurrent(f.retMensual, false);
             return opened<frmPCuentas>(f, DetailFormArgs{"Pagos a cuenta", true, true});
         }, "A"},
        {"frmLiqImpQ1", [](CloseFixture& f) {
             f.ctx.setCurrent(f.retMensual, false);
             return opened<frmLiqImpQ1>(f, FinalLiquidationArgs{2, "Liquidación"});
         }, "M"},
        {"frmLiqImpQ2", [](CloseFixture& f) {
             f.ctx.setCurrent(f.retQ2, true);
             return opened<frmLiqImpQ2>(f, FinalLiquidationArgs{2, "Liquidación"});
         }, "M"},
        {"frmLiqInt", [](CloseFixture& f) {
             return opened<frmLiqInt>(f, RegimeLiquidationArgs{"Intereses", kMensual, "Régimen mensual", "ret", true});
         }, "M"},
        {"frmLiqMulta", [](CloseFixture& f) {
             return opened<frmLiqMulta>(f, RegimeLiquidationArgs{"Multas", kMensual, "Régimen mensual", "ret", true});
         }, "M"},
        {"frmOpcionesPresentacion", [](CloseFixture& f) {
             f.ctx.setCurrent(f.retMensual, false);
             // The test opens this form three times on the same fixture, so the liquidation is
             // stored only the first time.
             if (!FormKit::Exists(f.ctx.appDb, "liqImpuesto", condicionDDJJ(f.retMensual)))
                 f.storeLiquidation(f.retMensual, QDate(2000, 6, 15), QDate(2000, 6, 15));
             return opened<frmOpcionesPresentacion>(f, PresentationOptionsForm::Args{2});
         }, nullptr},
        {"frmRegs", [](CloseFixture& f) { return opened<frmRegs>(f, RegimeChooserForm::Args{"Selección"}); }, nullptr},
        {"frmImporta", [](CloseFixture& f) {
             f.ctx.setCurrent(f.retMensual, false);
             return opened<frmImporta>(f, ImportForm::Args{10});
         }, "O"},
    };
    return cases;
}

struct FormClose : CloseFixture, ::testing::WithParamInterface<FormCase> {};

// Each form, viewing and in the middle of an add or edit: the frame's close
// ends as pressing "Salir" or "Canc" ends.
TEST_P(FormClose, EndsAsItsOwnLeavingButton)
{
    const FormCase& c = GetParam();
    for (bool editing : {false, true}) {
        // Forms without an edit action have nothing to cancel, so only the viewing round applies
        // to them.
        if (editing && !c.edit) continue;
        QString expected;
        // The button must come first: its outcome becomes `expected`, against which the two frame
        // closes are compared. The text is set anew for viewing and for editing.
        for (Closer how : {Closer::Button, Closer::Close, Closer::CloseEvent}) {
            std::unique_ptr<QDialog> form = c.open(*this);
            form->show();
            // frmImporta edits its layout with "Configurar"; the others with their action.
            if (editing && QLatin1String(c.edit) == QLatin1String("O")) {
                // For this form "O" in the case only marks that it can be edited; the edit starts
                // from a button found by its object name.
                form->findChild<QAbstractButton*>("cmdConfigurar")->click();
            } else if (editing) {
                clickAction(form.get(), c.edit);
            }
            if (editing) {
                // Shows that the edit really began; otherwise the three ways could agree without
                // cancelling anything.
                ASSERT_NE(actionButton(form.get(), "C"), nullptr) << c.name;
            }
            leave(form.get(), how, editing ? "C" : c.leaves);
            const QString now = outcome(form.get());
            if (how == Closer::Button) {
                expected = now;
                // Canc keeps the form open and ends the edit; Salir closes it.
                if (editing) {
                    // The accept action "O" is there only during an edit, so finding none shows
                    // that the edit ended.
                    EXPECT_TRUE(form->isVisible() && !actionButton(form.get(), "O")) << c.name;
                } else {
                    EXPECT_FALSE(form->isVisible()) << c.name;
                }
            }
            EXPECT_EQ(now.toStdString(), expected.toStdString()) << c.name << (editing ? " editando" : " viendo");
            form->hide();
        }
    }
}

// The form's name becomes the end of the test's name, as in
// EveryForm/FormClose.EndsAsItsOwnLeavingButton/frmRet, so names must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryForm, FormClose,
                         ::testing::ValuesIn(formCases().begin(), formCases().end()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseFixture, AgentDataInTheWorkAreaCancelsAnEditAndStaysOpen)
{
    FormRegistry registry;
    registerAgentForms(registry);
    QtFormLauncher launcher(ctx, registry);
    MDI mdi(ctx);
    mdi.show();
    launcher.open<AgentDataForm>();
    auto* form = mdi.findChild<frmDatosEmp*>();
    ASSERT_NE(form, nullptr);
    // In the work area the form is a child of a subwindow, and the frame to close is the
    // subwindow's.
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);

    clickAction(form, "M");
    ASSERT_EQ(form->estado(), frmDatosEmp::Estado::Edicion);
    // close() returns false when the close was refused: the request is used up in cancelling the
    // edit, and the subwindow stays.
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Consulta);  // "Cancelar"
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(sub->close());  // viewing: it has no way out inside the main window
    EXPECT_TRUE(form->isVisible());

    // On its own it closes while viewing, and cancels an edit first.
    frmDatosEmp alone(ctx);
    ASSERT_TRUE(alone.prepare());
    alone.show();
    clickAction(&alone, "M");
    // The first close only cancels the edit and is refused; the second finds the form viewing and
    // goes through.
    EXPECT_FALSE(alone.close());
    EXPECT_EQ(alone.estado(), frmDatosEmp::Estado::Consulta);
    EXPECT_TRUE(alone.close());
}

// The retentions of a second fortnight: the first-fortnight payment typed,
// then the window closed from its frame.
TEST_F(CloseFixture, SecondFortnightPaymentIsCheckedAndStoredAsSalirDoes)
{
    // With this detail of 1000.00 stored, a payment of 5000.00 is refused with one message and
    // writes no totals, while 400.00 closes the form and stores one row with that payment.
    addDetail(retQ2, 1, QDate(2001, 5, 10), money("1000.00"));
    for (Closer how : {Closer::Close, Closer::CloseEvent}) {
        ctx.setCurrent(retQ2, true);
        frmRet form(ctx);
        ASSERT_TRUE(form.prepare({"Retenciones", false, true}));
        form.show();
        auto* pago = form.findChild<ValidatedField*>("txtPagQ1");
        pago->setValue(QVariant::fromValue(money("5000.00")));
        // Drops earlier messages, so the log's size counts only what leaving the form reports.
        notifier.clear();
        leave(&form, how, "S");
        ASSERT_EQ(notifier.log.size(), 1);
        EXPECT_EQ(notifier.last(), DetailText::retPagoQ1Mayor);
        // The message also names the field to return to, so the user lands on the rejected
        // payment.
        EXPECT_EQ(notifier.log[0].focus, pago);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(count("totalesRet", retQ2), 0);

        pago->setValue(QVariant::fromValue(money("400.00")));
        leave(&form, how, "S");
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(count("totalesRet", retQ2), 1);
        EXPECT_EQ(FormKit::SumMoney(ctx.appDb, "totalesRet", "pagoQ1", condicionDDJJ(retQ2)), money("400.00"));
        // Both rounds share one database; without this the second would already find a row where
        // it expects none.
        ctx.appDb.Execute("DELETE FROM totalesRet");
    }
}

} // namespace
