/*
 * Finds from the schema which tables carry the whole declaration key, and deletes a declaration
 * from all of them in one transaction.
 */
#include "declarations/declaration_store.h"

#include "store/form_kit.h"
#include "store/schema.h"
#include "store/sql_name.h"
#include "store/transaction.h"

namespace kivar {

QList<TableDefinition> declarationTables(DataSession& appDb)
{
    QList<TableDefinition> out;
    for (const auto& t : appDb.Database()) {
        bool all = true;
        // A table with six of the seven columns is left out, because condicionDDJJ could not be
        // applied to it.
        for (const auto& c : declarationKeyColumns()) all = all && FormKit::HasField(c, t);
        if (all) out << t;
    }
    return out;
}

void eliminarDDJJ(DataSession& appDb, const DeclarationKey& key)
{
    const Condition where = condicionDDJJ(key);
    Transaction tx(appDb);
    for (const auto& t : declarationTables(appDb))
        appDb.Execute(QStringLiteral("DELETE FROM %1%2").arg(quoted(t.name), where.whereClause()), where.params);
    tx.commit();
}

} // namespace kivar
