#pragma once
// The verbs of kivar-batch. Each verb file registers its verbs with a static
// VerbRegistration; main() dispatches on the first argument.

#include <QStringList>
#include <functional>

namespace kivar::batch {

struct Verb {
    QString name;
    QString usage;  // one line, shown by "kivar-batch help"
    std::function<int(const QStringList& args)> run;  // returns the exit status
    bool gui = false;  // lays out text or pictures (reports): runs with a GUI application, never a window
};

QList<Verb>& verbs();

struct VerbRegistration {
    explicit VerbRegistration(Verb verb) { verbs().append(std::move(verb)); }
};

} // namespace kivar::batch
