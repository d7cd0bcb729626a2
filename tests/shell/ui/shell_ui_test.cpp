/*
 * Runs the main window, the windows around it and the form launcher against a temporary
 * installation. Each test builds a Shell, whose RunContext sends messages to a scripted notifier
 * and form requests to a recorder, so that results are read from logs instead of from dialogs
 * waiting for a user. The databases start closed: cargar or iniciar opens them, or the test does
 * so itself before it reads a table. Key and mouse events are sent straight to the widgets, and
 * their effect is checked as soon as the call returns.
 */
#include "shell/declaration_forms.h"
#include "presentation/presentation_forms.h"
#include "shell/exit_codes.h"
#include "support/recording_launcher.h"
#include "shell/msg_ini.h"
#include "shell/startup.h"
#include "store/form_kit.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/frm_acerca_de.h"
#include "shell/ui/frm_ayuda.h"
#include "shell/ui/frm_cerrando.h"
#include "shell/ui/frm_inicio_mensaje.h"
#include "shell/ui/mdi.h"
#include "support/scripted_notifier.h"

#include "../shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// A run context over a fresh installation, with recorded messages and forms.
struct Shell {
    // Members are destroyed in reverse order, so ctx goes before the notifier and launcher it
    // points to, and the installation goes last.
    ShellInstallation inst;
    ScriptedNotifier notifier;
    RecordingLauncher launcher;
    RunContext ctx;

    // welcomeActive sets whether the installation begins with its welcome message on; it is off by
    // default, hence the unchecked action in the start test.
    explicit Shell(bool welcomeActive = false) : inst(welcomeActive)
    {
        ctx.installDir = inst.dir();
        ctx.password = kPassword;
        ctx.notifier = &notifier;
        ctx.launcher = &launcher;
    }
    QStringList messages() const { return notifier.texts(); }
};

// Tells whether w would show once top does, so top itself need not be on screen.
bool visibleTo(QWidget* w, QWidget* top) { return w->isVisibleTo(top); }

// sendEvent delivers at once and needs neither focus nor an active window.
void pressKey(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(MainWindow, StartsForTheAgentAndShutsDownOnce)
{
    Shell s;
    MDI mdi(s.ctx);
    EXPECT_EQ(mdi.windowTitle(), QStringLiteral("Agentes de Recaudación - Provincia de Tarsia"));
    // The checks below rest on what this call fills in and opens, so a failure ends the test here.
    ASSERT_EQ(mdi.cargar(kAgentCuit), ExitCode::Ok);

    EXPECT_EQ(mdi.windowTitle(), QStringLiteral("Agentes de Recaudación - Provincia de Tarsia - ") + kAgentName);
    EXPECT_EQ(s.ctx.agentCuit, kAgentCuit);
    EXPECT_EQ(s.ctx.agentNumber, 4711);
    EXPECT_TRUE(s.ctx.appDb.IsOpen());
    EXPECT_TRUE(s.ctx.systemDb.IsOpen());
    EXPECT_NO_THROW(s.ctx.appDb.OpenRecordset("SELECT descrip FROM Regimenes")) << "Regimenes is not linked";
    EXPECT_FALSE(mdi.bienvenidaAction()->isChecked()) << "the check mark follows MsgConfig.Activo";
    EXPECT_EQ(mdi.area()->background().color(), QColor(0x64, 0x76, 0xA2));
    // The recorder opens nothing; the request itself is the evidence that the agent's data form
    // was asked for.
    ASSERT_EQ(s.launcher.requests.size(), 1);
    EXPECT_EQ(s.launcher.requests[0].form, QStringLiteral("frmDatosEmp"));
    EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(s.inst.inst.path("Ag de Recaudación - Provincia de Tarsia.ico")));

    mdi.show();
    EXPECT_TRUE(mdi.close());
    EXPECT_TRUE(mdi.shutdownDone());
    EXPECT_FALSE(s.ctx.appDb.IsOpen());
    EXPECT_FALSE(s.ctx.systemDb.IsOpen());
    EXPECT_FALSE(s.ctx.hostDb.IsOpen());
    // Once closed, another instance may open the application database.
    DataSession next;
    // Open returns 0 on success. The splash test shows the opposite case, a start refused while
    // another session holds the same database.
    EXPECT_EQ(next.Open(appDbPath(s.inst.dir()), kPassword, true, false), 0);
}

