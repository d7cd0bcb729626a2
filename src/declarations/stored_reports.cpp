/*
 * Looks a report name up in a table of builder functions and runs the one found on the given
 * context and key. The table is built on the first call and kept; its lambdas capture nothing, so
 * each call passes its own context in.
 */
#include "declarations/stored_reports.h"

#include "declarations/work_paper.h"
#include "detail/detail_print.h"
#include "presentation/filed_diff_print.h"
#include "shell/run_context.h"

#include <QHash>
#include <functional>

namespace kivar {

std::optional<PrintRequest> storedReportRequest(RunContext& ctx, const QString& name, const DeclarationKey& key)
{
    using Builder = std::function<PrintRequest(RunContext&, const DeclarationKey&)>;
    // One line per report kivar-batch can print for a declaration.
    static const QHash<QString, Builder> builders{
        {"rpfrmret", [](RunContext& c, const DeclarationKey& k) {
             return retentionDetailRequest(k, c.agentName, storedDetailTotals(c.appDb, c.systemDb, k));
         }},
        {"rpfrmper", [](RunContext& c, const DeclarationKey& k) {
             return perceptionDetailRequest(k, c.agentName, regimeDescription(c.appDb, k.nroReg),
                                            storedDetailTotals(c.appDb, c.systemDb, k));
         }},
        {"rpfrmpt", [](RunContext& c, const DeclarationKey& k) { return workPaperRequest(c, k, semanaPapel(c.appDb, k)); }},
        {"rpdiferencias", [](RunContext& c, const DeclarationKey& k) { return solicitudDiferencias(c, k); }},
    };
    // The name is lowered before the lookup, so "RpFrmRet" finds "rpfrmret". A new entry must
    // therefore have its name in lower case.
    const auto it = builders.constFind(name.toLower());
    if (it == builders.constEnd()) return std::nullopt;
    return (*it)(ctx, key);
}

} // namespace kivar
