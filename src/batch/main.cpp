// kivar-batch: the program's core functions from the command line.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "presentation/filed_copy.h"
#include "shell/process_setup.h"
#include "shell/program_command.h"
#include "shell/regional_check.h"
#include "store/notifier.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace kivar::batch {
QList<Verb>& verbs()
{
    // Built on the first call, so code that runs during static initialization in another source
    // file finds a constructed list, whatever the order of the files.
    static QList<Verb> all;
    return all;
}
} // namespace kivar::batch

using namespace kivar::batch;

namespace {

bool isHelp(const QString& arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("help");
}

void printUsage(std::FILE* to)
{
    std::fprintf(to, "uso: kivar-batch VERBO [ARGUMENTOS]\n"
                     "     kivar-batch help VERBO   muestra el uso de un verbo\n"
                     "La instalación es la carpeta KIVAR_HOME; la contraseña de las bases de datos está en el\n"
                     "archivo de configuración del programa (KIVAR_DB_PASSWORD la reemplaza).\n"
                     "Estado de salida: 0 hecho; 1 el programa rechazó lo pedido (ya dijo por qué); 2 la orden no es\n"
                     "una que el verbo admite (opción desconocida, faltante o repetida, o un valor que no es del tipo\n"
                     "de la opción: letras donde va un número, o un número que no cabe en él).\n"
                     "Verbos:\n");
    for (const auto& v : verbs()) std::fprintf(to, "  %s\n", qPrintable(v.usage));
}

// The match is exact and case-sensitive. The pointer leads into the list's own storage, so it
// holds as long as no verb is added afterwards.
const Verb* findVerb(const QString& name)
{
    for (const auto& v : verbs())
        if (v.name == name) return &v;
    return nullptr;
}

int unknownVerb(const QString& name)
{
    std::fprintf(stderr, "kivar-batch: verbo desconocido: %s\n", qPrintable(name));
    printUsage(stderr);
    return kUsage;
}

} // namespace

int main(int argc, char** argv)
{
    kivar::prepareProcess();
    kivar::completoPresentacionesAlAbrir();
    // A verb that lays out reports needs the system's fonts: it runs with a
    // GUI application on the offscreen platform, never a window.
    const Verb* first = argc > 1 ? findVerb(QString::fromLocal8Bit(argv[1])) : nullptr;
    std::unique_ptr<QCoreApplication> application;
    // first is null without arguments, for an unknown name and for "help VERBO", so those run on
    // the plain core application.
    if (first && first->gui) {
        // Set before the constructor below, which is where Qt reads the variable and loads its
        // platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    kivar::applyProgramLocale();
    kivar::StderrNotifier fallback(true);
    // A notifier that is already set stays. The fallback is a local of main, so the pointer
    // remains valid while the verb runs.
    if (!kivar::defaultNotifier()) kivar::setDefaultNotifier(&fallback);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(stderr);
        return kUsage;
    }
    const QString name = args.takeFirst();
    // Tested ahead of the leading-dash check below, which would otherwise refuse it as an unknown
    // option.
    if (name == QLatin1String("--version")) {
        std::printf("%s\n", qPrintable(kivar::programVersionLine(QStringLiteral("kivar-batch"))));
        return 0;
    }
    if (name.startsWith(QLatin1Char('-')) && !isHelp(name)) {
        // A name with a control character is shown as "?", so that the character does not reach
        // the terminal.
        std::fprintf(stderr, "kivar-batch: opción desconocida: %s\n",
                     qPrintable(printableArguments({name}) ? name : QStringLiteral("?")));
        printUsage(stderr);
        return kUsage;
    }
    if (isHelp(name)) {
        if (args.isEmpty()) {
            printUsage(stdout);
            return 0;
        }
        // "help backup" looks up backup and prints its line without running it; words after the
        // first are not read.
        const Verb* verb = findVerb(args.first());
        if (!verb) return unknownVerb(args.first());
        std::printf("uso: kivar-batch %s\n", qPrintable(verb->usage));
        return 0;
    }
    const Verb* verb = findVerb(name);
    if (!verb) return unknownVerb(printableArguments({name}) ? name : QStringLiteral("?"));
    // Help counts here when it is the sole argument, so "backup help" prints the usage and does
    // not copy to a folder called help.
    if (args.size() == 1 && isHelp(args.first())) {
        std::printf("uso: kivar-batch %s\n", qPrintable(verb->usage));
        return 0;
    }
    // Checked once for every verb before it runs; printableArguments has told the reason, and the
    // usage line follows it.
    if (!printableArguments(args)) {
        std::fprintf(stderr, "uso: kivar-batch %s\n", qPrintable(verb->usage));
        return kUsage;
    }
    return verb->run(args);
}
