#pragma once
// The reports that print detail rows, by name. A report of formulas only
// (the work paper, the official forms) needs nothing here: its template in
// reports/ is all there is to it.

#include "printing/detail_rows.h"

#include <QString>

namespace kivar {

// The detail rows of report `name` (without regard to case), or null when
// the report prints formulas only.
const ReportDetail* reportDetail(const QString& name);

} // namespace kivar
