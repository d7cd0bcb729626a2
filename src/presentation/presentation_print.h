#pragma once
// The official forms 5011, 5012 and 5013 of a liquidated declaration: which
// report prints each, the amount its verification number is made of, and the
// print request with every formula in order, from the liquidation as its
// window shows it.

#include "printing/print_request.h"
#include "shell/run_context.h"
#include "store/decimal.h"

namespace kivar {

// The report of a liquidation kind (tipoDeDJ 1 to 4) and a presentation
// option: "r1091" to "r1099". Throws Error for a kind outside 1 to 4.
QString reporteFormulario(int tipoDeDJ, int option);

// The amount to deposit the liquidation window shows: its total, or the
// first fortnight's for a second fortnight (kind 4).
Money montoADepositar(RunContext& ctx, int tipoDeDJ);

// The form number, concept and verification number of the current
// declaration for `option`, into the generation request of `ctx`.
void numerosFormulario(RunContext& ctx, int tipoDeDJ, int option);

// The preview request of the form of the current declaration; `ctx` holds
// the form and verification numbers (numerosFormulario).
PrintRequest solicitudFormulario(RunContext& ctx, int tipoDeDJ, int option);

} // namespace kivar
