#pragma once
// The work paper of a declaration (report "rpfrmpt"): who declares, the
// regime and period, who signs, and the liquidation recomputed from the
// stored rows (formulasPapelTrabajo). Everything goes as formulas; the
// report reads no table.

#include "printing/print_request.h"
#include "store/declaration_key.h"

namespace kivar {

class DataSession;
struct RunContext;

// The week of a declaration before 2000 as the browser's week controls show
// it: the week number and the dates dd/mm/yyyy (empty when not stored).
struct SemanaPapel {
    QString semana;
    QString desde;
    QString hasta;
};
SemanaPapel semanaPapel(DataSession& appDb, const DeclarationKey& key);

// The request of the work paper of `key`, previewed.
PrintRequest workPaperRequest(RunContext& ctx, const DeclarationKey& key, const SemanaPapel& semana);

} // namespace kivar
