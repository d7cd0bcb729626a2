#pragma once
// The reports kivar-batch prints for a declaration from what is stored: each
// built by the subsystem whose data it shows.

#include "printing/print_request.h"
#include "store/declaration_key.h"

#include <QString>
#include <optional>

namespace kivar {

struct RunContext;

// The request of report `name` for `key` from the stored data: "rpfrmret",
// "rpfrmper" (in the layout that fits `key`), "rpfrmpt" and "rpdiferencias";
// nullopt for a report kivar-batch cannot fill.
std::optional<PrintRequest> storedReportRequest(RunContext& ctx, const QString& name, const DeclarationKey& key);

} // namespace kivar
