#include "presentation/ui/frm_regs.h"
#include "shell/ui/form_registry.h"

namespace kivar {

void registerPresentationForms(FormRegistry& registry) { registerForm<frmRegs>(registry); }

} // namespace kivar
