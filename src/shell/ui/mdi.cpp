/*
 * Builds the main window and steers the program from start-up to exit. cargar runs on the finished
 * window: it takes the start-up steps through the splash, returns early on a failure code, and
 * otherwise goes on to the welcome and agent data forms. The menu actions share the connections
 * and the notifier in ctx_, and database work goes through runGuarded, whose false result means it
 * did not finish. The exit action and a restore that released the data both lead to closeEvent,
 * where formsLeft lets an open form object and shutdownDone_ keeps the closing steps from running
 * twice.
 */
#include "shell/ui/mdi.h"

#include "shell/exit_codes.h"
#include "shell/msg_ini.h"
#include "shell/start_forms.h"
#include "shell/ui/frm_acerca_de.h"
#include "shell/ui/frm_ayuda.h"
#include "shell/ui/frm_cerrando.h"
#include "shell/ui/focus_return.h"
#include "shell/ui/form_base.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/frm_inicio_mensaje.h"
#include "shell/ui/shell_widgets.h"
#include "store/db_error.h"
#include "store/installation_backup.h"
#include "store/ui/qt_notifier.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

namespace kivar {

QString MDI::designedCaption() { return QtNotifier::ProgramTitle(); }

QStringList calculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

MDI::MDI(RunContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("MDI"));
    setWindowTitle(designedCaption());
    setWindowIcon(programIcon());

    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("mdiArea"));
    area_->setBackground(mainBackgroundColor());
    // Without tracking, Qt sends move events only while a mouse button is held, and eventFilter
    // would miss the plain movement it uses to clear the status text.
    area_->viewport()->setMouseTracking(true);
    area_->viewport()->installEventFilter(this);
    setCentralWidget(area_);

    buildMenus();
    buildStatusBar();
    returnFocusOnClose(this);
}

void MDI::buildMenus()
{
    QMenu* archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("mnuArchivo"));
    mnuBienvenida_ = archivo->addAction(QStringLiteral("Pantalla de &bienvenida"));
    mnuBienvenida_->setObjectName(QStringLiteral("mnuBienvenida"));
    mnuBienvenida_->setCheckable(true);
    mnuBienvenida_->setChecked(true);
    // Connected to triggered, not toggled: setChecked does not emit triggered, so cargar can set
    // the mark from the database without this slot writing it back.
    connect(mnuBienvenida_, &QAction::triggered, this, &MDI::cambiarBienvenida);
    archivo->addSeparator();
    QAction* copia = archivo->addAction(QStringLiteral("&Copia de seguridad…"));
    copia->setObjectName(QStringLiteral("mnuCopiaSeguridad"));
    connect(copia, &QAction::triggered, this, &MDI::copiaDeSeguridad);
    QAction* restaurar = archivo->addAction(QStringLiteral("&Restaurar copia…"));
    restaurar->setObjectName(QStringLiteral("mnuRestaurarCopia"));
    connect(restaurar, &QAction::triggered, this, &MDI::restaurarCopia);
    archivo->addSeparator();
    QAction* salir = archivo->addAction(QStringLiteral("&Salir"));
    salir->setObjectName(QStringLiteral("mnuSalir"));
    salir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Going through close raises a close event, so leaving by the menu passes the same checks as
    // closing the window from its frame.
    connect(salir, &QAction::triggered, this, &QWidget::close);

    QMenu* ver = menuBar()->addMenu(QStringLiteral("&Ver"));
    ver->setObjectName(QStringLiteral("mnuVer"));
    QAction* calc = ver->addAction(QStringLiteral("Calcula&dora"));
    calc->setObjectName(QStringLiteral("mnuCalculadora"));
    connect(calc, &QAction::triggered, this, &MDI::abrirCalculadora);

    QMenu* ayuda = menuBar()->addMenu(QStringLiteral("Ay&uda"));
    ayuda->setObjectName(QStringLiteral("mnuAyuda"));
    QAction* contenido = ayuda->addAction(QStringLiteral("&Contenido"));
    contenido->setObjectName(QStringLiteral("mnuContenido"));
    connect(contenido, &QAction::triggered, this, &MDI::abrirContenido);
    QAction* acerca = ayuda->addAction(QStringLiteral("Acerca &de..."));
    acerca->setObjectName(QStringLiteral("mnuAcercaDe"));
    connect(acerca, &QAction::triggered, this, &MDI::acercaDe);
}

