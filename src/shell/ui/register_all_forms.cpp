/*
 * Passes one registry through the registration function of each form group, from the agent forms
 * to the import forms.
 */
#include "shell/ui/form_registry.h"

namespace kivar {

void registerAllForms(FormRegistry& registry)
{
    registerAgentForms(registry);
    registerDeclarationForms(registry);
    registerPresentationForms(registry);
    registerLiquidationForms(registry);
    registerDetailForms(registry);
    registerPrintingForms(registry);
    registerImportForms(registry);
}

} // namespace kivar
