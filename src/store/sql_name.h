#pragma once
// Table, column and index names written into SQL text. Only names of our own
// schema are written this way; every value is bound.

#include <QString>

namespace kivar {

// The name in double quotes, an inner quote doubled.
inline QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace kivar