void MDI::buildStatusBar()
{
    auto panel = [this](const QString& name, const QString& text, const QString& tip) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setToolTip(tip);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(l);
        return l;
    };
    // KANA is a fixed, greyed caption; no later code here changes it, so its pointer is not kept.
    // The clock panels below are kept because refreshClock rewrites them.
    panel(QStringLiteral("pnlKana"), QStringLiteral("KANA"), QString())->setEnabled(false);
    panel(QStringLiteral("pnlIns"), QStringLiteral("INS"), QStringLiteral("Modo de inserción"));
    lblHora_ = panel(QStringLiteral("pnlHora"), QString(), QStringLiteral("Hora actual"));
    lblFecha_ = panel(QStringLiteral("pnlFecha"), QString(), QStringLiteral("Fecha de hoy"));
    // Fills both clock panels at once, since the timer's first tick comes a second later. With one
    // tick a second, a new minute shows about a second late at worst.
    refreshClock();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MDI::refreshClock);
    clock->start(1000);
}

void MDI::refreshClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    lblHora_->setText(now.toString(QStringLiteral("HH:mm")));
    lblFecha_->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
}

int MDI::cargar(const QString& commandLine, bool interactive)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    graboIcono(windowIcon(), ctx_.installDir);  // cosmetic: a failure changes nothing

    int rc;
    {
        // The block destroys the splash before any later window opens; only rc outlives it. The
        // signal is connected before iniciar so that an agent name announced during the steps
        // reaches the caption.
        frmAcercaDe splash(ctx_, this);
        connect(&splash, &frmAcercaDe::agenteCargado, this,
                [this](const QString& name) { setWindowTitle(designedCaption() + QStringLiteral(" - ") + name); });
        rc = splash.iniciar(commandLine);
    }
    if (rc != ExitCode::Ok) {
        QApplication::restoreOverrideCursor();
        return rc;
    }

    // Stays false when the read fails, so the welcome window is then skipped and the start-up goes
    // on.
    bool mostrar = false;
    runGuarded(ctx_.notify(), [&] { mostrar = CMsgIni(ctx_.systemDb).Activo(); });
    if (interactive) {
        // The frame is shown before the welcome window and the agent data
        // form, which open over it.
        if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
        showMaximized();
    }
    if (mostrar && interactive) {
        frmInicioMensaje welcome(ctx_, this);
        welcome.ejecutar();
    }

    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();

    // Read after the welcome window has closed, because the user may just have changed the setting
    // there. A failed read leaves the mark off.
    if (!runGuarded(ctx_.notify(), [&] { mnuBienvenida_->setChecked(bienvenidaActiva(ctx_.systemDb)); }))
        mnuBienvenida_->setChecked(false);

    // Without a launcher, or in a run without a user, no form is opened and the start still counts
    // as successful.
    if (interactive && ctx_.launcher) {
        ctx_.launcher->open<AgentDataForm>();
    }
    return ExitCode::Ok;
}

void MDI::cambiarBienvenida(bool activo)
{
    runGuarded(ctx_.notify(), [&] { guardarBienvenidaActiva(ctx_.systemDb, activo); });
}

void MDI::abrirCalculadora()
{
    // findExecutable gives an empty path for a program that is not on PATH, and startDetached
    // returns false when one cannot be started; either way the next name is tried. With only kcalc
    // and xcalc installed, kcalc starts and xcalc is never looked up. The error appears only once
    // the whole list has failed.
    for (const QString& program : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
    }
    ctx_.notify().ShowError(QStringLiteral("La calculadora de Windows no está disponible."));
}

void MDI::abrirContenido() { abrirAyuda(ctx_.installDir, this); }

void MDI::acercaDe()
{
    frmAcercaDe about(ctx_, this);
    about.ejecutar();
}

