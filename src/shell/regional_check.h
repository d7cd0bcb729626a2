#pragma once
// The regional settings the program's dates and amounts rely on: "." for
// thousands, "," for decimals and day-first dates "dd/MM/yyyy". Both checks
// only warn; start-up continues whatever they find.

#include <QLocale>
#include <QString>

namespace kivar {

namespace RegionalText {
extern const QString numberSettings;  // shown when formatoNumericoCorrecto fails
extern const QString dateSettings;    // shown when formatoFechaCorrecto fails
}

// 1500.33 written with the mask "0,000.00" under the given separators; the
// 2nd character is taken as the thousands separator and the 6th as the
// decimal one. Suitable when they differ and are "." and "," respectively.
bool formatoNumericoCorrecto(const QString& groupSeparator, const QString& decimalPoint);
bool formatoNumericoCorrecto(const QLocale& locale);

// "10/12/90" read in the order of the short date format and written back with
// it. Suitable when the result has 10 characters, contains "/" and reads back
// as month 12.
bool formatoFechaCorrecto(const QString& shortDateFormat, const QLocale& locale = QLocale::c());
bool formatoFechaCorrecto(const QLocale& locale);

} // namespace kivar
