#pragma once
// The stored liquidation of a declaration: one row of liqImpuesto, or of
// liqImpuestoQ2 for a second fortnight of 2000 or later. Interest, subtotal,
// surcharge and total are never stored; every reader recomputes them.

#include "store/declaration_kind.h"
#include "store/data_session.h"
#include "store/decimal.h"

#include <QDate>
#include <optional>

namespace kivar {

// How a declaration is liquidated. The numbers are the kinds the tax
// liquidation window is opened with; a second fortnight has its own window.
enum class TipoLiq {
    PrimeraQuincena = 1,  // first fortnight of 2000 on: the total is typed
    Mensual = 2,          // whole month of 2000 on: the total comes from the detail
    Anterior2000 = 3,     // any declaration before 2000: total and payments typed
    SegundaQuincena = 4,  // second fortnight of 2000 on: both fortnights
};
TipoLiq tipoLiquidacion(const DeclarationKey& key);
// `percibido` of the declaration's ddjj row (false without one).
bool esPercibido(DataSession& appDb, const DeclarationKey& key);

struct LiqGuardada {
    bool existe = false;
    std::optional<QDate> fchVenc, fchDep;
    bool vencManual = false;
    bool coefManual = false;
    std::optional<Coefficient> coefInteres;
    std::optional<Money> totRetPer, pagCuentas;
    // second fortnight only: the first fortnight's dates and coefficient
    std::optional<QDate> fchVencQ1, fchDepQ1;
    bool vencManualQ1 = false;
    bool coefManualQ1 = false;
    std::optional<Coefficient> coefInteresQ1;
};

LiqGuardada leerLiquidacion(DataSession& appDb, const DeclarationKey& key);
// Adds the declaration's row or updates it, in one transaction. Amounts are
// written only for the kinds that type them (totRetPer for kinds 1 and 3,
// pagCuentas for kind 3).
void escribirLiquidacion(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& row);

} // namespace kivar
