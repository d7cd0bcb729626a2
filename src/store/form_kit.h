#pragma once
// The data and formatting services that forms and core routines share.
// Where-clauses are Conditions: their values are always bound.

#include "store/condition.h"
#include "store/data_session.h"
#include "store/decimal.h"
#include "store/notifier.h"

#include <QDate>
#include <QVariant>

namespace kivar::FormKit {

bool HasField(const QString& field, const TableDefinition& table);

QVariant Lookup(DataSession& db, const QString& table, const QString& field, const Condition& where,
                const QVariant& fallback);
void SetValue(DataSession& db, const QString& table, const QString& field, const Condition& where,
              const QVariant& value);
bool Exists(DataSession& db, const QString& table, const Condition& where);
int Count(DataSession& db, const QString& table, const Condition& where);
// Exact sum: a Money for amount columns, an integer for counts, 0 when no row.
QVariant Sum(DataSession& db, const QString& table, const QString& field, const Condition& where);
Money SumMoney(DataSession& db, const QString& table, const QString& field, const Condition& where);
QVariant MaxValue(DataSession& db, const QString& field, const QString& table, const QVariant& fallback,
                  const Condition& where);

// The order clause for a grid's sort state: the field of column |state|
// (1-based), ascending when the state is positive; empty for 0 or no field.
QString SortClause(int sortState, const QStringList& fields);
// Asks `question` (title "ATENCION !!!"); on yes deletes the one row of `table`
// matching `where`. True when a row was deleted; a condition matching several
// rows deletes nothing and throws Error.
bool DeleteCurrent(DataSession& db, const QString& table, const Condition& where, Notifier& notifier,
                   const QString& question);

// A criterion that finds a row again: its values for the given columns.
Record PositionKey(const Recordset& rs, const QStringList& columns);
// Moves to the first row matching every value of the criterion; returns
// false (and leaves the position) when none does.
bool Reposition(Recordset& rs, const Record& criterion);

// Reads a value given as the program writes numbers ("1.234,56") or as a
// number type into an exact decimal with `Scale` places; nullopt when empty
// or not a number. A number too large for the type is an Error ("El importe
// excede el máximo..."), never a wrapped value.
std::optional<Fixed<8>> toDecimal(const QVariant& value);

} // namespace kivar::FormKit
