/*
 * Keeps one process-wide list of function pointers, without nulls or repeats, and calls them in
 * the order they were added.
 */
#include "shell/opening_steps.h"

#include <QList>

namespace kivar {

namespace {

QList<OpeningStep>& steps()
{
    static QList<OpeningStep> all;
    return all;
}

} // namespace

void addOpeningStep(OpeningStep step)
{
    if (step && !steps().contains(step)) steps().append(step);
}

void runOpeningSteps(DataSession& appDb)
{
    for (const OpeningStep step : std::as_const(steps())) step(appDb);
}

} // namespace kivar
