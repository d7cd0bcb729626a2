/*
 * Makes both liquidation forms known to the registry it is handed, in one call.
 */
#include "liquidation/ui/frm_liq_imp_q1.h"
#include "liquidation/ui/frm_liq_imp_q2.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerLiquidationForms(FormRegistry& registry)
{
    registerForm<frmLiqImpQ1>(registry);
    registerForm<frmLiqImpQ2>(registry);
}

} // namespace kivar
