// kivar: the desktop program. Started with the agent's CUIT as the whole
// command line, it opens that agent; started without one, as a desktop
// starts it, it shows the taxpayers to choose from.

#include "presentation/filed_copy.h"
#include "shell/exit_codes.h"
#include "shell/process_setup.h"
#include "shell/program_command.h"
#include "shell/regional_check.h"
#include "shell/ui/desktop_program.h"
#include "shell/ui/qt_translations.h"
#include "store/notifier.h"
#include "store/ui/qt_notifier.h"

#include <QApplication>
#include <cstdio>
#include <memory>

using namespace kivar;

int main(int argc, char** argv)
{
    prepareProcess();
    completoPresentacionesAlAbrir();
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    // Help and version need no screen: answered before any window exists.
    const ProgramCommand command = parseProgramCommand(args);
    switch (command.kind) {
    case ProgramCommand::Kind::Help:
        std::fputs(programUsage().toLocal8Bit().constData(), stdout);
        return ExitCode::Ok;
    case ProgramCommand::Kind::Version:
        std::printf("%s\n", programVersionLine(QStringLiteral("kivar")).toLocal8Bit().constData());
        return ExitCode::Ok;
    case ProgramCommand::Kind::Unknown:
        std::fprintf(stderr, "kivar: opción desconocida: %s\n%s", command.commandLine.toLocal8Bit().constData(),
                     programUsage().toLocal8Bit().constData());
        return ExitCode::NoCommandLine;
    default: break;
    }

    // The command line is the agent's CUIT: Qt gets only the program's name,
    // so that no text of it is read as one of Qt's own options (the
    // platform stays selectable through QT_QPA_PLATFORM).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("kivar"));
    QApplication::setApplicationVersion(QStringLiteral(KIVAR_VERSION_STRING));
    QApplication::setDesktopFileName(QStringLiteral("kivar"));
    applyProgramLocale();
    cargarTraduccionesQt(&app);

    // KIVAR_NOTIFIER=stderr writes every message on standard error instead of
    // showing it, for runs without a user.
    std::unique_ptr<Notifier> notifier(headlessNotifierFromEnvironment());
    if (!notifier) notifier = std::make_unique<QtNotifier>();
    setDefaultNotifier(notifier.get());

    DesktopProgram program(*notifier);
    QObject::connect(&program.window(), &MDI::cerrado, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    const int rc = command.kind == ProgramCommand::Kind::Choose ? program.startChoosing() : program.start(command.commandLine);
    if (rc != ExitCode::Ok || !program.running()) return rc;
    return app.exec();
}
