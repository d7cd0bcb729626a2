#pragma once
// What the liquidations kept per agent and regime (interest, fines) share:
// the row's key, typed reads of its columns and storing it whole.

#include "store/condition.h"
#include "store/data_session.h"
#include "store/decimal.h"

#include <QDate>
#include <optional>

namespace kivar {

Condition condicionRegimen(const QString& cuit, int nroReg);

// The columns of the first row of `rs`; nullopt when null or not of the type.
std::optional<int> columnaEntera(const Recordset& rs, const char* field);
std::optional<QDate> columnaFecha(const Recordset& rs, const char* field);
std::optional<Money> columnaImporte(const Recordset& rs, const char* field);

// Adds the agent's row of `table` for the regime, or overwrites it, in one transaction.
void guardarFilaRegimen(DataSession& appDb, const QString& table, const QString& cuit, int nroReg, Record row);

// The CUIT as the number its 11 digits form; 0 when it is not 11 digits.
qint64 digitosCuit(const QString& cuit);

} // namespace kivar
