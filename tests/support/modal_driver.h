#pragma once
// Drives the next modal window of a widget test without letting a test hang:
// the window is looked for until it shows up, and when it never does (or is
// of another kind) the test fails and whatever modal window is up is closed,
// so that the exec() that waits for it returns. Widget tests only.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kivar::test {

template <class Window>
void driveNextModal(std::function<void(Window*)> action, int waitMs = 5000)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<Window*>(modal)) {
            action(window);
            *poll = nullptr;  // breaks the cycle of the shared function
            return;
        }
        if (clock->elapsed() < waitMs) {
            QTimer::singleShot(10, [poll] { if (*poll) (*poll)(); });
            return;
        }
        ADD_FAILURE() << "the expected modal window did not open within " << waitMs << " ms";
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else if (modal) modal->close();
        *poll = nullptr;
    };
    QTimer::singleShot(0, [poll] { if (*poll) (*poll)(); });
}

} // namespace kivar::test
