/*
 * Changes the current declaration, deriving its condition from the same key.
 */
#include "shell/run_context.h"

namespace kivar {

void RunContext::setCurrent(const DeclarationKey& key, bool percibido)
{
    currentKey = key;
    currentPercibido = percibido;
    currentWhere = condicionDDJJ(key);
}

} // namespace kivar
