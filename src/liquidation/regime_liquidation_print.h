#pragma once
// The print requests of official forms 5014 (interest and surcharge, report
// r110) and 5015 (fines, report r111): their formulas in order, from the
// stored liquidation. A regime that does not file on the collected basis
// (tributo false) has no txtTrib line and every later formula moves up one.

#include "liquidation/fine_liquidation.h"
#include "liquidation/interest_liquidation.h"
#include "printing/print_request.h"
#include "store/refusal.h"

#include <variant>

namespace kivar {

// Who prints: the agent and the regime.
struct EmisorFormulario {
    QString cuit;
    QString nombre;  // agentName
    int nroReg = 0;
    bool esRetencion = true;
};

// name= toText('text'): one formula of an official form.
QString formulaFormulario(const char* name, const QString& text);
// datSuscribe and datCaracterDe: who signs for the agent (name, document type
// and number, and in what capacity), from its company data.
void formulasFirma(DataSession& appDb, DataSession& systemDb, const QString& cuit, QStringList& formulas);

// The request for the stored liquidation, shown in preview; the verification
// number is computed from the stored row.
PrintRequest solicitud5014(DataSession& appDb, DataSession& systemDb, const EmisorFormulario& e, const LiqInteres& l);
PrintRequest solicitud5015(DataSession& appDb, DataSession& systemDb, const EmisorFormulario& e, const Multa& m);

// Printing the stored liquidation of `e`'s regime: form 5014 (`reporte`
// "r110") or 5015 ("r111"), after the checks the windows make before
// printing (a stored row, its dates, a total that fits the form); the
// refusal they tell otherwise. Any other `reporte` is no form of a regime
// liquidation: nullopt.
std::optional<std::variant<Refusal, PrintRequest>> impresionLiquidacionRegimen(DataSession& appDb, DataSession& systemDb,
                                                                             const EmisorFormulario& e,
                                                                             const QString& reporte);

} // namespace kivar
