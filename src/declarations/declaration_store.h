#pragma once
// Operations on a whole declaration across every table that carries its key.

#include "store/declaration_key.h"
#include "store/data_session.h"

#include <QStringList>

namespace kivar {

// The tables of the application database that carry all seven key columns,
// in the order the database lists them.
QList<TableDefinition> declarationTables(DataSession& appDb);

// eliminarDDJJ: deletes the declaration from every such table in one
// transaction: all of it goes, or (on a failure, which is thrown) nothing.
void eliminarDDJJ(DataSession& appDb, const DeclarationKey& key);

} // namespace kivar
