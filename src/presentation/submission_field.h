#pragma once
// One fixed-width field of a submission file.

#include <QString>
#include <QVariant>

namespace kivar {

// Kinds: NUMERO (digits only, zero-padded, `length` whole digits and
// `decimals` decimals, rounded half away from zero, sign dropped), TEXTO
// (left-justified to `length`, a character outside Windows-1252 written as
// "?"), FECHA (yyyyMMdd, zeros when empty), CUIT (11 digits, zeros when
// empty). Throws Error when a value does not fit or is not of its kind, or
// when the kind is unknown.
QString FormatField(const QVariant& value, const QString& kind, int length, int decimals);

} // namespace kivar
