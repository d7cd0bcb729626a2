#pragma once
// The one way an identifier (a table, column, index or view name) enters SQL
// text: between double quotes, an inner quote doubled. Values never enter SQL
// text at all: they are bound.

#include <QString>

namespace kivar {

inline QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace kivar
