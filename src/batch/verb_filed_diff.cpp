// kivar-batch filed-diff CUIT KEY: what changed in a declaration since its
// last filed copy, one change a line, through the function the window uses.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "presentation/filed_diff.h"
#include "store/form_kit.h"

namespace kivar::batch {

namespace {

const char* kFiledDiffUsage =
    "filed-diff CUIT --reg N --kind ret|per --year Y --month M --seq S [--quincena Q]   lo que cambió en la "
    "declaración desde su última presentación";

int runFiledDiff(const QStringList& args)
{
    const auto inv = parseVerb(args, declarationKeyOptions(), {"reg", "kind", "year", "month", "seq"});
    if (!inv) return usageError(kFiledDiffUsage);
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    const auto key = declarationOf(ctx, *inv);
    if (!key) return kRefused;
    try {
        if (!FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(*key))) return fail(MessageKind::Error, kDeclarationNotFound);
        for (const QString& line : textoDiferencias(diferenciasDesdePresentacion(ctx, *key))) out(line);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

const VerbRegistration filedDiffVerb({"filed-diff", kFiledDiffUsage, runFiledDiff});

} // namespace

} // namespace kivar::batch
