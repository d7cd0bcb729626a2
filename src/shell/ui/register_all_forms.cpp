#include "shell/ui/form_registry.h"

namespace kivar {

void registerAllForms(FormRegistry& registry)
{
    registerAgentForms(registry);
    registerDeclarationForms(registry);
    registerLiquidationForms(registry);
    registerPresentationForms(registry);
    registerPrintingForms(registry);
}

} // namespace kivar
