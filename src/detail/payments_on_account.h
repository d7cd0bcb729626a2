#pragma once
// Payments on account of a declaration (pagCuentas): adding, changing and
// deleting one, and their total. Every store gives the row a new number,
// higher than any in the whole table.

#include "detail/detail_accept.h"
#include "detail/detail_table.h"

namespace kivar {

// The table of payments on account: its name, number column and date column.
const TablaDetalle& tablaPagosCuenta();

// What the entry controls admit: a date from 1992 on, an amount within kRangoPago.
std::optional<Refusal> controlesPagoCuenta(const PagoCuenta& p);

// "Acep": the entry checks, the total limit, a date not after `hoy`, then
// the store with the declaration's key and nroPCuenta = 1 + the highest of
// the table, in one transaction. The result holds the new number.
Aceptacion agregoPagoCuenta(DataSession& db, const DeclarationKey& d, const PagoCuenta& p, const QDate& hoy);
Aceptacion modificoPagoCuenta(DataSession& db, const DeclarationKey& d, int nroPCuenta, const PagoCuenta& p,
                              const QDate& hoy);
// Deletes the declaration's payment number `nroPCuenta`; false when it has none.
bool eliminoPagoCuenta(DataSession& db, const DeclarationKey& d, int nroPCuenta);
Money totalPagosCuenta(DataSession& db, const DeclarationKey& d);
// Calls `fila` for every payment of the declaration in number order.
void recorroPagosCuenta(DataSession& db, const DeclarationKey& d, const std::function<void(const Record&)>& fila);

} // namespace kivar
