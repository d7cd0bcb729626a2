#pragma once
// frmLiqImpQ1: the tax liquidation of a month, a first fortnight or a
// declaration before 2000 — total, payments, balance, dates, coefficient,
// interest, surcharge and the total to deposit — and its storing.

#include "liquidation/liquidation_forms.h"
#include "liquidation/ui/liquidation_panel.h"
#include "shell/ui/form_base.h"

namespace kivar {

class frmLiqImpQ1 : public FormBase<FinalLiquidationForm::Estado> {
    Q_OBJECT
public:
    using Contract = FinalLiquidationForm;
    explicit frmLiqImpQ1(RunContext& ctx, QWidget* parent = nullptr);

    // Everything ejecutar does before showing; false (after telling) on an error.
    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    void accion(const QString& code);

private:
    void build();
    void cargoLiquidacion();
    // The window's entries as the core reads them.
    EntradaVentana entrada() const;
    void recalculo();
    void aceptar();
    void imprimir();

    TipoLiq tipo_ = TipoLiq::Mensual;
    Montos montos_;
    Liquidacion liq_;

    PanelLiquidacion* panel_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    ValidatedField* txtTotRetPer_ = nullptr;
    ValidatedField* txtCuentas_ = nullptr;
    QLabel *lblTotRetPer_ = nullptr, *lblPCuenta_ = nullptr, *lblSaldo_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
