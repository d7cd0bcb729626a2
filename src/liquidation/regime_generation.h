#pragma once
// The generation request of a liquidation kept per agent and regime: form
// 5014 (interest and surcharge) or 5015 (fine). The liquidation windows'
// GenDis and kivar-batch's submission verb start their generation here.

#include "shell/generation_request.h"
#include "store/refusal.h"

#include <optional>
#include <variant>

namespace kivar {

namespace GeneracionText {
inline const QString interesEnCero =
    QStringLiteral("La liquidación de intereses del régimen %1 tiene el interés y el recargo en cero: no se genera.");
inline const QString multaEnCero = QStringLiteral("La multa del régimen %1 tiene el importe en cero: no se genera.");
} // namespace GeneracionText

// The generation window: it reads the request from the run context, writes,
// encodes and hands the file to the output window.
inline const QString kVentanaGeneracion = QStringLiteral("frmReloj");

// The generation request for the agent's stored liquidation of regime
// `nroReg`: form 5014 with concept "5011", or form 5015 with concept "5013",
// the form's verification number, and `liqNroReg`. Refuses as the windows
// do: no stored row, both amounts 0 (the window offers no generation then),
// a total to deposit longer than 11 characters.
std::variant<Refusal, SolicitudGeneracion> solicitudRegimen(DataSession& appDb, DataSession& systemDb,
                                                            const QString& cuit, FormNumber formNumber, int nroReg);

} // namespace kivar
