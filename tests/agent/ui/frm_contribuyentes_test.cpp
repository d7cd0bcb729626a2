// The taxpayers' register window and the chooser a program started without
// a command line shows, each on a fresh installation of its own.

#include "agent/taxpayer_register.h"
#include "agent/ui/frm_contribuyentes.h"
#include "agent/ui/frm_elegir_contribuyente.h"
#include "shell/installation.h"
#include "store/ui/entry_controls.h"
#include "support/recording_launcher.h"
#include "support/scripted_notifier.h"
#include "support/temp_installation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace taxpayer_windows {

// Googletest builds a fresh fixture for each test, so each one gets its own installation, notifier
// and launcher. The context holds plain pointers to the last two, which is why the forms are
// locals of the test bodies: they are destroyed before the fixture members they reach through ctx.
struct TaxpayerRegister : ::testing::Test {
    TempInstallation inst;
    ScriptedNotifier notifier;
    RecordingLauncher launcher;
    RunContext ctx;

    void SetUp() override
    {
        ctx.installDir = inst.dir();
        ctx.password = kPassword;
        ctx.notifier = &notifier;
        ctx.launcher = &launcher;
    }
    // Gives the register functions the same directory and password as the context. Tests can thus
    // store and read taxpayers directly, independently of what a form displays.
    HostPlace place() const { return {inst.dir(), kPassword}; }

    // Builds a complete taxpayer in memory and stores nothing. Only the CUIT, name and locality
    // vary, so these are what the tests can tell records apart by; the street, district, province
    // and postal code are the same for all.
    Taxpayer taxpayer(const QString& cuit, const QString& name, const QString& localidad) const
    {
        Taxpayer t;
        t.cuit = cuit;
        t.descrip = name;
        t.tipoPersona = TipoPersona::Juridica;
        t.domicilio.calle = QStringLiteral("Av. San Martín");
        t.domicilio.nro = QStringLiteral("1450");
        t.domicilio.localidad = localidad;
        t.domicilio.partido = QStringLiteral("Capital");
        t.domicilio.codProv = 25;
        t.domicilio.codPostal = QStringLiteral("T4600AKD");
        return t;
    }
    // The result holds a value only on refusal, so an empty one means success. The fatal assertion
    // returns from this helper alone: a calling test would carry on after a failed insertion.
    void add(const QString& cuit, const QString& name, const QString& localidad)
    {
        Taxpayer t = taxpayer(cuit, name, localidad);
        const auto r = agregarContribuyente(place(), t);
        ASSERT_FALSE(r) << r->text.toStdString();
    }
};

