#include "batch/verbs.h"
#include "store/notifier.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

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
    bool gui = false;
    for (const auto& v : verbs()) gui = gui || (argc > 1 && v.gui && v.name == QLatin1String(argv[1]));
    std::unique_ptr<QCoreApplication> application;
    if (gui) {
        // Reports are laid out with the system's fonts; kivar-batch never opens a window.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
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
