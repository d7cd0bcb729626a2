/*
 * Builds the run context, the form registry, the launcher and the main window as one object, then
 * starts the program either on a given CUIT or on one the user picks. Both ways end in start(),
 * and running_ becomes true only there, after the main window is shown. An Ok result alone
 * therefore does not mean that a window is open.
 */
#include "shell/ui/desktop_program.h"

#include "shell/exit_codes.h"
#include "shell/start_forms.h"
#include "shell/installation.h"
#include "shell/new_installation.h"
#include "shell/startup.h"
#include "store/db_error.h"

#include <QDir>
#include <QStringList>

namespace kivar {

namespace {
// Called from the initializer list so that the context has its notifier and folder before
// launcher_ and mdi_ are built from it. This relies on ctx_ being declared ahead of them in the
// class.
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
    // The context now points into this object, which must therefore stay where it was built.
    ctx_.launcher = &launcher_;
}

int DesktopProgram::start(const QString& commandLine)
{
    const int rc = mdi_.cargar(commandLine);
    if (rc == ExitCode::Ok) {
        mdi_.showMaximized();
        running_ = true;
    }
    return rc;
}

namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }
} // namespace

int DesktopProgram::startChoosing()
{
    Notifier& n = ctx_.notify();
    // The register and the chooser open the host database with the
    // program's password before any start-up step runs.
    if (const auto f = leerConfiguracion(ctx_)) {
        reportFailure(n, *f);
        return f->exitCode;
    }
    if (!installationExists(ctx_.installDir)) {
        const QString question =
            QStringLiteral("No hay una instalación de kivar en %1.\n¿Crear una nueva? Allí quedarán los datos del agente; "
                           "la base de contribuyentes, en %2.")
                .arg(native(ctx_.installDir), native(hostDbPath(ctx_.installDir)));
        // Declining is a normal way out: the status is Ok and nothing has been created.
        if (!n.Confirm(question, QStringLiteral("ATENCION !!!"))) return ExitCode::Ok;
        try {
            createInstallation(ctx_.installDir, ctx_.password, false);
        } catch (const Error& e) {
            n.ShowError(e.description());
            return ExitCode::CannotOpen;
        }
        n.ShowMessage(QStringLiteral("Instalación creada en %1.\nRegistre ahora el contribuyente con \"Nuevo contribuyente…\".")
                          .arg(native(ctx_.installDir)));
    }
    // Reached by a new installation as well, whose first taxpayer is registered from this form.
    const TaxpayerChoiceForm::Result chosen = launcher_.open<TaxpayerChoiceForm>();
    if (chosen.cuit.isEmpty()) return ExitCode::Ok;
    return start(chosen.cuit);
}

} // namespace kivar
