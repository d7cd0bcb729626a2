/*
 * Stands in for the user in tests without opening any window. The four calls append to one log, so
 * the order between messages and questions can be checked, while answers are prepared by the test
 * beforehand.
 */
#pragma once
// A Notifier for tests: records every message and answers questions from a
// queue (yes when the queue is empty).

#include "store/notifier.h"

#include <QList>
#include <QStringList>

namespace kivar {

class ScriptedNotifier : public Notifier {
public:
    struct Entry {
        MessageKind kind;
        QString text;
        QObject* focus = nullptr;
    };

    void ShowWarning(const QString& m, QObject* focus = nullptr) override { log.append({MessageKind::Warning, m, focus}); }
    void ShowError(const QString& m, QObject* focus = nullptr) override { log.append({MessageKind::Error, m, focus}); }
    void ShowMessage(const QString& m, QObject* focus = nullptr) override { log.append({MessageKind::Message, m, focus}); }
    bool Confirm(const QString& m, const QString& title) override
    {
        // An entry has no title, so only the latest question's title is kept, in lastTitle.
        log.append({MessageKind::Confirm, m, nullptr});
        lastTitle = title;
        // Answers are used up in order: with one false queued, the first question gets no and the
        // second yes.
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& e : log) out << e.text;
        return out;
    }
    QString last() const { return log.isEmpty() ? QString() : log.last().text; }
    // Queued answers and lastTitle stay as they are.
    void clear() { log.clear(); }

    QList<Entry> log;
    QList<bool> answers;
    QString lastTitle;
};

} // namespace kivar
