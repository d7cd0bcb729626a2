/*
 * Drives a window of two linked trees: the upper one lists the agent's registered regimes under
 * their kind, and the lower one shows the work available for the regime selected above. Data
 * starts as rows written through the agent fixture, is read when the form is opened or a node is
 * selected, and ends either in node keys and pictures or in requests kept by the recording
 * launcher. Registrations must therefore be written before the form is opened. The last test
 * stands apart and looks up form names in the registry.
 */
#include "shell/declaration_forms.h"
#include "liquidation/liquidation_forms.h"
#include "agent/agent_fixture.h"
#include "support/recording_launcher.h"
#include "shell/ui/form_registry.h"
#include "presentation/ui/frm_regs.h"
#include "presentation/ui/tree_pictures.h"
#include "shell/ui/form_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace kivar;
using namespace kivar::test;

namespace {

// The launcher is declared before the form, so it is destroyed after the form that uses it through
// the context.
struct FrmRegs : AgentFixture {
    RecordingLauncher launcher;
    std::unique_ptr<frmRegs> form;

    // The base setup runs first, so that nothing it does to the context can replace the launcher
    // set here.
    void SetUp() override
    {
        AgentFixture::SetUp();
        ctx.launcher = &launcher;
    }
    // Each call builds a new form and destroys the previous one, so tree and item pointers taken
    // earlier are no longer valid afterwards.
    void open()
    {
        form = std::make_unique<frmRegs>(ctx);
        form->prepare({"Selección régimen a declarar    C.U.I.T. 30500010912"});
    }
    // Walks the tree depth first and returns the first item with that key, or null if there is
    // none, so a missing node must be caught by the caller.
    static QTreeWidgetItem* node(QTreeWidget* tree, const QString& key)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (nodeKey(*it) == key) return *it;
        return nullptr;
    }
    // Lists parents before their children, hence comparing the result checks both the order and
    // which nodes exist, though not their depth.
    static QStringList keys(QTreeWidget* tree)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) out << nodeKey(*it);
        return out;
    }
    // Changing the current item signals the form synchronously, so the lower tree can be examined
    // as soon as this returns. A missing key is recorded as a failure and then clears the current
    // item.
    QTreeWidgetItem* select(const QString& key)
    {
        QTreeWidgetItem* n = node(form->tvwDatos(), key);
        EXPECT_NE(n, nullptr) << key.toStdString();
        form->tvwDatos()->setCurrentItem(n);
        return n;
    }
    static void pressEnter(QTreeWidget* tree)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(tree, &press);
    }
};

TEST_F(FrmRegs, TreesFollowTheRegistrationsAndTheSelection)
{
    // The flag is true for retention and false for perception, and it gives the key its last
    // letter: registration 12 with true becomes c12r, 4 with false becomes c4p.
    register_(1, true);
    register_(12, true);
    register_(4, false);
    addDeclaration(1, false);  // a perception declaration of a retention-only registration
    ctx.appDb.Insert("liqIntereses", {{"cuit", kAgent}, {"nroReg", 1}, {"año", 2001}, {"periodo", 5}, {"quincena", 0}});
    open();
    EXPECT_EQ(form->windowTitle(), "Selección régimen a declarar    C.U.I.T. 30500010912");
    EXPECT_EQ(keys(form->tvwDatos()), (QStringList{"main", "agRet", "c1r", "c12r", "agPer", "c4p"}));
    EXPECT_EQ(node(form->tvwDatos(), "main")->text(0), "Agentes de recaudación");
    EXPECT_EQ(node(form->tvwDatos(), "c12r")->text(0), "Retenciones de escribanos");
    EXPECT_EQ(nodePicture(node(form->tvwDatos(), "c12r")), "detalle");
    EXPECT_EQ(nodePicture(node(form->tvwDatos(), "agRet")), "abierta");
    // No regime is selected yet, so there is no work to show.
    EXPECT_TRUE(form->tvwDatos2()->isHidden());

    select("c1r");
    QTreeWidget* lower = form->tvwDatos2();
    EXPECT_FALSE(lower->isHidden());
    EXPECT_EQ(keys(lower), (QStringList{"main", "dep", "liqInt", "liqMul"}));
    EXPECT_EQ(node(lower, "main")->text(0), "Retenciones generales");
    EXPECT_EQ(node(lower, "dep")->text(0), "Depósito de retención");
    EXPECT_EQ(nodePicture(node(lower, "dep")), "vacio");  // only the other kind has declarations
    EXPECT_EQ(nodePicture(node(lower, "liqInt")), "lleno");
    EXPECT_EQ(nodePicture(node(lower, "liqMul")), "vacio");
    EXPECT_FALSE(treePicture("lleno").isNull());

    // A group node is not a regime, so selecting it hides the lower tree. The same widget is
    // filled again for c4p, which is why the pointer taken above remains usable.
    select("agRet");
    EXPECT_TRUE(lower->isHidden());
    select("c4p");
    EXPECT_EQ(node(lower, "dep")->text(0), "Depósito de percepción");
}

