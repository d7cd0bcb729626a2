/*
 * Hands each presentation form class to the form registry through registerForm, one call per
 * class; a new form of this group needs its own line here.
 */
#include "presentation/ui/frm_diferencias.h"
#include "presentation/ui/frm_generar.h"
#include "presentation/ui/frm_opciones_presentacion.h"
#include "presentation/ui/frm_reloj.h"
#include "presentation/ui/frm_regs.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerPresentationForms(FormRegistry& registry)
{
    registerForm<frmRegs>(registry);
    registerForm<frmOpcionesPresentacion>(registry);
    registerForm<frmReloj>(registry);
    registerForm<frmGenerar>(registry);
    registerForm<frmDiferencias>(registry);
}

} // namespace kivar
