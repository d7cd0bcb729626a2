#pragma once
// The liquidation of a declaration as it stands in the database: the amounts
// from the detail (or as typed), the dates and coefficient as stored, and the
// chain on top. The liquidation windows show these figures on opening; the
// work paper prints them; the submission file's records 10 and 98 carry them.

#include "liquidation/liquidation_chain.h"
#include "liquidation/stored_liquidation.h"

namespace kivar {

struct TotalesDetalle;

// What the window and the official forms show of a first fortnight's
// difference A1: a credit (A1 < 0) shows as 0.
inline Money diferenciaMostrada(Money a1) { return a1.isNegative() ? Money() : a1; }

// The amounts a liquidation starts from, by kind: the total and payments of
// the single (or second-fortnight) liquidation, and for a second fortnight
// the first fortnight's difference A1 (diferenciaPrimeraQuincena).
struct Montos {
    Money total;
    Money pagos;
    Money diferenciaQ1;
    Money diferenciaQ1Mostrada() const { return diferenciaMostrada(diferenciaQ1); }
};
Montos montosDeclaracion(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& stored);

// A1, the first fortnight's tax (days 1 to 15) less what was paid for it. A
// retention declaration keeps a credit (A1 < 0): it reaches the file and the
// work paper, and with it nothing of the first fortnight is owed. A
// perception declaration's difference is never below 0.
Money diferenciaPrimeraQuincena(bool retencion, Money primeraQuincena, Money pagoQ1);

struct LiquidacionDeclaracion {
    TipoLiq tipo = TipoLiq::Mensual;
    bool guardada = false;                  // a liquidation row exists
    Liquidacion liquidacion;                // the single one, or the second fortnight
    std::optional<Liquidacion> primeraQuincena;  // second fortnight of 2000 on only
    Money totalADepositar;                  // TD, or TD1 + TD2
};

// The coefficient of stored dates: the typed one when `manual`, else the
// computed one when both dates are known, else 1. Throws Error when a month
// between the dates has no rate.
Coeficiente coeficienteGuardado(DataSession& systemDb, const std::optional<QDate>& vencimiento,
                                const std::optional<QDate>& deposito, bool manual,
                                const std::optional<Coefficient>& typed);

LiquidacionDeclaracion liquidacionDeclaracion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key);
// The same with the declaration's detail totals at hand (counted by a pass
// over its rows that was made anyway) instead of summed again.
LiquidacionDeclaracion liquidacionDeclaracion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                              const TotalesDetalle& detalle);

} // namespace kivar
