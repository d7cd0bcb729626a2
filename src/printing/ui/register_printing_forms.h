#pragma once
// Registers the print form with the program's form registry.

#include "shell/ui/form_registry.h"

namespace kivar {

// "frmImpresion": args are a PrintRequest's map (PrintRequest::toMap);
// answers {"error": the error number told, 0 when none}.
void registerPrintingForms(FormRegistry& registry);

} // namespace kivar
