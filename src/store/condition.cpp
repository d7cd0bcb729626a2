/*
 * Joins two conditions, each in parentheses so an inner "or" stays grouped, with values in
 * placeholder order.
 */
#include "store/condition.h"

namespace kivar {

Condition Condition::operator&&(const Condition& other) const
{
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    return {QStringLiteral("(") + sql + QStringLiteral(") and (") + other.sql + QStringLiteral(")"),
            params + other.params};
}

} // namespace kivar
