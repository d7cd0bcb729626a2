/*
 * Adds frmImporta to the form registry the caller passes in.
 */
#include "import/ui/frm_importa.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerImportForms(FormRegistry& registry) { registerForm<frmImporta>(registry); }

} // namespace kivar
