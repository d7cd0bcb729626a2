#pragma once
// The declaration a benchmark fills: its own row in `ddjj`, not yet
// presented, before the detail rows are written.

#include "store/data_session.h"
#include "store/declaration_key.h"

namespace kivar::bench {

inline void addDeclarationRow(DataSession& db, const DeclarationKey& key)
{
    Record ddjj;
    key.writeTo(ddjj);
    ddjj.setValue("percibido", false);
    ddjj.setValue("genero", false);
    ddjj.setValue("semana", 0);
    db.Insert("ddjj", ddjj);
}

} // namespace kivar::bench
