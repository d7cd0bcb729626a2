/*
 * Registers the printing form with the registry it is given.
 */
#include "printing/ui/frm_impresion.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerPrintingForms(FormRegistry& registry) { registerForm<frmImpresion>(registry); }

} // namespace kivar
