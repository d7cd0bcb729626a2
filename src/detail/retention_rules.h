#pragma once
// One retention: its check (retencionCorrecta, also run by the import for
// every line), and adding, changing and deleting it.

#include "detail/detail_accept.h"

namespace kivar {

// The checks in order: the agent's own CUIT, a date after the declared
// month, a repeated voucher (branch and issue; when modoModificar, other than
// row nroRet). Sets msgError (empty when the retention passes) and, on a
// failure, campoError; returns msgError. Reads only.
QString retencionCorrecta(DataSession& db, const ContextoDetalle& c, const Retencion& r, bool modoModificar,
                          int nroRet, QString& msgError, QString& campoError);
// Whether the declaration already holds the voucher of a retention.
using RetencionRepetida = std::function<bool(const Retencion& r)>;
// The same checks, with the repeated voucher answered by `repetida` (the
// import answers from what it keeps in memory during a run).
QString retencionCorrecta(const ContextoDetalle& c, const Retencion& r, const RetencionRepetida& repetida,
                          QString& msgError, QString& campoError);

// The entry control for a campoError of retencionCorrecta, compared without
// regard to case; empty for a name it does not know.
QString controlRetencion(const QString& campoError);

// What the entry controls admit: a valid CUIT, a date from 1992 on, and the
// branch, issue and amount within their ranges (kRangoSucursal, kRangoEmision,
// kRangoImporteRetencion).
std::optional<Refusal> controlesRetencion(const Retencion& r);

// "Acep": the entry checks, retencionCorrecta, the declared month, the total
// limit, then the store. A new row gets the key and the next nroRet.
Aceptacion agregoRetencion(DataSession& db, const ContextoDetalle& c, const Retencion& r);
Aceptacion modificoRetencion(DataSession& db, const ContextoDetalle& c, int nroRet, const Retencion& r);

} // namespace kivar
