#pragma once
// frmLiqImpQ2: the tax liquidation of a second fortnight of 2000 on — the
// difference still owed for the first fortnight, the second fortnight's tax,
// and the sum of both — and its storing.

#include "liquidation/liquidation_forms.h"
#include "liquidation/ui/liquidation_panel.h"
#include "shell/ui/form_base.h"

class QTabWidget;

namespace kivar {

class frmLiqImpQ2 : public FormBase<SecondFortnightLiquidationForm::Estado> {
    Q_OBJECT
public:
    using Contract = SecondFortnightLiquidationForm;
    explicit frmLiqImpQ2(RunContext& ctx, QWidget* parent = nullptr);

    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    void accion(const QString& code);

private:
    void build();
    QWidget* primeraQuincena();
    QWidget* segundaQuincena();
    QWidget* liquidacionFinal();
    void cargoLiquidacion();
    void recalculo();
    // Leaving one deposit date copies it to the other.
    void igualoDeposito(DateField* from, DateField* to);
    EntradaVentana entrada(const PanelLiquidacion* p) const;
    void aceptar();
    void imprimir();

    Montos montos_;
    Liquidacion q1_, q2_;

    QTabWidget* ssDatosLiq_ = nullptr;
    PanelLiquidacion* panelQ1_ = nullptr;
    PanelLiquidacion* panel_ = nullptr;
    QGroupBox *frame1_ = nullptr, *frame2_ = nullptr;
    QLabel *lblDifQ1_ = nullptr, *lblTotRetPer_ = nullptr, *lblPCuenta_ = nullptr, *lblSaldo_ = nullptr;
    QLabel *lblfchDep_ = nullptr, *lblDepQuin1_ = nullptr, *lblDepQuin2_ = nullptr, *lblTotalDepositar_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
