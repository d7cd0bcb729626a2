// The keyboard of the forms: every push button has an access key of its own
// in its window, Enter accepts while adding or editing, Esc cancels an add
// or an edit and leaves only a form that is just showing, Tab leaves grids,
// and every grid and tree marks its current cell.

#include "agent/ui/frm_datos_emp.h"
#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/frm_lista_ddjj.h"
#include "detail/detail_fixture.h"
#include "detail/ui/frm_p_cuentas.h"
#include "detail/ui/frm_per.h"
#include "detail/ui/frm_ret.h"
#include "import/ui/frm_importa.h"
#include "liquidation/ui/frm_liq_imp_q1.h"
#include "liquidation/ui/frm_liq_imp_q2.h"
#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/frm_liq_multa.h"
#include "presentation/ui/frm_generar.h"
#include "presentation/ui/frm_opciones_presentacion.h"
#include "presentation/ui/frm_regs.h"
#include "printing/ui/frm_impresion.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/grid_focus.h"
#include "shell/ui/frm_ayuda.h"
#include "shell/ui/mdi.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"
#include "support/keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <functional>
#include <memory>

using namespace kivar;
using namespace kivar::test;

namespace {

void key(QWidget* to, int k) { pressKey(to, k); }

// A button's caption: its text, or the one under its picture.
QString caption(QAbstractButton* b) { return b->text().isEmpty() ? FormKit::PictureCaption(b) : b->text(); }

// The window whose keys `w` answers to: its own, or the form a subwindow of
// a work area holds.
QWidget* keyScope(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p->parentWidget())) return p;
    return nullptr;
}

// Every text of the window that can carry an access key, with the menus of
// the main window around a form in its work area.
QStringList captions(QWidget* window)
{
    QStringList texts;
    if (!window->isWindow())
        if (auto* menus = window->window()->findChild<QMenuBar*>())
            for (QAction* a : menus->actions()) texts << a->text();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (keyScope(w) != window) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << caption(b);
        else if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    }
    return texts;
}

int markers(QString text)
{
    text.remove(QStringLiteral("&&"));
    return int(text.count(QLatin1Char('&')));
}

// What is wrong with the window's keyboard: a push button without an access
// key, a key taken twice, a text with two keys, a grid that keeps Tab or
// shows no focus mark.
QStringList keyboardFaults(QWidget* window)
{
    QStringList faults;
    QMultiMap<QChar, QString> keys;
    for (const QString& text : captions(window)) {
        if (markers(text) > 1) faults << "dos teclas: " + text;
        const QChar k = accessKeyOf(text);
        if (!k.isNull()) keys.insert(k, text);
    }
    for (const QChar k : keys.uniqueKeys())
        if (keys.count(k) > 1) faults << QStringLiteral("Alt+%1: %2").arg(k).arg(QStringList(keys.values(k)).join(" | "));
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        const QString text = caption(b);
        QString plain = text;
        plain.remove('&');
        if (keyScope(b) != window || !plain.contains(QRegularExpression("[A-Za-z0-9]"))) continue;
        if (accessKeyOf(text).isNull()) faults << "sin tecla: " + b->objectName() + " " + plain;
        else if (b->shortcut() != QKeySequence::mnemonic(text)) faults << "la tecla no pulsa: " + b->objectName() + " " + text;
    }
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
        if (keyScope(v) != window) continue;
        if (v->tabKeyNavigation()) faults << "Tab queda en " + v->objectName();
        if ((qobject_cast<QTableView*>(v) || qobject_cast<QTreeView*>(v)) && !showsGridFocus(v))
            faults << "sin marca de foco: " + v->objectName();
    }
    return faults;
}

// The program's dialog forms but the print preview, as they are built.
QList<std::function<QDialog*()>> everyForm(RunContext& ctx)
{
    RunContext* c = &ctx;  // the lambdas outlive this call
    return {
        [c] { return new frmDatosEmp(*c); },     [c] { return new frmListaDDJJ(*c); },
        [c] { return new frmCopiarDDJJ(*c); },   [c] { return new frmRet(*c); },
        [c] { return new frmPer(*c); },          [c] { return new frmPCuentas(*c); },
        [c] { return new frmLiqImpQ1(*c); },     [c] { return new frmLiqImpQ2(*c); },
        [c] { return new frmLiqInt(*c); },       [c] { return new frmLiqMulta(*c); },
        [c] { return new frmOpcionesPresentacion(*c); }, [c] { return new frmGenerar(*c); },
        [c] { return new frmRegs(*c); },         [c] { return new frmImporta(*c); },
    };
}

} // namespace

