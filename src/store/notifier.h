#pragma once
// Modal messages. The program holds one Notifier; which one depends on where
// it runs: the Qt one on a screen, the standard-error one headless, the
// scripted one in tests.

#include <QString>

class QObject;

namespace kivar {

enum class MessageKind { Error, Warning, Message, Confirm };

class Notifier {
public:
    virtual ~Notifier() = default;
    // `focus` is the control that gets the focus after the box closes (may be null).
    virtual void ShowWarning(const QString& message, QObject* focus = nullptr) = 0;
    virtual void ShowError(const QString& message, QObject* focus = nullptr) = 0;
    virtual void ShowMessage(const QString& message, QObject* focus = nullptr) = 0;
    virtual bool Confirm(const QString& message, const QString& title = QStringLiteral("ATENCION !!!")) = 0;
    virtual void SetStatusText(QObject* form, const QString& text);
};

// Writes each message as one line on standard error, starting with its kind
// (ERROR, WARNING, MESSAGE, CONFIRM); questions get a fixed answer.
class StderrNotifier : public Notifier {
public:
    explicit StderrNotifier(bool answer = true) : answer_(answer) {}
    void ShowWarning(const QString& message, QObject* focus = nullptr) override;
    void ShowError(const QString& message, QObject* focus = nullptr) override;
    void ShowMessage(const QString& message, QObject* focus = nullptr) override;
    bool Confirm(const QString& message, const QString& title) override;
private:
    bool answer_;
};

// The headless notifier chosen by KIVAR_NOTIFIER ("stderr" or "stderr:no"),
// or null when the variable asks for none.
Notifier* headlessNotifierFromEnvironment();

QString messageKindName(MessageKind kind);

} // namespace kivar

namespace kivar {
// The notifier entry controls use for their own messages; set once by the program.
Notifier* defaultNotifier();
void setDefaultNotifier(Notifier* notifier);
} // namespace kivar