QString MDI::proposedBackupFolder()
{
    // The time is written from year down to second, so the folders sort by age when listed by
    // name, and proposals made in different seconds get different names.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("kivar-copia-%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

void MDI::copiaDeSeguridad()
{
    const QString target = chooser_->newFolder(this, QStringLiteral("Copia de seguridad"), proposedBackupFolder());
    // An empty path means that no folder was chosen: nothing is copied and no message is shown.
    if (target.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = runGuarded(ctx_.notify(), [&] {
        backupInstallation(HeldInstallation{ctx_.installDir, &ctx_.appDb, &ctx_.systemDb}, ctx_.password, target);
    });
    // Reached after a failed copy as well as a finished one, so the wait cursor does not outlive
    // the work and is gone before the success message opens.
    QApplication::restoreOverrideCursor();
    if (done)
        ctx_.notify().ShowMessage(QStringLiteral("Copia de seguridad guardada en %1")
                                      .arg(QDir::toNativeSeparators(QDir::cleanPath(QDir(target).absolutePath()))));
}

void MDI::restaurarCopia()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString source = chooser_->existingFolder(this, QStringLiteral("Restaurar copia de seguridad"), documents);
    if (source.isEmpty()) return;
    // The forms read the data that is about to be replaced.
    area_->closeAllSubWindows();
    // A form that refuses to close is still in the list. The restore then ends before any data has
    // been replaced, though other forms may already have closed.
    if (!area_->subWindowList().isEmpty()) return;
    QString safety;
    const bool done = runGuarded(ctx_.notify(), [&] {
        safety = restoreInstallation(source, HeldInstallation{ctx_.installDir, &ctx_.appDb, &ctx_.systemDb}, ctx_.password,
                                     [&](const DataSummary& copy, const DataSummary& current) {
                                         // restoreInstallation calls back here with a summary of
                                         // each data set, and the user's answer is returned to it.
                                         return ctx_.notify().Confirm(restoreQuestionText(source, copy, current));
                                     });
    });
    // There are three outcomes. A finished restore with a safety folder reports both paths;
    // otherwise, a closed appDb brings only the notice that the program ends; with appDb still
    // open nothing is added and the window stays in use.
    if (done && !safety.isEmpty())
        ctx_.notify().ShowMessage(QStringLiteral("Copia de seguridad restaurada desde %1.\n"
                                                 "Los datos anteriores se guardaron en %2.\n\n"
                                                 "El programa se cerrará; al iniciarlo de nuevo abrirá los datos restaurados.")
                                      .arg(QDir::toNativeSeparators(QDir::cleanPath(QDir(source).absolutePath())),
                                           QDir::toNativeSeparators(safety)));
    else if (!ctx_.appDb.IsOpen())
        ctx_.notify().ShowMessage(QStringLiteral("El programa se cerrará; al iniciarlo de nuevo abrirá los datos de la instalación."));
    // Every value read at the start came from the data the program let go of.
    if (!ctx_.appDb.IsOpen()) close();
}

// Asks the windows one after another and stops at the first that stays. Those closed before it are
// not reopened, and those after it are not asked.
bool MDI::formsLeft()
{
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::ActivationHistoryOrder)) {
        // Closing may delete the subwindow and its form. A QPointer then turns null, and the loop
        // goes on using sub only while window is still set.
        const QPointer<QMdiSubWindow> window(sub);
        const QPointer<QWidget> form(sub->widget());
        // As closing it from its frame: "Canc" ends an edit, then "Salir" the form.
        bool left = false;
        for (int step = 0; step < 2 && !left; ++step) {
            // Taken before the close, to tell a form in the middle of an edit from an idle one.
            // Editing: the first close ends the edit, the button is gone, and the second close
            // leaves the form. Idle but still open after one close: the loop breaks at once.
            // Editing with the button still there afterwards: the edit was kept, so there is no
            // second try.
            const bool editing = actionButton(form, QStringLiteral("O"));
            sub->close();
            // The null checks come first because the later tests use the form. A form that is
            // hidden, or that keepsUser does not hold to, counts as left even if its object still
            // exists.
            left = !window || !form || !form->isVisible() || !keepsUser(form);
            if (!left && (!editing || actionButton(form, QStringLiteral("O")))) break;  // kept by the form
        }
        if (left) continue;
        area_->setActiveSubWindow(window);
        return false;
    }
    return true;
}

void MDI::closeEvent(QCloseEvent* e)
{
    // An open edit is resolved by its form first; a form that keeps the
    // user keeps the program running. Once begun, the shutdown goes through.
    if (!shutdownDone_ && !formsLeft()) {
        e->ignore();
        return;
    }
    if (!shutdownDone_) {
        // Set before the closing window runs, so a further close event arriving meanwhile is
        // accepted without asking the forms or starting the shutdown again.
        shutdownDone_ = true;
        frmCerrando closing(ctx_, this);
        closing.ejecutar();
        emit cerrado();
    }
    e->accept();
}

bool MDI::eventFilter(QObject* watched, QEvent* e)
{
    // Only the side effect is wanted: the event still goes to the base class, so the work area
    // handles the movement as usual.
    if (watched == area_->viewport() && e->type() == QEvent::MouseMove) ctx_.notify().SetStatusText(this, QString());
    return QMainWindow::eventFilter(watched, e);
}

} // namespace kivar
