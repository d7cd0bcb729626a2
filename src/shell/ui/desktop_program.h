#pragma once
// The desktop program as its main() runs it, inside any process with a
// QApplication: the run context over the installation the environment names,
// every form, the main window and the start-up on the agent's command line.

#include "shell/run_context.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/mdi.h"

namespace kivar {

class DesktopProgram {
public:
    // `notifier` shows every message of the run and outlives the program.
    explicit DesktopProgram(Notifier& notifier);

    // Starts on `commandLine`, the agent's CUIT exactly as given: the main
    // window's load, then the window shown maximized. Returns ExitCode::Ok, or
    // the status of the failed start-up step, with which the program ends.
    int start(const QString& commandLine);

    // Closing it runs the shutdown; its `cerrado` says the program ends.
    MDI& window() { return mdi_; }
    RunContext& context() { return ctx_; }

private:
    RunContext ctx_;
    FormRegistry registry_;
    QtFormLauncher launcher_;
    MDI mdi_;
};

// The command line of a program started with `argv`: its arguments joined by
// single blanks, as given.
QString commandLineOf(int argc, char** argv);

} // namespace kivar
