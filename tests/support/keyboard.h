#pragma once
// Keys sent to a widget as the keyboard sends them: a press and its release,
// or text typed one character at a time through the widget's own filters.

#include <QApplication>
#include <QKeyEvent>
#include <QString>

namespace kivar::test {

inline void pressKey(QWidget* to, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(to, &release);
}

inline void typeText(QWidget* to, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(to, &press);
    }
}

} // namespace kivar::test
