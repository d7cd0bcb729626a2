#pragma once
// One perception: the voucher types and letters, its check
// (percepcionCorrecta, also run by the import for every line), and adding,
// changing and deleting it.

#include "detail/detail_accept.h"

namespace kivar {

// The voucher types the form offers: the item text and, as its data, the
// character code of the stored type.
struct TipoComprobante {
    QString texto;
    int dato;
};
const QList<TipoComprobante>& tiposComprobante();
const QStringList& letrasComprobante();

// The checks in order: the agent's own CUIT, a date after the declared
// month, an amount of 0, an unknown type, an unknown letter, a repeated
// voucher (type, letter, branch and issue; when modoModificar, other than row
// nroPer). Sets msgError (empty when it passes) and, on a failure,
// campoError; returns msgError. Reads only.
QString percepcionCorrecta(DataSession& db, const ContextoDetalle& c, const Percepcion& p, bool modoModificar,
                           int nroPer, QString& msgError, QString& campoError);
// Whether the declaration already holds the voucher of a perception.
using PercepcionRepetida = std::function<bool(const Percepcion& p)>;
// The same checks, with the repeated voucher answered by `repetida` (the
// import answers from what it keeps in memory during a run).
QString percepcionCorrecta(const ContextoDetalle& c, const Percepcion& p, const PercepcionRepetida& repetida,
                           QString& msgError, QString& campoError);

// The entry control for a campoError of percepcionCorrecta, compared
// without regard to case; empty for a name it does not know.
QString controlPercepcion(const QString& campoError);

// What the entry controls admit: a valid CUIT, a date from 1992 on, and the
// branch, issue, base and amount within their ranges (kRangoSucursal,
// kRangoEmision, kRangoBaseImponible, kRangoImportePercepcion).
std::optional<Refusal> controlesPercepcion(const Percepcion& p);

// "Acep": the entry checks, percepcionCorrecta, the declared month, the
// total limit, then the store. A new row gets the key and the next nroPer.
Aceptacion agregoPercepcion(DataSession& db, const ContextoDetalle& c, const Percepcion& p);
Aceptacion modificoPercepcion(DataSession& db, const ContextoDetalle& c, int nroPer, const Percepcion& p);

} // namespace kivar
