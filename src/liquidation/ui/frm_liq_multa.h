/*
 * Plugs the fine's entries into the shared liquidation base, which calls the private overrides
 * when a button is pressed. The public side opens the window and exposes the entries as a Multa.
 */
#pragma once
// frmLiqMulta: the fine of one regime, viewed, modified and stored; printing
// and generating start from state 0.

#include "liquidation/fine_liquidation.h"
#include "liquidation/ui/regime_liquidation_form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kivar {
class DateField;
class ValidatedField;

// These numbers appear in the control tags that build writes, where ENABLED=1 means editing and
// %0%2% covers both viewing states, and Cero matches the 2 that estadoMulta returns. Change them
// together.
enum class EstadoLiqMulta { Viendo = 0, Editando = 1, Cero = 2 };

class frmLiqMulta : public RegimeLiquidationForm<EstadoLiqMulta> {
    Q_OBJECT
public:
    using Contract = FineLiquidationForm;
    explicit frmLiqMulta(RunContext& ctx, QWidget* parent = nullptr);

    bool prepare(const Contract::Args& args);
    Contract::Result inicializo(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args) { return inicializo(args); }

    Multa entradas() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EstadoLiqMulta editando() const override { return EstadoLiqMulta::Editando; }
    QWidget* primeraEntrada() const override;
    // The fine type sits in Frame1, outside this check; cargar preselects a type when there is no
    // stored row.
    QStringList marcosRequeridos() const override { return {QStringLiteral("fmeDatos")}; }
    std::optional<Refusal> guardar() override;
    void cargar() override;
    void estadoVista() override;
    std::optional<Refusal> puedeEmitir(bool imprimir) override;
    PrintRequest solicitudImpresion() override;
    FormNumber formulario() const override { return FormNumber::Fine; }

    void build();

    bool permitoEditar_ = true;
    QList<QRadioButton*> optTipo_;
    ValidatedField *txtAño_ = nullptr, *txtMes_ = nullptr, *txtQuincena_ = nullptr, *txtNroRes_ = nullptr;
    // Kept in the order of partesExpediente(), which entradas and cargar index by; the last
    // element is the one eventFilter restricts.
    QList<QLineEdit*> txtNroExp_;
    DateField* txtFechaPago_ = nullptr;
    ValidatedField* txtTotalImp_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
