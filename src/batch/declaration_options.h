#pragma once
// The options that name a declaration on the command line (--reg, --kind,
// --year, --month, --seq, --quincena), shared by every verb that works on one.

#include "batch/batch_support.h"

namespace kivar::batch {

// parse() plus the declaration options' own checks: --kind is ret or per,
// the numbers fit their columns. nullopt after saying why.
std::optional<Invocation> parseDeclarationVerb(const QStringList& args, const QStringList& known,
                                               const QStringList& required, const QStringList& flags = {});
// Opens the installation for the agent and checks that it declares in the
// regime and kind the options name.
bool openRegime(RunContext& ctx, const Invocation& inv);
// The declaration the options name; nullopt (after telling) when a number is bad.
std::optional<DeclarationKey> declarationOf(const RunContext& ctx, const Invocation& inv);

} // namespace kivar::batch
