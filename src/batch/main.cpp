#include "batch/verbs.h"
#include "store/notifier.h"

#include <QCoreApplication>
#include <cstdio>

namespace kivar::batch {
QList<Verb>& verbs()
{
    static QList<Verb> all;
    return all;
}
} // namespace kivar::batch

using namespace kivar::batch;

static int usage()
{
    std::fprintf(stderr, "usage: kivar-batch VERB [ARGS]\n");
    for (const auto& v : verbs()) std::fprintf(stderr, "  %s\n", qPrintable(v.usage));
    return 2;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kivar::StderrNotifier fallback(true);
    if (!kivar::defaultNotifier()) kivar::setDefaultNotifier(&fallback);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == "help") return usage();
    const QString name = args.takeFirst();
    for (const auto& v : verbs())
        if (v.name == name) return v.run(args);
    std::fprintf(stderr, "kivar-batch: unknown verb %s\n", qPrintable(name));
    return usage();
}
