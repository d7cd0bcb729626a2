/*
 * Supplies the answers the shared base asks for when it runs this window: which state means
 * editing, which frames must be complete, how the row is loaded and stored, and which official
 * form it belongs to. The base's accion turns a button code into calls on these overrides. Aceptar
 * checks the frames, calls guardar, and on success goes back through cargar and estadoVista, so
 * those two must work together on the stored row.
 */
#pragma once
// frmLiqInt: the interest and surcharge liquidation of one regime, viewed,
// modified and stored; printing and generating start from state 0.

#include "liquidation/interest_liquidation.h"
#include "liquidation/ui/regime_liquidation_form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kivar {
class DateField;
class ValidatedField;

// The values are explicit and not consecutive because control tags refer to states by number, so
// renumbering a state means changing the tags that name it.
enum class EstadoLiqInt { Viendo = 0, Editando = 3, Ceros = 5 };

class frmLiqInt : public RegimeLiquidationForm<EstadoLiqInt> {
    Q_OBJECT
public:
    using Contract = InterestLiquidationForm;
    explicit frmLiqInt(RunContext& ctx, QWidget* parent = nullptr);

    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);

    // The entries as the form holds them.
    LiqInteres entradas() const;

private:
    EstadoLiqInt editando() const override { return EstadoLiqInt::Editando; }
    QWidget* primeraEntrada() const override;
    // The base checks these in order and stops at the first incomplete one, so fmeDatos is
    // reported before fmePeriodo.
    QStringList marcosRequeridos() const override { return {QStringLiteral("fmeDatos"), QStringLiteral("fmePeriodo")}; }
    std::optional<Refusal> guardar() override;
    void cargar() override;
    void estadoVista() override;
    std::optional<Refusal> puedeEmitir(bool imprimir) override;
    PrintRequest solicitudImpresion() override;
    FormNumber formulario() const override { return FormNumber::InterestAndSurcharge; }

    void build();
    void vencimientoPorDefecto();
    void totalADepositar();

    bool quincenal_ = false;
    bool vencimientoManual_ = false;
    bool cargando_ = false;

    ValidatedField* txtAño_ = nullptr;
    QComboBox* cboPeriodo_ = nullptr;
    QComboBox* cboQuincena_ = nullptr;
    QLabel* lblQuincena_ = nullptr;
    DateField* txtVence_ = nullptr;
    QPushButton* cmdRest_ = nullptr;
    QLabel* lblVenceSist_ = nullptr;
    DateField* txtPago_ = nullptr;
    ValidatedField* txtTotInteres_ = nullptr;
    ValidatedField* txtRecargo_ = nullptr;
    QLabel* lblDepositar_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
