#pragma once
// frmElegirContribuyente: the taxpayers of the host database to choose from,
// when the program starts without a command line. Typing filters the list
// by CUIT or name; Enter opens the taxpayer chosen.

#include "agent/agent_forms.h"
#include "agent/taxpayer_register.h"
#include "shell/ui/form_base.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kivar {

class frmElegirContribuyente : public FormBase<> {
    Q_OBJECT
public:
    using Contract = TaxpayerChoiceForm;
    explicit frmElegirContribuyente(RunContext& ctx, QWidget* parent = nullptr);

    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    const Contract::Result& resultado() const { return result_; }

    void accion(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // Reads the taxpayers again; `cuit` is selected when present.
    void cargar(const QString& cuit);
    // Shows the taxpayers whose CUIT or name holds the text typed.
    void filtrar();
    // The taxpayer of the current row, or null.
    const Taxpayer* elegido() const;
    void abrirRegistro(bool nuevo);

    Contract::Result result_;
    QList<Taxpayer> contribuyentes_;

    QLineEdit* txtBuscar_ = nullptr;
    QTableWidget* lstContribuyentes_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
