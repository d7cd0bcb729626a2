#pragma once
// Switches a document-number entry between the CUIT entry and the plain
// entry that sit at the same place, by the document type chosen in a combo.

#include "store/data_session.h"
#include "store/ui/entry_controls.h"

#include <QComboBox>
#include <QLabel>

namespace kivar {

// Clears both entries. With no type selected both are switched off and
// unbound and the label disabled. Otherwise the type is read from
// tipoDocumento (systemDb): the CUIT entry is on and bound to `fieldName`
// when the type asks for a CUIT, with its accepted kinds; else the plain
// entry is, with the type's data kind, length, largest number and mask. The
// label becomes the buddy of the entry that is on.
// Throws DbError when the type cannot be read.
void aplicarTipoDoc(DataSession& systemDb, QComboBox* combo, ValidatedField* plainEntry, CuitField* cuitEntry,
                    QLabel* label, const QString& fieldName);

} // namespace kivar
