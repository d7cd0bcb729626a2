#pragma once
// The record selection of a print request: terms {table.field}=literal
// joined by "and". Table and field names are checked against the schema and
// literals become bound values, so the selection never changes the SQL a
// report runs beyond the columns it compares.

#include "store/condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kivar {

struct SelectionTerm {
    QString table;   // as the schema names it
    QString field;   // as the schema names it
    QVariant value;  // typed by the column: QString, qint64, bool or Money
    bool operator==(const SelectionTerm&) const = default;
};

// Throws PrintError 20515 for text that is not such a selection or compares
// a field with a literal of another kind, 20537 for a table not among
// `tables` (the tables the report reads).
QList<SelectionTerm> parseSelection(const QString& text, const QStringList& tables);

// The terms as a condition on the report's query; each column written
// `table`."field" from the schema's own names, each value bound.
Condition selectionCondition(const QList<SelectionTerm>& terms);

} // namespace kivar
