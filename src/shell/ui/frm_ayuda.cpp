/*
 * Shows the help pages in a separate window with back, contents and close buttons. contentsUrl
 * picks the page, which the constructor loads last, and abrirAyuda builds the window and brings it
 * to the front. The window deletes itself on closing, so it must be created with new, and the
 * pointer abrirAyuda returns is valid only until then.
 */
#include "shell/ui/frm_ayuda.h"

#include "shell/ui/shell_widgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The built-in resources live in a static library: register them once.
static void registerResources() { Q_INIT_RESOURCE(kivar); }

namespace kivar {

QUrl frmAyuda::contentsUrl(const QString& installDir)
{
    const QString file = QDir(installDir).filePath(QStringLiteral("help/index.html"));
    if (QFileInfo::exists(file)) return QUrl::fromLocalFile(file);
    // The static initialiser runs the registration on the first fallback only. It goes through a
    // function outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

frmAyuda::frmAyuda(const QString& installDir, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAyuda"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ayuda - ") + applicationTitle());
    setWindowIcon(programIcon());
    resize(720, 560);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtAyuda"));
    browser_->setOpenExternalLinks(true);

    auto* back = new QPushButton(QStringLiteral("&Atrás"), this);
    auto* home = new QPushButton(QStringLiteral("&Contenido"), this);
    auto* close = new QPushButton(QStringLiteral("Ce&rrar"), this);
    // There is no history yet; backwardAvailable switches the button on and off from then on.
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(home, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    close->setObjectName(QStringLiteral("cmdCerrar"));
    home->setObjectName(QStringLiteral("cmdContenido"));
    back->setObjectName(QStringLiteral("cmdAtras"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(home);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addLayout(buttons);

    // Loaded after the connections so that the button follows the history from the first page,
    // which is also the one home returns to.
    browser_->setSource(contentsUrl(installDir));
}

void frmAyuda::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is ignored, but Esc with Shift, Ctrl or another modifier goes to the base
    // class.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) close();
    else QWidget::keyPressEvent(event);
}

frmAyuda* abrirAyuda(const QString& installDir, QWidget* parent)
{
    // The wait pointer covers the constructor, which loads the first page.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* help = new frmAyuda(installDir, parent);
    help->show();
    help->raise();
    help->activateWindow();
    QApplication::restoreOverrideCursor();
    return help;
}

} // namespace kivar
