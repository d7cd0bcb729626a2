#pragma once
// What a declaration is, by its key: weekly (a year before 2000, fortnight 0,
// 1 or 2 and an optional week), monthly, or the first or second fortnight of
// a fortnightly regime (2000 on), and the table its tax liquidation is kept
// in. Every rule that depends on the year and the fortnight asks here.

#include "store/declaration_key.h"

#include <QString>

namespace kivar {

// Declarations of years before this one are of the weekly kind.
constexpr int kPrimerAñoSinSemanas = 2000;

enum class DeclarationKind {
    Weekly,           // before 2000: total and payments typed in its liquidation
    Monthly,          // 2000 on, quincena 0
    FirstFortnight,   // 2000 on, quincena 1: its total is typed
    SecondFortnight,  // 2000 on, quincena 2: settles both fortnights
};

constexpr bool esAñoSemanal(int año) { return año < kPrimerAñoSinSemanas; }

inline DeclarationKind declarationKind(const DeclarationKey& key)
{
    if (esAñoSemanal(key.año)) return DeclarationKind::Weekly;
    if (key.quincena == 0) return DeclarationKind::Monthly;
    return key.quincena == 1 ? DeclarationKind::FirstFortnight : DeclarationKind::SecondFortnight;
}

inline bool esSegundaQuincena(const DeclarationKey& key)
{
    return declarationKind(key) == DeclarationKind::SecondFortnight;
}

// liqImpuestoQ2 for a second fortnight, liqImpuesto for every other kind.
inline QString tablaLiquidacion(const DeclarationKey& key)
{
    return esSegundaQuincena(key) ? QStringLiteral("liqImpuestoQ2") : QStringLiteral("liqImpuesto");
}

} // namespace kivar
