#include "detail/ui/frm_ret.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerDetailForms(FormRegistry& registry)
{
    registerForm<frmRet>(registry);
}

} // namespace kivar