TEST(MainWindow, SplashRunsTheStepsInOrderAndStopsAtAFailure)
{
    Shell s;
    {
        // Only the splash ends with this block. The databases it opened stay open in s.ctx, which
        // is what makes the second start fail.
        frmAcercaDe splash(s.ctx);
        EXPECT_EQ(splash.iniciar(kAgentCuit), ExitCode::Ok);
        EXPECT_EQ(splash.statusShown(),
                  (QStringList{"Verificando configuración del sistema...", "Realizando mantenimiento del sistema...",
                               "Cargando contribuyente....", "Inicializando base de datos...", "Vinculando tablas...",
                               "Cargando aplicación..."}));
        EXPECT_FALSE(splash.isVisible());
    }
    // A second start in the same installation finds the database in use.
    Shell again;  // its own installation goes unused: it starts on the first one
    again.ctx.installDir = s.inst.dir();
    frmAcercaDe second(again.ctx);
    EXPECT_EQ(second.iniciar(kAgentCuit), ExitCode::InUse);
    // The text of the failing step stays last: it is the fourth of the six above, so the linking
    // of tables was never announced.
    EXPECT_EQ(second.statusShown().last(), QStringLiteral("Inicializando base de datos..."));
    EXPECT_EQ(again.messages(), QStringList{StartupText::inUse});
    EXPECT_EQ(again.notifier.log.last().kind, MessageKind::Message);
}

TEST(MainWindow, AboutBoxShowsRightsAndClosesOnKeyOrClick)
{
    Shell s;
    frmAcercaDe about(s.ctx);
    // comienzo chooses the mode and is set before prepare(). False shows the rights and lets a key
    // or click close the window; true hides them and ignores the key.
    about.comienzo = false;
    about.prepare();
    about.show();
    auto* rights = about.findChild<QLabel*>("lblDerechos");
    auto* status = about.findChild<QLabel*>("lblInicializando");
    ASSERT_TRUE(rights && status);
    EXPECT_EQ(rights->text(), QStringLiteral("Derechos reservados"));
    EXPECT_TRUE(visibleTo(rights, &about));
    EXPECT_FALSE(visibleTo(status, &about));
    EXPECT_EQ(about.findChild<QLabel*>("lblRelease")->text(), QStringLiteral("Release 36"));
    pressKey(&about);
    EXPECT_FALSE(about.isVisible());

    about.show();
    auto* fondo = about.findChild<QLabel*>("lblFondo");
    // The press goes to the background label, where a real click would land, so closing has to
    // work from there and not just from the dialog.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), fondo->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fondo, &click);
    EXPECT_FALSE(about.isVisible());

    // In start mode a key does not close the splash.
    frmAcercaDe splash(s.ctx);
    splash.comienzo = true;
    splash.prepare();
    splash.show();
    EXPECT_FALSE(visibleTo(splash.findChild<QLabel*>("lblDerechos"), &splash));
    pressKey(&splash);
    EXPECT_TRUE(splash.isVisible());
}

TEST(MainWindow, WelcomeToggleStoresTheCheckMarkInEveryRow)
{
    Shell s(true);
    MDI mdi(s.ctx);
    ASSERT_EQ(mdi.cargar(kAgentCuit, false), ExitCode::Ok);
    // The second row exposes a toggle that updates just one: after the first trigger, a row left
    // behind would make the count of active rows 1 instead of 0.
    s.ctx.systemDb.Insert("MsgConfig", {{"NombreAplicativo", QStringLiteral("Otra")}, {"Activo", true}});
    EXPECT_TRUE(mdi.bienvenidaAction()->isChecked());
    EXPECT_TRUE(s.launcher.requests.isEmpty()) << "no hand-over without a user";

    mdi.bienvenidaAction()->trigger();
    EXPECT_FALSE(mdi.bienvenidaAction()->isChecked());
    EXPECT_EQ(FormKit::Count(s.ctx.systemDb, "MsgConfig", {"Activo=?", {true}}), 0);
    mdi.bienvenidaAction()->trigger();
    EXPECT_EQ(FormKit::Count(s.ctx.systemDb, "MsgConfig", {"Activo=?", {false}}), 0);
}

