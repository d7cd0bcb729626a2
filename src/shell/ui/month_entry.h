#pragma once
// The editable month combo of the declaration and liquidation forms.

class QComboBox;

namespace kivar {

// Makes `combo` an editable entry of a month: items "12" down to "1" are for
// the form to fill; a typed key other than "0" to "9" is discarded wherever
// the key arrives (the combo box or its line edit), the text is cut to two
// characters keeping the caret, and a text that still holds anything but
// digits (pasted) is emptied. No inline completion: a typed "1" stays 1.
void configurarEntradaMes(QComboBox* combo);

} // namespace kivar
