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
    // Starts as a desktop starts it, with no command line: a first start
    // offers to create the installation; then the taxpayers of the host
    // database are shown to choose from, and the one chosen starts exactly
    // as start(CUIT) does. Returns as start() does; ExitCode::Ok without a
    // main window when the user leaves without choosing (see running()).
    int startChoosing();
    // True once a start has shown the main window.
    bool running() const { return running_; }

    // Closing it runs the shutdown; its `cerrado` says the program ends.
    MDI& window() { return mdi_; }
    RunContext& context() { return ctx_; }

private:
    RunContext ctx_;
    FormRegistry registry_;
    QtFormLauncher launcher_;
    MDI mdi_;
    bool running_ = false;
};


} // namespace kivar
