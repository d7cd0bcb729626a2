#include "liquidation/ui/frm_liq_imp_q1.h"
#include "liquidation/ui/frm_liq_imp_q2.h"
#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/frm_liq_multa.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerLiquidationForms(FormRegistry& registry)
{
    registerForm<frmLiqImpQ1>(registry);
    registerForm<frmLiqImpQ2>(registry);
    registerForm<frmLiqInt>(registry);
    registerForm<frmLiqMulta>(registry);
}

} // namespace kivar
