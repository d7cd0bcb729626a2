#pragma once
// What changed in a declaration since its last filed copy: the records the
// writer makes of it today (in memory, nothing written) against the records
// that were filed. Rows by their number, payments on account, the
// liquidation's figures, and every record type of the file.

#include "presentation/filed_copy.h"

#include <QStringList>

namespace kivar {

// A detail row (a record 04 or 05) by its number: its values as filed and
// as today ("" where it has none).
struct FilaDiferente {
    int numero = 0;
    QString antes, ahora;
};

// One figure of the liquidation (record 10), as filed and as today.
struct CifraDiferente {
    QString nombre;  // "Total", "Interés", "Recargo", "Total a depositar"
    QString antes, ahora;
    bool cambio() const { return antes != ahora; }
};

// One record of the file that differs: its type, as filed, as today.
struct RegistroDiferente {
    QString tipo;  // "01" .. "13", "98"
    QString antes, ahora;
};

struct DiferenciasPresentacion {
    CopiaPresentada presentada;  // without its records
    QList<FilaDiferente> agregadas, quitadas, cambiadas;
    QStringList pagosQuitados, pagosAgregados;  // a payment on account as "fecha importe"
    QList<CifraDiferente> liquidacion;
    QList<RegistroDiferente> registros;  // the detail records (04, 05) are the rows above
    // Why the file cannot be made today (the liquidation deleted, for one):
    // the rows are then compared alone.
    QString noGenerable;
    int cantRegAhora = 0;
    bool sinCambios() const;
};

// The differences of the declaration `key` (the agent of `ctx`) since its
// last filed copy, the file made today for the same form with the
// verification number today's figures give. Throws Error when the
// declaration has no filed copy. The run context's current declaration and
// generation request are left as they were.
DiferenciasPresentacion diferenciasDesdePresentacion(RunContext& ctx, const DeclarationKey& key);

// The differences as lines of text, for the batch and the printout.
QStringList textoDiferencias(const DiferenciasPresentacion& d);

} // namespace kivar
