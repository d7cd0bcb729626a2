/*
 * Finishes both program databases before closing any connection; hostDb is only closed.
 */
#include "shell/shutdown.h"

namespace kivar {

void cerrarBases(RunContext& ctx)
{
    ctx.appDb.Finish();
    ctx.systemDb.Finish();
    ctx.appDb.Close();
    ctx.systemDb.Close();
    ctx.hostDb.Close();
}

} // namespace kivar
