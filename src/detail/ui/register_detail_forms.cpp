/*
 * Registers the three detail forms with the given registry, one registerForm call for each form
 * type.
 */
#include "detail/ui/frm_p_cuentas.h"
#include "detail/ui/frm_per.h"
#include "detail/ui/frm_ret.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerDetailForms(FormRegistry& registry)
{
    registerForm<frmRet>(registry);
    registerForm<frmPer>(registry);
    registerForm<frmPCuentas>(registry);
}

} // namespace kivar
