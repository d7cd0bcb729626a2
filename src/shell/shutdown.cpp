#include "shell/shutdown.h"

namespace kivar {

void cerrarBases(RunContext& ctx)
{
    ctx.appDb.Finish(true);
    ctx.systemDb.Finish(true);
    ctx.appDb.Close();
    ctx.systemDb.Close();
    ctx.hostDb.Close();
}

} // namespace kivar
