#pragma once
// The conventions the program's dates and amounts rely on: "." for
// thousands, "," for decimals and day-first dates "dd/MM/yyyy". The program
// reads and writes every amount and date with its own Argentine conventions,
// whatever the locale the process was started under (C.UTF-8, en_US.UTF-8...):
// start-up checks those conventions, so the checks find fault only where
// they would really break the program. Both checks only warn; start-up
// continues whatever they find.

#include <QLocale>
#include <QString>

namespace kivar {

namespace RegionalText {
extern const QString numberSettings;  // shown when formatoNumericoCorrecto fails
extern const QString dateSettings;    // shown when formatoFechaCorrecto fails
}

// The program's own conventions: Argentine Spanish, dates "dd/MM/yyyy".
QLocale programLocale();
inline const QString kProgramDateFormat = QStringLiteral("dd/MM/yyyy");
// Makes programLocale() the default of every Qt formatting the process runs.
void applyProgramLocale();
// The checks on the program's own conventions, as start-up runs them.
bool convencionNumericaCorrecta();
bool convencionFechaCorrecta();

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
