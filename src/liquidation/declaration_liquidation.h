#pragma once
// The liquidation of a declaration as it stands in the database: the amounts
// from the detail (or as typed), the dates and coefficient as stored, and the
// chain on top. The liquidation windows show these figures on opening; the
// work paper prints them; the submission file's record 10 carries them
// (figurasRegistro10).

#include "liquidation/liquidation_chain.h"
#include "liquidation/stored_liquidation.h"

namespace kivar {

struct TotalesDetalle;

// The amounts a liquidation starts from, by kind: the total and payments of
// the single (or second-fortnight) liquidation, and for a second fortnight
// the first fortnight's difference still owed (never below 0).
struct Montos {
    Money total;
    Money pagos;
    Money diferenciaQ1;
};
Montos montosDeclaracion(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& stored);

struct LiquidacionDeclaracion {
    TipoLiq tipo = TipoLiq::Mensual;
    bool guardada = false;                  // a liquidation row exists
    Liquidacion liquidacion;                // the single one, or the second fortnight
    std::optional<Liquidacion> primeraQuincena;  // second fortnight of 2000 on only
    Money totalADepositar;                  // TD, or TD1 + TD2
};

// The coefficient of stored dates: the typed one when `manual`, else the
// computed one when both dates are known, else 1.
Coeficiente coeficienteGuardado(DataSession& systemDb, const std::optional<QDate>& vencimiento,
                                const std::optional<QDate>& deposito, bool manual,
                                const std::optional<Coefficient>& typed);

LiquidacionDeclaracion liquidacionDeclaracion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key);
// The same with the declaration's detail totals at hand (counted by a pass
// over its rows that was made anyway) instead of summed again.
LiquidacionDeclaracion liquidacionDeclaracion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                              const TotalesDetalle& detalle);

// The figures of record 10 of the submission file, named as the record names
// them. For any declaration but a second fortnight of 2000 on, the first
// fortnight's figures are 0, its dates empty and its flags false.
struct FigurasRegistro10 {
    Money S, P, D;                     // tax base, payments on account, S − P
    std::optional<QDate> V, E;         // due and deposit dates
    Coeficiente K;
    Money I, U;                        // interest; tax updated by K
    Coefficient R;                     // surcharge percentage
    Money G, B, W;                     // surcharge; second-fortnight total (U + G); total to deposit
    bool vencManual = false, coefManual = false;
    Money A1;                          // first fortnight's difference
    std::optional<QDate> V1, E1;
    Coeficiente K1;
    Money I1, U1;
    Coefficient R1;
    Money G1, T1;
    bool vencManualQ1 = false, coefManualQ1 = false;

    // The amounts of the records 98: the tax of both fortnights
    // (trunc₁(A1 + D)), the interest (I1 + I) and the surcharge (G1 + G).
    Money impuesto98() const;
    Money interes98() const { return I1 + I; }
    Money recargo98() const { return G1 + G; }
};
FigurasRegistro10 figurasRegistro10(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key);
FigurasRegistro10 figurasRegistro10(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                    const TotalesDetalle& detalle);

} // namespace kivar