TEST(FormKeys, EveryFormGivesEachButtonItsOwnAccessKeyAndTabLeavesItsGrids)
{
    DetailFixture f;
    f.ctx.setCurrent(f.retMensual, false);
    QList<std::function<QDialog*()>> forms = everyForm(f.ctx);
    forms << [&] { return new frmImpresion(f.ctx); };
    for (const auto& make : forms) {
        std::unique_ptr<QDialog> form(make());
        form->show();
        EXPECT_EQ(keyboardFaults(form.get()).join(" ; ").toStdString(), "") << form->objectName().toStdString();
        form->hide();
    }
}

TEST(FormKeys, HelpHasOneKeyPerButtonAndEscClosesIt)
{
    auto* help = new frmAyuda(QString());
    help->show();
    EXPECT_EQ(keyboardFaults(help).join(" ; ").toStdString(), "");
    QPointer<frmAyuda> alive(help);
    key(help->findChild<QWidget*>("txtAyuda"), Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    delete alive.data();
}

TEST(FormKeys, ButtonsKeepTheirOwnKeyThenTakeTheirFirstFreeLetter)
{
    QDialog d;
    new QLabel("&Cuenta", &d);
    auto* liq = new QPushButton("&Liquidaciones", &d);
    auto* agre = new QPushButton("Agre", &d);
    auto* acep = new QPushButton("Acep", &d);
    auto* canc = new QPushButton("Canc", &d);
    auto* salir = new QPushButton("Salir", &d);
    auto* otra = new QPushButton("&Liquidar", &d);
    assignAccessKeys(&d);
    EXPECT_EQ(liq->text(), "&Liquidaciones");
    EXPECT_EQ(agre->text(), "&Agre");
    EXPECT_EQ(acep->text(), "Ac&ep");   // A is Agre's, C the label's
    EXPECT_EQ(canc->text(), "Ca&nc");   // C is the label's, a Agre's
    EXPECT_EQ(salir->text(), "&Salir");
    EXPECT_EQ(otra->text(), "L&iquidar");  // its own L was taken first
    EXPECT_EQ(keyboardFaults(&d).join(" ; ").toStdString(), "");
}

TEST(FormKeys, AButtonWhoseLettersLabelsHoldTakesOneAndTheLabelMoves)
{
    QDialog d;
    auto* imp = new QLabel("&Importe", &d);
    auto* mes = new QLabel("&Mes", &d);
    auto* per = new QLabel("&Periodo", &d);
    auto* b = new QPushButton("Imp", &d);
    assignAccessKeys(&d);
    EXPECT_EQ(b->text(), "&Imp");
    EXPECT_EQ(imp->text(), "Imp&orte");  // moved to its first free letter
    EXPECT_EQ(mes->text(), "&Mes");
    EXPECT_EQ(per->text(), "&Periodo");
    EXPECT_EQ(keyboardFaults(&d).join(" ; ").toStdString(), "");
}

struct PaymentKeys : ::testing::Test {
    DetailFixture f;
    std::unique_ptr<frmPCuentas> form;
    DateField* fecha = nullptr;
    ValidatedField* importe = nullptr;
    void SetUp() override
    {
        f.ctx.setCurrent(f.retMensual, false);
        form = std::make_unique<frmPCuentas>(f.ctx);
        ASSERT_TRUE(form->prepare({"Pagos a cuenta", false, true}));
        form->show();
        fecha = form->findChild<DateField*>("txtFechaPago");
        importe = form->findChild<ValidatedField*>("txtTotalImp");
    }
    void agregar()
    {
        form->findChild<QPushButton*>("cmdMant(0)")->click();
        ASSERT_EQ(form->estado(), frmPCuentas::Estado::Agregando);
        fecha->setValue(QDate::currentDate());
        importe->setValue(QVariant::fromValue(money("5.00")));
    }
};

TEST_F(PaymentKeys, EscWhileAddingCancelsAndKeepsTheWindowOpen)
{
    agregar();
    key(importe, Qt::Key_Escape);
    EXPECT_EQ(form->estado(), frmPCuentas::Estado::SinDatos);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>("lblTotal")->text(), "0,00");
}