// Searches all descendants of the form by object name, and a widget of another class than T also
// counts as missing. A function that returns a value cannot use ASSERT, so a miss is recorded and
// null is returned; callers that dereference it at once would then crash.
template <class T = QWidget>
T* child(QWidget* form, const char* name)
{
    T* w = form->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Moves the focus first, as a user going from field to field would. The text is replaced as a
// whole, which emits textChanged but not textEdited, so a form listening only to the latter would
// not notice it.
void type(QWidget* form, const char* name, const QString& text)
{
    auto* e = child<QLineEdit>(form, name);
    e->setFocus();
    e->setText(text);
}

// sendEvent delivers synchronously, so the form has finished reacting when this returns and the
// event may live on the stack. Only the press is sent, never the release.
void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST_F(TaxpayerRegister, AddsATaxpayerWithItsFiscalAddressFromTheKeyboard)
{
    frmContribuyentes form(ctx);
    // The first argument asks for a new taxpayer and the second, the CUIT to show, stays empty.
    // The form therefore opens in Alta instead of Consulta.
    ASSERT_TRUE(form.prepare({true, {}})) << notifier.texts().join('\n').toStdString();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Contribuyentes"));
    EXPECT_EQ(form.estado(), TaxpayerRegisterForm::Estado::Alta);
    EXPECT_TRUE(child<QWidget>(&form, "txtCuit")->isEnabled());

    type(&form, "txtCuit", QStringLiteral("30712345671"));
    type(&form, "txtDescrip", QStringLiteral("Ferretería Los Álamos S.R.L."));
    type(&form, "txtCalle", QStringLiteral("Belgrano"));
    type(&form, "txtNro", QStringLiteral("250"));
    type(&form, "txtLocalidad", QStringLiteral("Villa Ocampo"));
    type(&form, "txtPartido", QStringLiteral("Ocampo"));
    type(&form, "txtCodProv", QStringLiteral("25"));
    type(&form, "txtCodPostal", QStringLiteral("T4612XAB"));
    key(child<QWidget>(&form, "txtCodPostal"), Qt::Key_Return);  // Enter accepts

    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join('\n').toStdString();
    EXPECT_EQ(form.estado(), TaxpayerRegisterForm::Estado::Consulta);
    EXPECT_EQ(form.resultado().cuit, QStringLiteral("30712345671"));
    // Reads the record back from the installation instead of the form, which proves that it was
    // stored. The assertion is fatal because the lines below dereference the result.
    const auto stored = buscarContribuyente(place(), QStringLiteral("30712345671"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->descrip, QStringLiteral("Ferretería Los Álamos S.R.L."));
    EXPECT_EQ(stored->domicilio.calle, QStringLiteral("Belgrano"));
    EXPECT_EQ(stored->domicilio.localidad, QStringLiteral("Villa Ocampo"));
    EXPECT_EQ(stored->domicilio.codProv, 25);
    EXPECT_EQ(stored->domicilio.codPostal, QStringLiteral("T4612XAB"));
    auto* list = child<QTableWidget>(&form, "lstContribuyentes");
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("30712345671"));
}

TEST_F(TaxpayerRegister, ARefusalNamesTheFieldAndKeepsWhatWasTyped)
{
    frmContribuyentes form(ctx);
    ASSERT_TRUE(form.prepare({true, {}}));
    form.show();
    type(&form, "txtCuit", QStringLiteral("30712345671"));
    // Three spaces make a string that is not empty, so a plain emptiness check would let it
    // through.
    type(&form, "txtDescrip", QStringLiteral("   "));  // a blank name
    type(&form, "txtCalle", QStringLiteral("Belgrano"));
    type(&form, "txtLocalidad", QStringLiteral("Villa Ocampo"));
    type(&form, "txtCodProv", QStringLiteral("25"));
    type(&form, "txtCodPostal", QStringLiteral("T4612XAB"));
    form.accion(QStringLiteral("O"));
    // Exactly one message is expected, even though other fields were left untouched.
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(form.estado(), TaxpayerRegisterForm::Estado::Alta);
    // The postal code was the last field typed in, so finding the focus on the name shows that the
    // refusal moved it there.
    EXPECT_EQ(form.focusWidget(), child<QWidget>(&form, "txtDescrip"));
    EXPECT_EQ(child<QLineEdit>(&form, "txtCalle")->text(), QStringLiteral("Belgrano"));
    EXPECT_TRUE(listarContribuyentes(place()).isEmpty());
}

TEST_F(TaxpayerRegister, ChangesTheChosenTaxpayerAndEscOrTheFrameCancelsTheChange)
{
    add(QStringLiteral("30500010912"), QStringLiteral("Distribuidora del Sur S.A."), QStringLiteral("Puerto Tarsia"));
    add(QStringLiteral("30712345671"), QStringLiteral("Ferretería Los Álamos S.R.L."), QStringLiteral("Villa Ocampo"));
    frmContribuyentes form(ctx);
    ASSERT_TRUE(form.prepare({false, QStringLiteral("30712345671")}));
    form.show();
    auto* list = child<QTableWidget>(&form, "lstContribuyentes");
    // Both taxpayers are listed and the one named in the arguments is made current: 30712345671
    // stands second, at row 1.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(child<QLineEdit>(&form, "txtLocalidad")->text(), QStringLiteral("Villa Ocampo"));

    // Closing by the frame while changing cancels the change, as Esc does.
    form.accion(QStringLiteral("M"));
    // The CUIT is locked while changing, whereas it is open for input in Alta.
    EXPECT_FALSE(child<QWidget>(&form, "txtCuit")->isEnabled());
    type(&form, "txtLocalidad", QStringLiteral("Reconquista"));
    // The first reject only drops the edit: the window stays open, returns to Consulta and shows
    // the stored locality again. Only a reject made in Consulta closes it, as the end of this test
    // checks.
    form.reject();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.estado(), TaxpayerRegisterForm::Estado::Consulta);
    EXPECT_EQ(child<QLineEdit>(&form, "txtLocalidad")->text(), QStringLiteral("Villa Ocampo"));

    form.accion(QStringLiteral("M"));
    type(&form, "txtLocalidad", QStringLiteral("Reconquista"));
    form.accion(QStringLiteral("O"));
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join('\n').toStdString();
    EXPECT_EQ(buscarContribuyente(place(), QStringLiteral("30712345671"))->domicilio.localidad, QStringLiteral("Reconquista"));
    // The other record must keep its locality, which shows that the update touched just the chosen
    // CUIT.
    EXPECT_EQ(buscarContribuyente(place(), QStringLiteral("30500010912"))->domicilio.localidad, QStringLiteral("Puerto Tarsia"));

    // In the list, the frame leaves as Salir does.
    form.reject();
    EXPECT_FALSE(form.isVisible());
}

// Adds nothing to the fixture; the separate type gives the chooser's tests a suite name of their
// own.
struct TaxpayerChooser : TaxpayerRegister {};

