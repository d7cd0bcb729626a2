/*
 * Shows messages and Yes/No questions in modal boxes and writes status text. The three message
 * calls differ only in icon: one helper blocks until the box closes, then moves the focus. Each
 * box belongs to the window Owner() picks at the moment of the call.
 */
#include "store/ui/qt_notifier.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace kivar {

namespace {

void focusAfter(QObject* focus)
{
    // The cast gives null for a null pointer or a non-widget object, and the focus then stays
    // where it is.
    if (auto* w = qobject_cast<QWidget*>(focus)) {
        if (w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
    }
}

void show(QWidget* owner, QMessageBox::Icon icon, const QString& message, QObject* focus)
{
    QMessageBox box(icon, QtNotifier::ProgramTitle(), message, QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    box.exec();
    focusAfter(focus);
}

} // namespace

QString QtNotifier::ProgramTitle() { return QStringLiteral("Agentes de Recaudación - Provincia de Tarsia"); }

QWidget* QtNotifier::Owner() const
{
    // A modal form comes first so that a box opened from it stacks above it; parent_ is the last
    // resort and may be null.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return parent_;
}

void QtNotifier::ShowWarning(const QString& m, QObject* focus) { show(Owner(), QMessageBox::Warning, m, focus); }
void QtNotifier::ShowError(const QString& m, QObject* focus) { show(Owner(), QMessageBox::Critical, m, focus); }
void QtNotifier::ShowMessage(const QString& m, QObject* focus) { show(Owner(), QMessageBox::Information, m, focus); }

bool QtNotifier::Confirm(const QString& message, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::Yes | QMessageBox::No, Owner());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box counts as No, so only the Yes button returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtNotifier::SetStatusText(QObject* form, const QString& text)
{
    auto* window = qobject_cast<QMainWindow*>(form);
    if (!window) return;
    // Only a status bar the window already has; none is created for a message.
    if (auto* bar = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (text.isEmpty()) bar->clearMessage();
        else bar->showMessage(text);
    }
}

} // namespace kivar
