/*
 * Hands both declaration forms, the list and the copy, to the registry passed in.
 */
#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/frm_lista_ddjj.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerDeclarationForms(FormRegistry& registry)
{
    registerForm<frmListaDDJJ>(registry);
    registerForm<frmCopiarDDJJ>(registry);
}

} // namespace kivar
