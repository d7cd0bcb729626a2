#pragma once
// The presentation options of a liquidated declaration: the way it is
// presented fixes the official form (5011, 5012 or 5013); "Imp" prints that
// form and "GenDis" generates its submission file, both with the same
// verification number.

#include "liquidation/liquidation_forms.h"
#include "shell/ui/form_base.h"

#include <array>

class QPushButton;
class QRadioButton;

namespace kivar {

class frmOpcionesPresentacion : public FormBase<> {
    Q_OBJECT
public:
    using Contract = PresentationOptionsForm;
    explicit frmOpcionesPresentacion(RunContext& ctx, QWidget* parent = nullptr);

    // Sets the options the declaration allows; false after telling why it cannot.
    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);

    // The selected option: 0 "Presentación y depósito", 1 "Presentación sin
    // depósito", 2 "Sólo depósito".
    int opcionElegida() const;
    QRadioButton* optTipoPresentacion(int i) const { return optTipoPresentacion_[i]; }

private:
    void accion(const QString& code);
    void imprimir();
    void generar();

    std::array<QRadioButton*, 3> optTipoPresentacion_{};
    QList<QPushButton*> cmdMant_;
    int tipoDeDJ_ = 0;
};

} // namespace kivar
