#pragma once
// A declaration of each kind the detail forms work on, over the declaration
// fixture's installation.

#include "declarations/declaration_fixture.h"
#include "detail/detail_table.h"

namespace kivar::test {

inline const QString kOtroCuit = QStringLiteral("20123456786");
inline const QString kTercerCuit = QStringLiteral("27000000006");

struct DetailFixture : DeclarationFixture {
    // May 2001: monthly (regime 3) and second fortnight (regime 7).
    const DeclarationKey retMensual = key(2001, 5, 0, 0, kMensual, true);
    const DeclarationKey retQ2 = key(2001, 5, 0, 2, kQuincenal, true);
    const DeclarationKey perMensual = key(2001, 5, 0, 0, kMensual, false);
    const DeclarationKey perQ2 = key(2001, 5, 0, 2, kQuincenal, false);

    DetailFixture()
    {
        for (const auto& k : {retMensual, retQ2, perMensual, perQ2}) addDeclaration(k, k.quincena != 0);
    }
    ContextoDetalle contexto(const DeclarationKey& k) const { return {kCuit, k}; }
};

} // namespace kivar::test
