#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/frm_liq_multa.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerLiquidationForms(FormRegistry& registry)
{
    registerForm<frmLiqInt>(registry);
    registerForm<frmLiqMulta>(registry);
}

} // namespace kivar
