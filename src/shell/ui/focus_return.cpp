#include "shell/ui/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kivar {

namespace {

bool isOwnWindow(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet);
}

bool canTakeFocus(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized() && w->isEnabled();
}

class FocusReturn : public QObject {
public:
    explicit FocusReturn(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window the program hides; a minimized one (hidden by the window
        // system) is left where the user put it.
        if (event->type() != QEvent::Hide || event->spontaneous() || !watched->isWidgetType()) return false;
        if (!isOwnWindow(static_cast<QWidget*>(watched))) return false;
        // The keyboard is given back only when it was the program's: a window
        // that hides while the user works in another program takes nothing.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) return false;
        // Once the hiding is over: the window that opens next, if any, is up.
        QTimer::singleShot(0, this, [this] { giveBack(); });
        return false;
    }

private:
    void giveBack()
    {
        if (QApplication::activeWindow()) return;
        QWidget* to = QApplication::activeModalWidget();
        if (!canTakeFocus(to)) to = main_;
        if (!canTakeFocus(to)) return;
        to->activateWindow();
    }

    QPointer<QWidget> main_;
};

} // namespace

void returnFocusOnClose(QWidget* mainWindow)
{
    if (mainWindow) new FocusReturn(mainWindow);
}

} // namespace kivar
