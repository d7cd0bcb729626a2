#pragma once
// frmLiqInt: the interest and surcharge liquidation of one regime, viewed,
// modified and stored; printing and generating start from state 0.

#include "liquidation/interest_liquidation.h"
#include "liquidation/liquidation_forms.h"
#include "shell/ui/form_base.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kivar {
class DateField;
class ValidatedField;

enum class EstadoLiqInt { Viendo = 0, Editando = 3, Ceros = 5 };

class frmLiqInt : public FormBase<EstadoLiqInt> {
    Q_OBJECT
public:
    using Contract = InterestLiquidationForm;
    explicit frmLiqInt(RunContext& ctx, QWidget* parent = nullptr);

    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    void accion(const QString& code);

    // The entries as the form holds them.
    LiqInteres entradas() const;

private:
    void build();
    void cargar();
    void estadoVista();
    void vencimientoPorDefecto();
    void totalADepositar();
    void aceptar();
    void emitir(bool imprimir);

    bool quincenal_ = false;
    bool esRet_ = false;
    bool vencimientoManual_ = false;
    bool cargando_ = false;
    QString descripcion_;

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
