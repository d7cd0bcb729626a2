// kivar: the desktop program. The host system starts it with the agent's CUIT
// as the whole command line.

#include "shell/exit_codes.h"
#include "shell/installation.h"
#include "shell/process_setup.h"
#include "shell/run_context.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/mdi.h"
#include "shell/ui/qt_translations.h"
#include "store/ui/qt_notifier.h"
#include "store/notifier.h"

#include <QApplication>
#include <QTimer>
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

    RunContext ctx;
    ctx.notifier = notifier.get();
    ctx.installDir = installationDir();
    ctx.password = databasePassword();

    FormRegistry registry;
    registerAllForms(registry);
    QtFormLauncher launcher(ctx, registry);
    ctx.launcher = &launcher;

    // The agent's CUIT is the whole command line, exactly as given.
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = words.join(QLatin1Char(' '));
    // KIVAR_EXIT_AFTER_START=1 closes the program, through its normal
    // shutdown, as soon as start-up has finished.
    const bool exitAfterStart = qEnvironmentVariable("KIVAR_EXIT_AFTER_START") == QLatin1String("1");

    MDI mdi(ctx);
    QObject::connect(&mdi, &MDI::cerrado, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    const int rc = mdi.cargar(commandLine, !exitAfterStart);
    if (rc != ExitCode::Ok) return rc;

    mdi.showMaximized();
    if (exitAfterStart) QTimer::singleShot(0, &mdi, &QWidget::close);
    return app.exec();
}
