#pragma once
// A where-clause with its values kept apart: the text holds "?" placeholders
// and the values are bound, never spliced into SQL.

#include <QString>
#include <QVariantList>

namespace kivar {

struct Condition {
    QString sql;          // e.g. "cuit=? and año=?"; empty means every row
    QVariantList params;

    static Condition all() { return {}; }
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    QString whereClause() const { return isEmpty() ? QString() : QStringLiteral(" where ") + sql; }
    Condition operator&&(const Condition& other) const;
    bool operator==(const Condition&) const = default;
};

} // namespace kivar
