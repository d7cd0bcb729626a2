#pragma once
// The sequence combo and its number entry, as the browser and the copy form
// share them: the last item of the list stands for a number from 10 to 99
// typed by the user; any other item puts its code into the entry.

#include <QComboBox>
#include <QLabel>

namespace kivar {

class ValidatedField;

void aplicarSecuencia(QComboBox* cboSecuencia, ValidatedField* txtNumero, QLabel* lblNumero);

} // namespace kivar
