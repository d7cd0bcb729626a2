#pragma once
// Registers the agent data form and the regime chooser with the program's forms.

namespace kivar {

class FormRegistry;

void registerAgentForms(FormRegistry& registry);

} // namespace kivar
