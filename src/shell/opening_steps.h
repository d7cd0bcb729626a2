#pragma once
// What opening an installation does beyond the shell's own repairs, added by
// the subsystems above the shell, which the shell does not include: each step
// runs on the application database once both databases are open and their
// schema healed, before anything is read. A step's Error fails the opening as
// a repair's does. The programs add their steps before they start.

namespace kivar {

class DataSession;

using OpeningStep = void (*)(DataSession& appDb);

// Adds `step` to every opening from now on; a step added again still runs once.
void addOpeningStep(OpeningStep step);

// Runs the steps added, in the order they were first added.
void runOpeningSteps(DataSession& appDb);

} // namespace kivar
