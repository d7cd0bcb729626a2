#pragma once
// frmLiqImpQ1: the tax liquidation of a month, a first fortnight or a
// declaration before 2000 — total, payments, balance, dates, coefficient,
// interest, surcharge and the total to deposit — and its storing.

#include "liquidation/accept_liquidation.h"
#include "liquidation/liquidation_forms.h"
#include "shell/ui/form_base.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace kivar {
class CoefficientField;
class DateField;
class ValidatedField;

class frmLiqImpQ1 : public FormBase<FinalLiquidationForm::Estado> {
    Q_OBJECT
public:
    using Contract = FinalLiquidationForm;
    explicit frmLiqImpQ1(RunContext& ctx, QWidget* parent = nullptr);

    // Everything ejecutar does before showing; false (after telling) on an error.
    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    void accion(const QString& code);
    // The figures on screen, as the chain computed them last.
    const Liquidacion& liquidacion() const { return liq_; }

private:
    void build();
    void cargoLiquidacion();
    // The window's entries as the core reads them.
    EntradaVentana entrada() const;
    void refrescoCoeficiente();
    void recalculo();
    void aceptar();
    void imprimir();

    TipoLiq tipo_ = TipoLiq::Mensual;
    Montos montos_;
    Liquidacion liq_;
    std::optional<Coeficiente> coef_;  // the computed coefficient, exact
    bool vencManual_ = false;
    bool cargando_ = false;

    QGroupBox* frame1_ = nullptr;
    ValidatedField* txtTotRetPer_ = nullptr;
    ValidatedField* txtCuentas_ = nullptr;
    QLabel *lblTotRetPer_ = nullptr, *lblPCuenta_ = nullptr, *lblSaldo_ = nullptr;
    DateField *txtVence_ = nullptr, *txtDep_ = nullptr;
    QPushButton* cmdRest_ = nullptr;
    QLabel *lblVenceSist_ = nullptr, *lblTextoDifDias_ = nullptr, *lblDifDias_ = nullptr;
    QLabel *lblTextoCoefInteres_ = nullptr, *lblCoefInteres_ = nullptr;
    CoefficientField* txtCoefInteres_ = nullptr;
    QLabel *lblInteres_ = nullptr, *lblSubtotalSaldo_ = nullptr, *lblRec_ = nullptr, *lblMontoRec_ = nullptr,
           *lblDepositar_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
