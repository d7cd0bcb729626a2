#pragma once
// What the retention and perception forms keep besides their rows: the
// payment made for the first fortnight (second-fortnight declarations) and
// the compensation of a monthly perception declaration. Both are checked and
// stored when the form is left.

#include "detail/detail_accept.h"

namespace kivar {

// What leaving asks for: stay (a refusal), ask the user first, or go.
struct Salida {
    std::optional<Refusal> refusal;
    bool preguntar = false;  // ask sinPagoQ1; on no, focus `controlPregunta` and stay
    QString controlPregunta;
};

// Retentions. `pagoQ1` is the entered payment, empty when the field is empty.
Salida controloSalidaRet(bool esMensual, std::optional<Money> pagoQ1, Money totalQ1, bool hayFilas);
// The stored payment to show on opening; empty when there is none or the
// declaration is monthly.
std::optional<Money> cargoPagoQ1Ret(DataSession& db, const DeclarationKey& d, bool esMensual);
// Stores the payment: an empty one deletes the declaration's totalesRet row;
// a payment above the first-fortnight total is refused. Nothing is stored
// for a monthly declaration.
std::optional<Refusal> guardoPagoQ1Ret(DataSession& db, const DeclarationKey& d, bool esMensual,
                                       std::optional<Money> pagoQ1, Money totalQ1);

// Perceptions.
struct TotalesPer {
    std::optional<Money> compensacion;  // monthly
    std::optional<Money> pagoQ1;        // second fortnight
};
TotalesPer cargoTotalesPer(DataSession& db, const DeclarationKey& d, bool esMensual);

// Whether the regime's monthly declarations may subtract a compensation (perComp).
bool compensacionPermitida(DataSession& systemDb, int nroReg);

// How the compensation entry looks, by the form state and the perceptions' total.
struct ControlesCompensacion {
    bool visible = false;
    bool habilitado = false;
    bool etiquetaVisible = false;
    bool vaciar = false;  // the entry is emptied
};
ControlesCompensacion controlesCompensacion(bool permitida, int estado, Money perSop);
// The perceptions to deposit: the total less the compensation (0 when empty).
Money percepcionesADepositar(Money perSop, std::optional<Money> compensacion);

// `compensacion` is empty when the field is empty or not enabled.
Salida controloSalidaPer(bool esMensual, std::optional<Money> pagoQ1, Money totalQ1, bool hayFilas,
                         std::optional<Money> compensacion, Money perSop);
// Stores the perception totals: an empty value deletes the declaration's totalesPer row.
std::optional<Refusal> guardoTotalesPer(DataSession& db, const DeclarationKey& d, bool esMensual,
                                        std::optional<Money> pagoQ1, std::optional<Money> compensacion);

// After a change of the detail made without the form (kivar-batch): the
// payment or compensation as the form would hold them once the rows changed
// (emptied when the list is empty, a compensation emptied when the total
// turns negative or the entry is not enabled), checked and stored as leaving
// checks and stores them. A refusal is what would keep the user in the form;
// the caller then undoes the change. Runs in the caller's transaction.
std::optional<Refusal> aplicoSalidaSinForm(DataSession& appDb, DataSession& systemDb, const DeclarationKey& d);

} // namespace kivar
