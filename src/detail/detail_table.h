#pragma once
// The detail rows of a declaration, retentions or perceptions: numbering,
// totals by fortnight, the leftovers of an interrupted import, and reading
// them a page at a time. Every query goes through an index that starts with
// the declaration's key.

#include "store/declaration_key.h"
#include "store/data_session.h"
#include "store/decimal.h"
#include "store/detail_sums.h"

#include <QDate>
#include <algorithm>
#include <limits>
#include <functional>
#include <optional>

namespace kivar {

class Cursor;

// The names that differ between the two kinds of detail row.
struct TablaDetalle {
    QString tabla;    // "retenciones"
    QString nro;      // "nroRet"
    QString fecha;    // "fechaRet"
    QString cuit;     // "cuitAgRet"
    QString totales;  // "totalesRet"
};
const TablaDetalle& tablaRetenciones();
const TablaDetalle& tablaPercepciones();
const TablaDetalle& tablaDe(bool retencion);

// What accepting a row needs of the declaration, read once and passed to
// every check: the agent and the declaration's key. A form that shows the
// totals hands them in `totales`, and each stored or deleted row reads them
// again from the kept ones.
struct ContextoDetalle {
    QString agentCuit;
    DeclarationKey key;
    TotalesDetalle* totales = nullptr;
    // The first and last day of the declared month.
    QDate primerDia() const { return QDate(key.año, key.periodo, 1); }
    QDate ultimoDia() const { return primerDia().addMonths(1).addDays(-1); }
    // Whether `fecha` lies in the declared month.
    bool enPeriodo(const QDate& fecha) const;
    // Whether `fecha` lies after the declared month (or is no date at all).
    bool posteriorAlPeriodo(const QDate& fecha) const;
};

// All the totals the form shows, as kept while the rows changed (one lookup).
TotalesDetalle totalesDetalle(DataSession& db, const TablaDetalle& t, const DeclarationKey& d);

// 1 + the highest number of the declaration (1 for its first row).
int siguienteNumero(DataSession& db, const TablaDetalle& t, const DeclarationKey& d);
// The CUIT of the declaration's highest-numbered row; empty when it has none.
QString cuitSugerido(DataSession& db, const TablaDetalle& t, const DeclarationKey& d);
// The rowid of the row with number `nro`; -1 when the declaration has none.
qint64 rowidDe(DataSession& db, const TablaDetalle& t, const DeclarationKey& d, int nro);
// The row with number `nro`, if the declaration has it.
std::optional<Record> filaDe(DataSession& db, const TablaDetalle& t, const DeclarationKey& d, int nro);
// Deletes the row with number `nro`; false when the declaration has none.
// The context's totals, when it holds them, lose the row.
bool eliminoFila(DataSession& db, const TablaDetalle& t, const ContextoDetalle& c, int nro);
// Calls `fila` for every row of the declaration in number order, on a
// forward cursor whose columns are `columnas` in their order: nothing of a
// row is kept or converted but what the caller reads.
void recorroFilas(DataSession& db, const TablaDetalle& t, const DeclarationKey& d, const QStringList& columnas,
                  const std::function<void(const Cursor&)>& fila);
// Calls `fila` for every row of the declaration in number order, reading a
// page of rows at a time (never the whole table).
void recorroFilas(DataSession& db, const TablaDetalle& t, const DeclarationKey& d,
                  const std::function<void(const Record&)>& fila);

} // namespace kivar