TEST_F(FrmRegs, AnUnreadableLowerTreeIsToldOnceAndShownWithoutData)
{
    register_(1, true);
    register_(12, true);
    // Makes just the fines query fail, while the other sources of the lower tree stay readable.
    ctx.appDb.Execute("DROP TABLE liqMulta");
    open();
    select("c1r");
    // The second selection meets the same failure again, yet the log must still hold a single
    // message.
    select("c12r");
    ASSERT_EQ(notifier.log.size(), 1) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
    EXPECT_TRUE(notifier.log[0].text.contains("liqMulta")) << notifier.last().toStdString();
    // The failure does not shorten the tree: the fines node is still there, with the picture for
    // no data.
    EXPECT_EQ(keys(form->tvwDatos2()), (QStringList{"main", "dep", "liqInt", "liqMul"}));
    EXPECT_EQ(nodePicture(node(form->tvwDatos2(), "liqMul")), "vacio");
}

TEST_F(FrmRegs, EnterAndDoubleClickOpenTheWorkOfTheSelectedRegime)
{
    register_(12, true);
    register_(4, false);
    open();
    select("c12r");
    pressEnter(form->tvwDatos());
    ASSERT_EQ(launcher.requests.size(), 1);
    EXPECT_EQ(launcher.requests.at(0).form, "frmListaDDJJ");
    EXPECT_EQ(launcher.requests.at(0).argsOf<DeclarationBrowserForm>(),
              (DeclarationBrowserForm::Args{12, "Retenciones de escribanos", "ret"}));

    QTreeWidget* upper = form->tvwDatos();
    // The signal is emitted directly, without a mouse. The request count rises from one to two, so
    // a double-click opens the regime just as Enter did.
    emit upper->itemDoubleClicked(node(upper, "c12r"), 0);
    EXPECT_EQ(launcher.requests.size(), 2);

    select("c4p");
    QTreeWidget* lower = form->tvwDatos2();
    // Enter acts on the current item, so each node is made current before it is activated.
    lower->setCurrentItem(node(lower, "liqInt"));
    emit lower->itemDoubleClicked(node(lower, "liqInt"), 0);
    lower->setCurrentItem(node(lower, "liqMul"));
    pressEnter(lower);
    lower->setCurrentItem(node(lower, "main"));
    pressEnter(lower);  // a node with children opens nothing
    // Two requests came from the upper tree and two from the lower, leaving interest at index 2
    // and fines at index 3. The root in between added none.
    ASSERT_EQ(launcher.requests.size(), 4);
    EXPECT_EQ(launcher.requests.at(2).form, "frmLiqInt");
    EXPECT_EQ(launcher.requests.at(2).argsOf<InterestLiquidationForm>(),
              (RegimeLiquidationArgs{"Liquidación de intereses y recargos", 4, "Percepciones bancarias", "per", true}));
    EXPECT_EQ(launcher.requests.at(3).form, "frmLiqMulta");
    EXPECT_EQ(launcher.requests.at(3).argsOf<FineLiquidationForm>(),
              (RegimeLiquidationArgs{"Liquidación de multas", 4, "Percepciones bancarias", "per", true}));

    // Groups and the root of the upper tree open nothing either, so the count stays at four.
    select("agPer");
    pressEnter(upper);
    select("main");
    pressEnter(upper);
    EXPECT_EQ(launcher.requests.size(), 4);
}

