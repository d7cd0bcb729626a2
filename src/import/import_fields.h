#pragma once
// The checks of one field's text during the field-values pass: its value
// list, its bounds and its data type.

#include "import/import_layout.h"
#include "import/import_log.h"
#include "import/import_values.h"

#include <QStringView>

namespace kivar {

// The text of a field in a line: positions desde to hasta counting from 1,
// both inclusive; shorter when the line ends earlier.
QStringView textoCampo(const QString& linea, int desde, int hasta);

// The leading number of a text after decimal normalisation.
Decimal numeroInicialNormalizado(QStringView v);

// The largest amount a field may hold: 9999999999999.99.
const Decimal& maximoDoble();

// Checks `v`, the text of field `c` on line `n` of record type `nombre`;
// every failed check appends its message to `log` and the next check still
// runs. `lista` holds the field's value list when it has one. False when
// any check failed. A type the program does not know is not checked.
bool verificoCampo(QStringView v, const CampoImportacion& c, const QList<ValorIndice>& lista, qint64 n,
                   const QString& nombre, LogImportacion& log);

} // namespace kivar
