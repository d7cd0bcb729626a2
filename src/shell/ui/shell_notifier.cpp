/*
 * Shows notifications as modal message boxes over the active window and sends status texts to a
 * main window's status bar. The three message kinds share box and differ only in icon.
 */
#include "shell/ui/shell_notifier.h"

#include "shell/ui/shell_widgets.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

namespace kivar {

namespace {
void box(QMessageBox::Icon icon, const QString& message, QObject* focus)
{
    QMessageBox mb(icon, applicationTitle(), message, QMessageBox::Ok, QApplication::activeWindow());
    mb.exec();
    // Runs after the box has closed. A null focus, an object that is not a widget, or a disabled
    // or hidden widget is skipped.
    if (auto* w = qobject_cast<QWidget*>(focus); w && w->isEnabled() && w->isVisible()) w->setFocus();
}
} // namespace

void ShellMessageNotifier::ShowWarning(const QString& m, QObject* focus) { box(QMessageBox::Warning, m, focus); }
void ShellMessageNotifier::ShowError(const QString& m, QObject* focus) { box(QMessageBox::Critical, m, focus); }
void ShellMessageNotifier::ShowMessage(const QString& m, QObject* focus) { box(QMessageBox::Information, m, focus); }

bool ShellMessageNotifier::Confirm(const QString& message, const QString& title)
{
    // Enter accepts, as Yes is the default button.
    return QMessageBox::question(QApplication::activeWindow(), title, message,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

void ShellMessageNotifier::SetStatusText(QObject* form, const QString& text)
{
    auto* w = qobject_cast<QWidget*>(form);
    if (!w) return;
    // For a form whose top-level window is not a QMainWindow, the text is dropped.
    if (auto* main = qobject_cast<QMainWindow*>(w->window())) main->statusBar()->showMessage(text);
}

} // namespace kivar
