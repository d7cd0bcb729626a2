#pragma once
// The list of the declarations of one regime and kind, and its sort orders.

#include "store/data_session.h"

#include <QString>
#include <optional>

namespace kivar {

// The order the list starts with.
QString ordenInicial();
// The order after a click on the 1-based grid column with the sort state
// SortColumn left (positive = ascending); nullopt keeps the current order
// (the "Quincena" column).
std::optional<QString> ordenPorColumna(int column, int sortState);

// consultoDDJJ's query: every column of ddjj plus formatoGenero ("Si"/"No",
// "Si · modificada" for a generated declaration that no longer gives what
// its last filed copy carried)
// and formatoQuincena (the fortnight when percibido or before 2000, else a
// blank), for the agent, regime and kind, in `orden` (one of the orders above).
Recordset consultoDDJJ(DataSession& appDb, const QString& cuit, int nroReg, bool retencion, const QString& orden);

// "ret" → true, anything else → false.
bool esRetencion(const QString& kind);

} // namespace kivar
