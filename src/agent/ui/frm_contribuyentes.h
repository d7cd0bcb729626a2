#pragma once
// frmContribuyentes: the taxpayers' register. Lists the taxpayers of the
// host database and adds or changes one with its fiscal address.

#include "agent/agent_forms.h"
#include "agent/taxpayer_register.h"
#include "shell/ui/form_base.h"

#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kivar {
class CuitField;

class frmContribuyentes : public FormBase<TaxpayerRegisterForm::Estado> {
    Q_OBJECT
public:
    using Contract = TaxpayerRegisterForm;
    explicit frmContribuyentes(RunContext& ctx, QWidget* parent = nullptr);

    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    const Contract::Result& resultado() const { return result_; }

    void accion(const QString& code);

private:
    void build();
    HostPlace place() const;
    // Fills the list; `cuit` is selected when present (else the first row).
    void cargarLista(const QString& cuit);
    void mostrar(int row);
    void limpiar();
    Taxpayer leer() const;
    void aceptar();

    Contract::Result result_;
    QList<Taxpayer> contribuyentes_;

    QTableWidget* lstContribuyentes_ = nullptr;
    CuitField* txtCuit_ = nullptr;
    QLineEdit* txtDescrip_ = nullptr;
    QComboBox* cboTipoPersona_ = nullptr;
    QHash<QString, QLineEdit*> campos_;  // the address entries by their column
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
