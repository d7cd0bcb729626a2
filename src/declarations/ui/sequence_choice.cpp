/*
 * Shows or hides the number entry to match the selected sequence item.
 */
#include "declarations/ui/sequence_choice.h"

#include "store/ui/entry_controls.h"

namespace kivar {

void aplicarSecuencia(QComboBox* cboSecuencia, ValidatedField* txtNumero, QLabel* lblNumero)
{
    const int i = cboSecuencia->currentIndex();
    // An empty combo has index -1 and count 0, so without i >= 0 it would match as the last item.
    if (i >= 0 && i == cboSecuencia->count() - 1) {
        txtNumero->clear();
        txtNumero->show();
        lblNumero->show();
        return;
    }
    txtNumero->hide();
    lblNumero->hide();
    if (i < 0) txtNumero->clear();
    else txtNumero->setText(cboSecuencia->itemData(i).toString());
}

} // namespace kivar
