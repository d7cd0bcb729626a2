#include "shell/process_setup.h"

#include <csignal>
#include <sys/stat.h>

namespace kivar {

void prepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
    // What the program creates is its user's alone, whatever umask it was given.
    ::umask(::umask(0) | S_IRWXG | S_IRWXO);
}

} // namespace kivar
