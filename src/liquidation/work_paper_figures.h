#pragma once
// The liquidation part of the work paper: its layout formulas (dat1 to
// dat11 for a single liquidation, dat1 to dat21 for a second fortnight),
// each a name and the text "caption value", from the same figures the
// liquidation windows show.

#include "liquidation/declaration_liquidation.h"

#include <QList>

namespace kivar {

struct FormulaPapel {
    QString nombre;   // "dat1"
    QString texto;    // "Total de retenciones o percepciones: 12.500,00"
    // The formula as the report receives it: dat1= toText('…').
    QString formula() const;
};

QList<FormulaPapel> formulasPapelTrabajo(const LiquidacionDeclaracion& liq);

} // namespace kivar