TEST(MainWindow, WelcomeWindowShowsTheMessageAndCanBeTurnedOff)
{
    Shell s(true);
    // There is no cargar in this test, so the system database is opened by hand before the window
    // reads its message.
    ASSERT_EQ(s.ctx.systemDb.Open(systemDbPath(s.inst.dir()), kPassword, false, false), 0);
    {
        frmInicioMensaje welcome(s.ctx);
        welcome.prepare();
        EXPECT_EQ(welcome.findChild<QLabel*>("lblTitulo(0)")->text(), QStringLiteral("¡ Bienvenido a Ag de Recaudación !"));
        EXPECT_EQ(welcome.findChild<QLabel*>("lblTitulo(1)")->text(), QStringLiteral("¡ Bienvenido a Ag de Recaudación !"));
        EXPECT_EQ(welcome.findChild<QTextBrowser*>("txtMensaje")->toPlainText(),
                  QStringLiteral("Recuerde presentar sus declaraciones en término."));
        EXPECT_EQ(welcome.chkNoMostrar()->text(), QStringLiteral("No mostrar esta ventana cada vez que inicia el sistema"));
        EXPECT_EQ(welcome.cmdAyuda()->toolTip(), QStringLiteral("Ver ayuda"));
        EXPECT_EQ(welcome.cmdContinuar()->toolTip(), QStringLiteral("Salir y ejecutar el sistema"));
        welcome.cmdContinuar()->click();  // not ticked: nothing stored
    }
    // The flag is read back from the database, not from the window, to show what was really
    // stored.
    EXPECT_TRUE(CMsgIni(s.ctx.systemDb).Activo());
    {
        frmInicioMensaje welcome(s.ctx);
        welcome.prepare();
        welcome.chkNoMostrar()->setChecked(true);
        welcome.cmdContinuar()->click();
        EXPECT_EQ(welcome.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(CMsgIni(s.ctx.systemDb).Activo());
    EXPECT_TRUE(s.notifier.log.isEmpty());

    // Escape leaves the window as the continue button does, keeping the tick.
    guardarBienvenidaActiva(s.ctx.systemDb, true);
    {
        // The flag has just been put back to true. The block before left it false, and the last
        // check would then pass even if Escape stored nothing.
        frmInicioMensaje welcome(s.ctx);
        welcome.prepare();
        welcome.show();
        welcome.chkNoMostrar()->setChecked(true);
        // QDialog answers Escape with reject() by default, which would bypass the continue button
        // and lose the tick.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&welcome, &escape);
        EXPECT_FALSE(welcome.isVisible());
    }
    EXPECT_FALSE(CMsgIni(s.ctx.systemDb).Activo());
}

TEST(MainWindow, ClosingFormIsCentredAndCannotBeCancelled)
{
    Shell s;
    frmCerrando closing(s.ctx);
    closing.prepare();
    const QRect screen = closing.screen()->geometry();
    const QSize size = closing.frameSize();
    // A top-level widget that has not been sized reports 640 by 480 in Qt, so a smaller width
    // shows that the layout had been applied.
    EXPECT_LT(size.width(), 600) << "centred before its size was known";
    // The division drops the remainder: on a screen 1920 wide starting at 0, a window 401 wide
    // goes to 1519 / 2 = 759.
    EXPECT_EQ(closing.pos(), QPoint(screen.x() + (screen.width() - size.width()) / 2,
                                    screen.y() + (screen.height() - size.height()) / 2));
    closing.show();
    // Escape would hide an ordinary QDialog; this one has to stay while the shutdown runs.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&closing, &escape);
    EXPECT_TRUE(closing.isVisible());
}

TEST(MainWindow, HelpShowsTheProgramsPages)
{
    Shell s;
    frmAyuda help(s.inst.dir());  // no help/ in the installation: the built-in pages
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("Agentes de Recaudación")));
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("Ingreso al sistema")));

    QDir(s.inst.dir()).mkpath("help");
    QFile page(s.inst.inst.path("help/index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The two escaped bytes are "ó" in UTF-8. The page declares no charset, so the comparison
    // below also checks that it is read as UTF-8.
    page.write("<html><body><p>Ayuda de esta instalaci\xc3\xb3n</p></body></html>");
    page.close();
    // A new window is needed because the first was built before the page existed. Comparing the
    // whole text shows that the installed page replaces the built-in ones.
    frmAyuda installed(s.inst.dir());
    EXPECT_EQ(installed.browser()->toPlainText().trimmed(), QStringLiteral("Ayuda de esta instalación"));
}

namespace {
// A form that fails as it opens.
struct FailingForm {
    // The registry finds the form by this string, which the table of failures below passes to
    // openAny.
    static constexpr const char* name = "frmFalla";
    struct Args {
        bool operator==(const Args&) const = default;
    };
    struct Result {};
};
} // namespace

TEST(FormLauncher, OpensRegisteredFormsAndTellsAboutTheOthers)
{
    Shell s;
    FormRegistry registry;
    QString seen;
    registry.add<CopyDeclarationForm>([&](RunContext& ctx, const CopyDeclarationForm::Args& args) {
        EXPECT_EQ(&ctx, &s.ctx);
        seen = args.titulo;
        return CopyDeclarationForm::Result{true, {}};
    });
    // The two throwing forms cover a database error and a plain standard exception; neither may
    // escape from the launcher.
    registry.add<RegimeChooserForm>([](RunContext&, const RegimeChooserForm::Args&) -> RegimeChooserForm::Result {
        throw DbError(3000, QStringLiteral("disco lleno"));
    });
    registry.add<FailingForm>([](RunContext&, const FailingForm::Args&) -> FailingForm::Result {
        throw std::runtime_error("sin memoria");
    });
    QtFormLauncher launcher(s.ctx, registry);

    EXPECT_TRUE(launcher.open<CopyDeclarationForm>({QStringLiteral("Copia")}).copiaExitosa);
    EXPECT_EQ(seen, QStringLiteral("Copia"));
    EXPECT_TRUE(s.notifier.log.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";

    // No arguments stand for the form's defaults.
    EXPECT_TRUE(std::any_cast<CopyDeclarationForm::Result>(launcher.openAny("frmCopiarDDJJ", {})).copiaExitosa);
    // The title was "Copia" after the first call, so its being empty now proves that the function
    // ran again with default arguments.
    EXPECT_EQ(seen, QString());

    // This form was never registered: the caller gets an empty result and the user an ordinary
    // message, not an error.
    EXPECT_FALSE(launcher.openAny("frmDatosEmp", {}).has_value());
    ASSERT_EQ(s.notifier.log.size(), 1);
    EXPECT_EQ(s.notifier.log[0].kind, MessageKind::Message);
    EXPECT_EQ(s.notifier.log[0].text, QStringLiteral("Función no implementada aún"));

    // Three ways to fail: a DbError, a standard exception, and an int where the form's own Args
    // belong. Each must give an empty result and an error with the text in told.
    const struct {
        QString form;
        std::any args;
        QString told;
    } failures[] = {
        {"frmRegs", {}, "disco lleno"},
        {"frmFalla", {}, "sin memoria"},
        {"frmCopiarDDJJ", std::any(42), "El formulario frmCopiarDDJJ recibió argumentos que no son los suyos."},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(launcher.openAny(f.form, f.args).has_value()) << f.form.toStdString();
        EXPECT_EQ(s.notifier.log.last().kind, MessageKind::Error);
        EXPECT_EQ(s.notifier.log.last().text, f.told);
        // The hourglass must come off on the failing paths too, or it would cover the whole
        // application after the first error.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(MainWindow, CalculatorMissingIsToldAndMouseClearsTheStatusText)
{
    Shell s;
    MDI mdi(s.ctx);
    const QByteArray path = qgetenv("PATH");
    // With this PATH no calculator can be found. The variable belongs to the whole process, so it
    // is restored before the first assertion that could end the test.
    qputenv("PATH", "/nonexistent");
    mdi.abrirCalculadora();
    qputenv("PATH", path);
    ASSERT_EQ(s.notifier.log.size(), 1);
    EXPECT_EQ(s.notifier.log[0].kind, MessageKind::Error);
    EXPECT_EQ(s.notifier.log[0].text, QStringLiteral("La calculadora de Windows no está disponible."));

    // Records the target and text of each status call, which the checks below read.
    struct StatusNotifier : ScriptedNotifier {
        QList<QPair<QObject*, QString>> status;
        void SetStatusText(QObject* form, const QString& text) override { status.append({form, text}); }
    } statusNotifier;
    // Swapping the notifier after mdi was built works because the window goes through the context
    // when the event arrives.
    s.ctx.notifier = &statusNotifier;
    // QMdiArea is a scroll area, so mouse moves over it reach its viewport; the event is sent
    // there and must still clear the text of the main window.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), mdi.area()->viewport()->mapToGlobal(QPointF(10, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(mdi.area()->viewport(), &move);
    ASSERT_EQ(statusNotifier.status.size(), 1);
    EXPECT_EQ(statusNotifier.status[0].first, &mdi);
    EXPECT_TRUE(statusNotifier.status[0].second.isEmpty());
}
