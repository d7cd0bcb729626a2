#pragma once
// An amount written as a test reads it: "1234.56".

#include "store/decimal.h"

#include <QString>

namespace kivar::test {

inline Money money(const char* text) { return *Money::parsePlain(QString::fromLatin1(text)); }

} // namespace kivar::test
