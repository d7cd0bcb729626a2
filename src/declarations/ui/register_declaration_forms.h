#pragma once
// Registers the declaration forms with the program's form registry.

#include "shell/ui/form_registry.h"

namespace kivar {

// "frmListaDDJJ" (args nroReg, descrip, retPer) and "frmCopiarDDJJ" (args
// parTitulo; answers copiaExitosa and sentenciaPos).
void registerDeclarationForms(FormRegistry& registry);

} // namespace kivar
