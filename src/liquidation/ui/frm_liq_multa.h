#pragma once
// frmLiqMulta: the fine of one regime, viewed, modified and stored; printing
// and generating start from state 0.

#include "liquidation/fine_liquidation.h"
#include "liquidation/liquidation_forms.h"
#include "shell/ui/form_base.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kivar {
class DateField;
class ValidatedField;

enum class EstadoLiqMulta { Viendo = 0, Editando = 1, Cero = 2 };

class frmLiqMulta : public FormBase<EstadoLiqMulta> {
    Q_OBJECT
public:
    using Contract = FineLiquidationForm;
    explicit frmLiqMulta(RunContext& ctx, QWidget* parent = nullptr);

    bool prepare(const Contract::Args& args);
    Contract::Result inicializo(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args) { return inicializo(args); }
    void accion(const QString& code);

    Multa entradas() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void cargar();
    void estadoVista();
    void aceptar();
    void emitir(bool imprimir);

    bool esRet_ = false;
    bool permitoEditar_ = true;
    QString descripcion_;
    QList<QRadioButton*> optTipo_;
    ValidatedField *txtAño_ = nullptr, *txtMes_ = nullptr, *txtQuincena_ = nullptr, *txtNroRes_ = nullptr;
    QList<QLineEdit*> txtNroExp_;
    DateField* txtFechaPago_ = nullptr;
    ValidatedField* txtTotalImp_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
