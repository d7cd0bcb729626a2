#pragma once
// A tax liquidation as its window holds it, its figures, the checks of
// Aceptar and the storing of the row: the windows and kivar-batch's
// liq-store call these.

#include "store/refusal.h"
#include "liquidation/declaration_liquidation.h"

namespace kivar {

// The limits of the date entries of a tax liquidation.
inline const QDate kVencimientoMinimo{1970, 1, 1};
inline const QDate kDepositoMinimo{1997, 5, 1};

// The values a window holds for one liquidation (the single one or one
// fortnight).
struct EntradaVentana {
    std::optional<Money> total;   // the typed total (kinds 1 and 3); empty when not a number
    std::optional<Money> pagos;   // the typed payments on account (kind 3)
    std::optional<QDate> vencimiento, deposito;
    bool vencManual = false;      // the due date was typed, not restored
    bool coefManual = false;      // the entry for a typed coefficient is shown
    std::optional<Coeficiente> coeficiente;  // what the coefficient entry holds; empty when empty
    // Opened with no due date stored and none on record: what to tell the
    // user (the due date is then typed). Empty otherwise.
    QString sinVencimiento;
};

// The window's liquidation for `tipo` (the single one, or the second
// fortnight of kind SegundaQuincena) from its entries and the amounts
// computed from the declaration.
Liquidacion liquidacionVentana(DataSession& systemDb, TipoLiq tipo, const Montos& montos, const EntradaVentana& e);
// The first fortnight of a second-fortnight window: the difference still owed.
Liquidacion liquidacionVentanaQ1(DataSession& systemDb, const Montos& montos, const EntradaVentana& e);

// The entries of a window opened on the declaration's stored liquidation,
// with the coefficient as refreshed from the dates. For a new liquidation the
// dates are the default due date (vencimiento flag false) and `hoy`.
EntradaVentana entradaGuardada(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key, const QDate& hoy,
                               bool primeraQuincena = false);

// After a date changed: the coefficient as refreshed from the two dates (a
// typed one is kept where none can be computed).
void refrescarEntrada(DataSession& systemDb, EntradaVentana& e);

// Aceptar of a single or first-fortnight liquidation: the checks in order
// (the entries' own limits, a typed coefficient greater than 0, the payments
// against the total, the deposit not before today, a coefficient the dates
// give, the length of the total), then the row stored in one transaction.
// nullopt when stored.
std::optional<Refusal> aceptarLiquidacion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                          const EntradaVentana& e, const QDate& hoy);
// Imp of a single or first-fortnight liquidation, before the presentation
// options open: a stored liquidation, valid dates with a coefficient, and no
// negative perception total with payments on account.
std::optional<Refusal> chequeoImpresion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                        const EntradaVentana& e, Money pagosACuenta);

// Imp of a second-fortnight liquidation: chequeoImpresion of the second
// fortnight, then a coefficient the first fortnight's dates give.
std::optional<Refusal> chequeoImpresionQ2(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                          const EntradaVentana& q2, const EntradaVentana& q1, Money pagosACuenta);

// Aceptar of a second-fortnight liquidation: the dates present, each
// fortnight's entries, the payments, the deposits not before today, a
// coefficient each fortnight's dates give, the length of the total; then
// the row stored.
std::optional<Refusal> aceptarLiquidacionQ2(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                            const EntradaVentana& q2, const EntradaVentana& q1, const QDate& hoy);

} // namespace kivar
