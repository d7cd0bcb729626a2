#pragma once
// The official forms 5011, 5012 and 5013 of a liquidated declaration: which
// report prints each, the amount its verification number is made of, and the
// print request with every formula in order, from the liquidation as its
// window shows it.

#include "printing/print_request.h"
#include "shell/run_context.h"
#include "store/decimal.h"
#include "store/refusal.h"

#include <variant>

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

// The official form `formNumber` (5011 to 5013) of the current declaration of
// `ctx`, from its stored liquidation, as the presentation options print it:
// the form and verification numbers set in `ctx`, the request built by
// solicitudFormulario. A refusal when the liquidation does not admit that form.
std::variant<Refusal, PrintRequest> solicitudFormularioDeclaracion(RunContext& ctx, FormNumber formNumber);

// The declaration's form whose report `reporte` ("r1091" to "r1099") is for
// a declaration liquidated as `tipoDeDJ`; nothing when that report prints no
// form of such a declaration. "Sólo depósito" shares its report with
// "Presentación y depósito": `conDeposito` chooses between them.
std::optional<FormNumber> formularioDeReporte(const QString& reporte, int tipoDeDJ,
                                              FormNumber conDeposito = FormNumber::PresentationAndDeposit);

} // namespace kivar
