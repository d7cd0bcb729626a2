// kivar: the desktop program. The host system starts it with the agent's CUIT
// as the whole command line.

#include "shell/exit_codes.h"
#include "shell/process_setup.h"
#include "shell/ui/desktop_program.h"
#include "shell/ui/qt_translations.h"
#include "store/notifier.h"
#include "store/ui/qt_notifier.h"

#include <QApplication>
#include <memory>

using namespace kivar;

int main(int argc, char** argv)
{
    prepareProcess();
    // The whole command line is the agent's CUIT: Qt gets only the program's
    // name, so that no text of it is read as one of Qt's own options (the
    // platform stays selectable through QT_QPA_PLATFORM).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("kivar"));
    QApplication::setApplicationVersion(QStringLiteral(KIVAR_VERSION_STRING));
    cargarTraduccionesQt(&app);

    // KIVAR_NOTIFIER=stderr writes every message on standard error instead of
    // showing it, for runs without a user.
    std::unique_ptr<Notifier> notifier(headlessNotifierFromEnvironment());
    if (!notifier) notifier = std::make_unique<QtNotifier>();
    setDefaultNotifier(notifier.get());

    DesktopProgram program(*notifier);
    QObject::connect(&program.window(), &MDI::cerrado, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    const int rc = program.start(commandLineOf(argc, argv));
    if (rc != ExitCode::Ok) return rc;
    return app.exec();
}