TEST_F(PaymentKeys, EnterFromAnEntryAcceptsAndEscThenLeaves)
{
    agregar();
    key(importe, Qt::Key_Return);
    EXPECT_EQ(form->estado(), frmPCuentas::Estado::ConDatos);
    EXPECT_EQ(form->findChild<QLabel*>("lblTotal")->text(), "5,00");
    EXPECT_TRUE(form->isVisible());

    key(form->findChild<QAbstractItemView*>(), Qt::Key_Escape);  // viewing: Esc is "Salir"
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// The agent data form opens inside the main window's work area, where its
// controls belong to the main window: its keys are still its own.
TEST(FormKeys, AFormInTheWorkAreaHasItsKeysAndEnterAndEsc)
{
    DetailFixture f;
    FormRegistry registry;
    registerAgentForms(registry);
    QtFormLauncher launcher(f.ctx, registry);
    MDI mdi(f.ctx);
    mdi.show();
    launcher.open<AgentDataForm>();
    auto* form = mdi.findChild<frmDatosEmp*>();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->isWindow());
    EXPECT_EQ(keyboardFaults(form).join(" ; ").toStdString(), "");
    auto* modificar = form->findChild<QPushButton*>("cmdMant(0)");
    EXPECT_EQ(modificar->text(), "&Modificar");

    modificar->click();
    ASSERT_EQ(form->estado(), frmDatosEmp::Estado::Edicion);
    EXPECT_EQ(keyboardFaults(form).join(" ; ").toStdString(), "");
    QWidget* entry = form->findChild<QLineEdit*>();
    ASSERT_NE(entry, nullptr);
    f.notifier.clear();
    key(entry, Qt::Key_Return);  // "Aceptar": the signer is still missing
    EXPECT_EQ(f.notifier.log.size(), 1);
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Edicion);

    key(entry, Qt::Key_Escape);  // "Cancelar"
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Consulta);
    EXPECT_TRUE(form->isVisible());
}

// The shared actions keep one key in every form, whatever the labels around
// them hold (a label's own key moves to another of its letters).
TEST(FormKeys, TheSharedActionsHaveTheSameKeyInEveryForm)
{
    const QMap<QString, QChar> table = {{"O", 'p'}, {"C", 'c'}, {"S", 's'}, {"A", 'g'}, {"M", 'm'},
                                        {"E", 'e'}, {"I", 'i'}, {"F", 'i'}, {"FG", 'i'}, {"G", 'd'},
                                        {"T", 't'}, {"R", 'o'}, {"IMPORTAR", 'r'}};
    for (auto it = table.cbegin(); it != table.cend(); ++it) EXPECT_EQ(sharedActionKey(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(sharedActionKey("D").isNull());

    DetailFixture f;
    f.ctx.setCurrent(f.retMensual, false);
    const QList<std::function<QDialog*()>> forms = everyForm(f.ctx);
    QStringList seen;  // "form: caption -> key" of every shared action's button
    for (const auto& make : forms) {
        std::unique_ptr<QDialog> form(make());
        form->show();
        for (QPushButton* b : form->findChildren<QPushButton*>()) {
            const QString code = FormKit::actionOf(b);
            if (!table.contains(code)) continue;
            QString plain = caption(b);
            plain.remove('&');
            if (!plain.toLower().contains(table[code])) continue;
            EXPECT_EQ(accessKeyOf(caption(b)), table[code]) << form->objectName().toStdString() << " " << caption(b).toStdString();
            seen << form->objectName() + ": " + plain + " -> " + accessKeyOf(caption(b));
        }
        EXPECT_EQ(keyboardFaults(form.get()).join(" ; ").toStdString(), "") << form->objectName().toStdString();
        form->hide();
    }
    // Every shared action met in some form.
    for (const char* c : {"frmRet: Acep -> p", "frmRet: Canc -> c", "frmRet: Salir -> s", "frmRet: Agre -> g",
                          "frmRet: Mod -> m", "frmRet: Elim -> e", "frmRet: Imp -> i", "frmRet: Importar -> r",
                          "frmListaDDJJ: SprItem -> t", "frmListaDDJJ: Copiar DDJJ -> o", "frmLiqInt: GenDis -> d",
                          "frmLiqImpQ1: Imp -> i", "frmDatosEmp: Aceptar -> p", "frmDatosEmp: Modificar -> m",
                          "frmImporta: Aceptar -> p"})
        EXPECT_TRUE(seen.contains(c)) << c << "\n" << seen.join('\n').toStdString();
}

// "&Monto recargo" and "&Recargo" take other letters: M is Modificar's.
TEST(FormKeys, ALabelGivesUpTheLetterOfASharedAction)
{
    DetailFixture f;
    frmLiqImpQ1 form(f.ctx);
    form.show();
    auto* monto = form.findChild<QLabel*>("lblInfo(6)");
    ASSERT_NE(monto, nullptr);
    QAbstractButton* mod = actionButton(&form, "M");
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->text(), "&Mod");
    EXPECT_FALSE(accessKeyOf(monto->text()).isNull());
    EXPECT_NE(accessKeyOf(monto->text()), QChar('m'));
}
