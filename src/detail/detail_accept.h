#pragma once
// Accepting one detail row ("Acep"): the checks every kind of row shares
// (what the entry controls admit, the declared month, the total limit) and
// the store.

#include "store/refusal.h"
#include "detail/detail_row.h"
#include "detail/detail_table.h"

#include <optional>

namespace kivar {

struct Aceptacion {
    std::optional<Refusal> refusal;  // set when nothing was stored
    int nro = 0;                      // the stored row's number
};

// What differs between retentions and perceptions when a row is stored.
struct ReglasFila {
    const TablaDetalle& tabla;
    QString fueraDePeriodo;  // the date lies outside the declared month
    QString totalMaximo;     // the declaration's total would pass kTotalMaximo
    QString controlFecha, controlImporte;
};

// Steps after the row's own check: the date must lie in the declared month,
// the declaration's total (the other rows plus `importe`) must not pass the
// limit; then the row is stored: a new one (no `nro`) gets the key and the
// next number, a changed one keeps both. `valores` holds the entry fields.
Aceptacion guardoFila(DataSession& db, const ContextoDetalle& c, const ReglasFila& reglas, std::optional<int> nro,
                      const QDate& fecha, Money importe, const Record& valores);

// The whole of "Acep" for a row: the refusal of its entry checks when there
// is one, then its own check (`correcta` fills the message and the field
// name, which `control` turns into the control to focus), then guardoFila.
Aceptacion aceptoFila(DataSession& db, const ContextoDetalle& c, const ReglasFila& reglas, std::optional<int> nro,
                      const std::optional<Refusal>& entrada,
                      const std::function<void(QString& msgError, QString& campoError)>& correcta,
                      QString (*control)(const QString&), const QDate& fecha, Money importe, const Record& valores);

// The checks of the entry controls, for values that did not come through
// them (the command line): each gives a warning naming the field.
std::optional<Refusal> cuitAdmitido(const QString& cuit, const QString& control);
std::optional<Refusal> fechaAdmitida(const QDate& fecha, const QString& nombre, const QString& control);
std::optional<Refusal> enteroAdmitido(qint64 valor, const RangoEntero& rango, const QString& nombre,
                                      const QString& control);
std::optional<Refusal> importeAdmitido(Money valor, const RangoImporte& rango, const QString& nombre,
                                       const QString& control);

} // namespace kivar