TEST_F(TaxpayerChooser, TypingFiltersByCuitOrNameAndEnterOpensTheOneChosen)
{
    add(QStringLiteral("30500010912"), QStringLiteral("Distribuidora del Sur S.A."), QStringLiteral("Puerto Tarsia"));
    add(QStringLiteral("30712345671"), QStringLiteral("Ferretería Los Álamos S.R.L."), QStringLiteral("Villa Ocampo"));
    add(QStringLiteral("20123456786"), QStringLiteral("Juan Pérez"), QStringLiteral("Capital"));
    frmElegirContribuyente form(ctx);
    ASSERT_TRUE(form.prepare({}));
    form.show();
    auto* list = child<QTableWidget>(&form, "lstContribuyentes");
    auto* search = child<QLineEdit>(&form, "txtBuscar");
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(form.focusWidget(), search);

    struct Case {
        const char* typed;
        QStringList cuits;
    };
    // Expected rows are in ascending CUIT order, not in order of insertion: Juan Pérez is added
    // last yet comes first under the empty search. "s." finds S.A. and S.R.L. but not him, and
    // 30-50001091-2 matches once its dashes are dropped, giving 30500010912.
    const Case cases[] = {
        {"FERRE", {"30712345671"}},         // case does not matter
        {"álamos", {"30712345671"}},        // nor text outside ASCII
        {"3071", {"30712345671"}},          // the CUIT's digits
        {"30-50001091-2", {"30500010912"}},  // with its dashes
        {"s.", {"30500010912", "30712345671"}},
        {"nadie", {}},
        {"", {"20123456786", "30500010912", "30712345671"}},
    };
    // The cases run on one form, so each search must start again from the full list: after "nadie"
    // leaves no rows, the empty text has to bring back all three.
    for (const Case& c : cases) {
        search->setText(QString::fromUtf8(c.typed));
        QStringList shown;
        for (int i = 0; i < list->rowCount(); ++i) shown << list->item(i, 0)->text();
        EXPECT_EQ(shown, c.cuits) << c.typed;
        // The accept button follows the filtered list, so nothing can be accepted while no row
        // matches.
        EXPECT_EQ(child<QAbstractButton>(&form, "cmdMant(0)")->isEnabled(), !c.cuits.isEmpty()) << c.typed;
    }

    // This leaves 30500010912 at row 0 and 30712345671 at row 1. One Down sent to the search field
    // ends on row 1, and Enter there accepts that second taxpayer.
    search->setText(QStringLiteral("s."));
    key(search, Qt::Key_Down);  // the arrows move through the list from the search
    EXPECT_EQ(list->currentRow(), 1);
    key(search, Qt::Key_Return);
    EXPECT_EQ(form.resultado().cuit, QStringLiteral("30712345671"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(TaxpayerChooser, WithNoTaxpayerItSaysSoAndNuevoOpensTheRegister)
{
    frmElegirContribuyente form(ctx);
    ASSERT_TRUE(form.prepare({}));
    form.show();
    EXPECT_TRUE(child<QLabel>(&form, "lblInfo")->text().startsWith(QStringLiteral("No hay contribuyentes registrados.")));
    EXPECT_FALSE(child<QAbstractButton>(&form, "cmdMant(0)")->isEnabled());
    // With nothing to accept, the focus goes to the button that opens the register instead of the
    // search field.
    EXPECT_EQ(form.focusWidget(), child<QWidget>(&form, "cmdMant(1)"));

    // The register adds one; back in the chooser it is the one chosen.
    launcher.onOpen<TaxpayerRegisterForm>([this](const TaxpayerRegisterForm::Args& a) {
        EXPECT_TRUE(a.nuevo);
        add(QStringLiteral("30712345671"), QStringLiteral("Ferretería Los Álamos S.R.L."), QStringLiteral("Villa Ocampo"));
        return TaxpayerRegisterForm::Result{QStringLiteral("30712345671")};
    });
    child<QAbstractButton>(&form, "cmdMant(1)")->click();
    EXPECT_EQ(launcher.forms(), QStringList{QStringLiteral("frmContribuyentes")});
    auto* list = child<QTableWidget>(&form, "lstContribuyentes");
    ASSERT_EQ(list->rowCount(), 1);
    // isVisibleTo asks about the label's own state relative to the form, so the notice must have
    // been hidden once the list has a row.
    EXPECT_FALSE(child<QLabel>(&form, "lblInfo")->isVisibleTo(&form));
    // No row is selected by the test beforehand, so accepting succeeds only if the chooser made
    // the new taxpayer current by itself.
    form.accion(QStringLiteral("O"));
    EXPECT_EQ(form.resultado().cuit, QStringLiteral("30712345671"));

    // Esc leaves without a taxpayer.
    frmElegirContribuyente again(ctx);
    ASSERT_TRUE(again.prepare({}));
    again.show();
    key(child<QWidget>(&again, "txtBuscar"), Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_TRUE(again.resultado().cuit.isEmpty());
}

} // namespace taxpayer_windows
