/*
 * Builds one frameless panel that serves as both start-up splash and about box, with comienzo
 * choosing the mode. Both entry points set that flag before calling prepare(), which picks the
 * visible labels from it; the key and click handlers read it too and dismiss the box only when it
 * is false. The splash is shown without exec(), so the start-up steps run inside iniciar() and
 * report back through hooks, while the about box blocks in exec() until dismissed.
 */
#include "shell/ui/frm_acerca_de.h"

#include "shell/exit_codes.h"
#include "shell/regional_check.h"
#include "shell/startup.h"
#include "shell/ui/shell_widgets.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace kivar {

namespace {
QLabel* label(const QString& name, const QString& text, QWidget* parent, double points = 0, bool bold = false,
              bool italic = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    // Zero points keeps the inherited size: the title asks for 18, the version line passes nothing
    // and stays at the default.
    if (points > 0) f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

frmAcercaDe::frmAcercaDe(RunContext& ctx, QWidget* parent)
    : FormBase(ctx, parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAcercaDe"));
    setFixedSize(399, 269);

    auto* picBack = new QFrame(this);
    picBack->setObjectName(QStringLiteral("picBack"));
    picBack->setFrameShape(QFrame::Panel);
    picBack->setFrameShadow(QFrame::Raised);
    picBack->setAutoFillBackground(true);

    // The background label takes the clicks of the about box.
    lblFondo_ = new QLabel(picBack);
    lblFondo_->setObjectName(QStringLiteral("lblFondo"));
    lblFondo_->installEventFilter(this);

    auto* title = label(QStringLiteral("lblTitulo"), QStringLiteral("AR"), picBack, 18, true, true);
    auto* line1 = label(QStringLiteral("lblProducto(0)"), QStringLiteral("Agentes de Recaudación"), picBack, 9.75, true, true);
    auto* line2 = label(QStringLiteral("lblProducto(1)"), QStringLiteral("Provincia de Tarsia"), picBack, 9.75, true, true);
    auto* rule = new QFrame(picBack);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* version = label(QStringLiteral("lblVersion"), QStringLiteral("Versión 1.0"), picBack);
    auto* picFondo = new QLabel(picBack);
    picFondo->setObjectName(QStringLiteral("picFondo"));
    picFondo->setAlignment(Qt::AlignCenter);
    picFondo->setPixmap(programIcon().pixmap(48, 48));
    lblInicializando_ = label(QStringLiteral("lblInicializando"), QStringLiteral("Inicializando Sistema..."), picBack);
    lblDerechos_ = label(QStringLiteral("lblDerechos"), QStringLiteral("Derechos reservados"), picBack);
    lblRelease_ = label(QStringLiteral("lblRelease"), QString(), picBack);
    lblRelease_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* inner = new QVBoxLayout(picBack);
    inner->addWidget(title);
    inner->addWidget(line1);
    inner->addWidget(line2);
    inner->addWidget(rule);
    inner->addWidget(version);
    inner->addWidget(picFondo, 1);
    inner->addWidget(lblInicializando_);
    inner->addWidget(lblDerechos_);
    inner->addWidget(lblRelease_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(picBack);
    // The background label is in no layout, so its geometry is set by hand, here and again in
    // prepare(); lowered, it stays behind the texts.
    lblFondo_->setGeometry(picBack->rect());
    lblFondo_->lower();

    tmrAcercaDe_ = new QTimer(this);
    tmrAcercaDe_->setObjectName(QStringLiteral("tmrAcercaDe"));
    // pausaMs is read here, so a change to it counts only for objects built afterwards.
    tmrAcercaDe_->setInterval(pausaMs);
    tmrAcercaDe_->setSingleShot(true);
}

void frmAcercaDe::prepare()
{
    // Found by object name, as no member keeps the frame: the name must match the one set in the
    // constructor.
    if (auto* back = findChild<QFrame*>(QStringLiteral("picBack"))) {
        QPalette pal = back->palette();
        pal.setColor(QPalette::Window, mainBackgroundColor());
        // The labels inherit this text colour from the frame's palette.
        pal.setColor(QPalette::WindowText, Qt::white);
        back->setPalette(pal);
    }
    adjustSize();
    centrarFormulario(this, 2, 2);
    lblRelease_->setText(QStringLiteral("Release ") + QString::number(KIVAR_VERSION_PATCH));
    lblInicializando_->setVisible(comienzo);
    lblDerechos_->setVisible(!comienzo);
    if (auto* back = findChild<QFrame*>(QStringLiteral("picBack"))) lblFondo_->setGeometry(back->rect());
}

void frmAcercaDe::ejecutar()
{
    comienzo = false;
    prepare();
    // exec() returns only when the box closes, so an hourglass must be taken off before it.
    QApplication::restoreOverrideCursor();
    exec();
}

void frmAcercaDe::keyPressEvent(QKeyEvent* e)
{
    if (comienzo) {
        // Swallows Esc as well, which QDialog would otherwise turn into a reject.
        e->accept();  // start-up cannot be interrupted
        return;
    }
    accept();
}

bool frmAcercaDe::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lblFondo_ && e->type() == QEvent::MouseButtonPress && !comienzo) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void frmAcercaDe::status(const QString& text)
{
    statusShown_ << text;
    lblInicializando_->setText(text);
    // Start-up holds the GUI thread between steps, so the text is painted at once instead of
    // waiting for the event loop; user input stays queued.
    lblInicializando_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int frmAcercaDe::iniciar(const QString& commandLine)
{
    comienzo = true;
    prepare();
    setWindowModality(Qt::ApplicationModal);
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    StartupHooks hooks;
    hooks.status = [this](const QString& text) { status(text); };
    hooks.checkRegional = [this] {
        // The two checks are independent: with both conventions wrong, the user gets two messages.
        if (!convencionNumericaCorrecta()) ctx_.notify().ShowError(RegionalText::numberSettings);
        if (!convencionFechaCorrecta()) ctx_.notify().ShowError(RegionalText::dateSettings);
    };
    hooks.agentLoaded = [this] {
        // Directly connected slots run before the current directory changes to installDir.
        emit agenteCargado(ctx_.agentName);
        QDir::setCurrent(ctx_.installDir);
    };
    // A returned value means failure; an empty one means every step went through.
    if (const auto f = iniciarSistema(ctx_, commandLine, hooks)) {
        // The application-modal splash goes away before the failure is told, and the pause below
        // is skipped.
        hide();
        QApplication::restoreOverrideCursor();
        reportFailure(ctx_.notify(), *f);
        return f->exitCode;
    }
    QApplication::restoreOverrideCursor();

    // The splash stays a moment, then goes.
    QEventLoop wait;
    // The single-shot timer is what ends this local loop: with pausaMs at 1000 the splash stays
    // about one second more, still painting but taking no input.
    connect(tmrAcercaDe_, &QTimer::timeout, &wait, &QEventLoop::quit);
    tmrAcercaDe_->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    tmrAcercaDe_->stop();
    hide();
    return ExitCode::Ok;
}

} // namespace kivar
