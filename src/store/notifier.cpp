/*
 * Turns messages into lines on standard error and keeps the program's default notifier. The
 * methods of StderrNotifier pass through writeLine, and an environment variable decides whether
 * such a notifier is created.
 */
#include "store/notifier.h"

#include <cstdio>

namespace kivar {

void Notifier::SetStatusText(QObject*, const QString&) {}

QString messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return QStringLiteral("ERROR");
    case MessageKind::Warning: return QStringLiteral("WARNING");
    case MessageKind::Message: return QStringLiteral("MESSAGE");
    case MessageKind::Confirm: break;
    }
    return QStringLiteral("CONFIRM");
}

namespace {
void writeLine(MessageKind kind, const QString& message)
{
    // One line per message: line breaks inside the text are shown as " | ".
    QString flat = message;
    // The pair goes first, or its carriage return would stay in the text: "a\r\nb" becomes "a |
    // b".
    flat.replace(QLatin1String("\r\n"), QLatin1String(" | ")).replace(QLatin1Char('\n'), QLatin1String(" | "));
    const QByteArray line = (messageKindName(kind) + QLatin1Char(' ') + flat + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
} // namespace

void StderrNotifier::ShowWarning(const QString& m, QObject*) { writeLine(MessageKind::Warning, m); }
void StderrNotifier::ShowError(const QString& m, QObject*) { writeLine(MessageKind::Error, m); }
void StderrNotifier::ShowMessage(const QString& m, QObject*) { writeLine(MessageKind::Message, m); }
bool StderrNotifier::Confirm(const QString& m, const QString&)
{
    // The title is not written; the answer was fixed at construction.
    writeLine(MessageKind::Confirm, m);
    return answer_;
}

Notifier* headlessNotifierFromEnvironment()
{
    // The caller gets a new object to own; an unset variable or another value gives null.
    const QByteArray mode = qgetenv("KIVAR_NOTIFIER");
    if (mode == "stderr") return new StderrNotifier(true);
    if (mode == "stderr:no") return new StderrNotifier(false);
    return nullptr;
}

} // namespace kivar

namespace kivar {
namespace {
// Null until set; replacing it deletes nothing, so the notifier must outlive its use here.
Notifier* g_default = nullptr;
}
Notifier* defaultNotifier() { return g_default; }
void setDefaultNotifier(Notifier* notifier) { g_default = notifier; }
} // namespace kivar
