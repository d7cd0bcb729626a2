#include "shell/ui/desktop_program.h"

#include "shell/exit_codes.h"
#include "shell/installation.h"

#include <QStringList>

namespace kivar {

namespace {
RunContext& prepared(RunContext& ctx, Notifier& notifier)
{
    ctx.notifier = &notifier;
    ctx.installDir = installationDir();
    return ctx;
}
} // namespace

DesktopProgram::DesktopProgram(Notifier& notifier)
    : launcher_(prepared(ctx_, notifier), registry_), mdi_(ctx_)
{
    registerAllForms(registry_);
    ctx_.launcher = &launcher_;
}

int DesktopProgram::start(const QString& commandLine)
{
    const int rc = mdi_.cargar(commandLine);
    if (rc == ExitCode::Ok) mdi_.showMaximized();
    return rc;
}

QString commandLineOf(int argc, char** argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
    return words.join(QLatin1Char(' '));
}

} // namespace kivar