TEST_F(FrmRegs, AnAgentWithoutRegimesGetsTheRootOnly)
{
    open();
    EXPECT_EQ(keys(form->tvwDatos()), QStringList{"main"});
    select("main");
    EXPECT_TRUE(form->tvwDatos2()->isHidden());
    pressEnter(form->tvwDatos());
    emit form->tvwDatos()->itemDoubleClicked(node(form->tvwDatos(), "main"), 0);
    EXPECT_TRUE(launcher.requests.isEmpty());

    // A kind gets its group node only when it has a registration: with perception alone, agRet is
    // absent. The form is opened again because the one above was built without this registration.
    register_(2, false);  // only perception
    open();
    EXPECT_EQ(keys(form->tvwDatos()), (QStringList{"main", "agPer", "c2p"}));
}

// A user's mouse: a click on a regime shows its work, a double-click on a
// kind of work opens it.
TEST_F(FrmRegs, MouseClicksChooseTheRegimeAndOpenItsWork)
{
    register_(12, true);
    register_(4, false);
    open();
    form->show();
    // Lets the pending show and layout events run first, since the click positions are computed
    // from the items' rectangles.
    QApplication::processEvents();
    // Item rectangles are in viewport coordinates, so the events go to the viewport and not to the
    // tree itself. The fatal check inside leaves only this lambda, not the test.
    const auto mouse = [](QTreeWidget* tree, QTreeWidgetItem* item, bool twice) {
        ASSERT_NE(item, nullptr);
        const QPoint at = tree->visualItemRect(item).center();
        const auto send = [&](QEvent::Type type) {
            // The buttons argument is the state after the event: on release the left button is no
            // longer down, so it is NoButton there.
            QMouseEvent e(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &e);
        };
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        if (!twice) return;
        // A double-click arrives after a full first click, so the sequence is press, release,
        // double-click, release. The first pair is what makes the item current.
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    };
    mouse(form->tvwDatos(), node(form->tvwDatos(), "c4p"), false);
    QTreeWidget* lower = form->tvwDatos2();
    ASSERT_FALSE(lower->isHidden());
    EXPECT_EQ(node(lower, "dep")->text(0), "Depósito de percepción");
    mouse(lower, node(lower, "liqMul"), true);
    ASSERT_EQ(launcher.requests.size(), 1);
    EXPECT_EQ(launcher.requests.first().form, "frmLiqMulta");
    EXPECT_EQ(launcher.requests.first().argsOf<FineLiquidationForm>().clave, 4);

    mouse(form->tvwDatos(), node(form->tvwDatos(), "agRet"), false);
    EXPECT_TRUE(lower->isHidden());
    mouse(form->tvwDatos(), node(form->tvwDatos(), "c12r"), true);
    ASSERT_EQ(launcher.requests.size(), 2);
    EXPECT_EQ(launcher.requests.last().argsOf<DeclarationBrowserForm>().retPer, "ret");
}

TEST_F(FrmRegs, TheLowerTreeIsRebuiltAfterTheOpenedWorkReturns)
{
    register_(3, true);
    open();
    select("c3r");
    EXPECT_EQ(nodePicture(node(form->tvwDatos2(), "dep")), "vacio");
    // Stored before Enter, because the recording launcher opens no real window that could add it.
    // The picture can change from vacio to lleno only if the form reads the data again once the
    // launch returns.
    addDeclaration(3, true);  // as the declaration browser would
    pressEnter(form->tvwDatos());
    EXPECT_EQ(nodePicture(node(form->tvwDatos2(), "dep")), "lleno");
}

} // namespace

TEST(AgentForms, BothFormsAreRegisteredByName)
{
    // Starts from an empty registry and checks the names alone; no form is built.
    FormRegistry registry;
    registerAllForms(registry);
    EXPECT_TRUE(registry.contains("frmDatosEmp"));
    EXPECT_TRUE(registry.contains("frmRegs"));
}
