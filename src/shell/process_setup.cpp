#include "shell/process_setup.h"

#include <csignal>

namespace kivar {

void prepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace kivar
