#pragma once
// "Datos generales": who signs the agent's declarations and the regimes in
// which the agent is registered, with the way on to the regime chooser.

#include "agent/agent_forms.h"
#include "shell/ui/form_base.h"

#include <QList>

class QAbstractButton;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace kivar {

class CuitField;
class ValidatedField;

class frmDatosEmp : public FormBase<AgentDataForm::Estado> {
    Q_OBJECT
public:
    using Contract = AgentDataForm;
    explicit frmDatosEmp(RunContext& ctx, QWidget* parent = nullptr);

    // The load; false when it failed (the error has been shown).
    bool prepare(const Contract::Args& args = {});
    // prepare + modal show; a failed load closes the form at once.
    Contract::Result ejecutar(const Contract::Args& args = {});
    bool cambioRegs() const { return cambioRegs_; }

    // The button array's click: dispatches on the button's action code.
    void cmdMantClick(QAbstractButton* button);
    // "&Liquidaciones": stores a changed choice of regimes, then opens the chooser.
    void cmdDepositoClick();

protected:
    // The form has no control box and no button to leave it: inside the main
    // window it stays open until the program ends (Esc and the work area's
    // close only cancel an edit there). Running on its own (no main window)
    // it closes while viewing.
    bool closesWithoutButtons() const override { return isWindow(); }

private:
    void buildControls();
    void tipoDocChanged();
    bool cargarDatos();
    void checkRegistered(QListWidget* list, bool retention);
    QList<int> checkedIds(QListWidget* list) const;
    void aceptar();

    bool cambioRegs_ = false;
    bool loading_ = false;

    QTabWidget* ssDatos_ = nullptr;
    QListWidget* lstAgRet_ = nullptr;
    QListWidget* lstAgPer_ = nullptr;
    QFrame* fmeDatFir_ = nullptr;
    ValidatedField* txtNombre_ = nullptr;
    ValidatedField* txtCaracter_ = nullptr;
    QComboBox* cboTipoDoc_ = nullptr;
    QLabel* lblNroDoc_ = nullptr;
    ValidatedField* txtNroDoc_ = nullptr;
    CuitField* txtDocCUIT_ = nullptr;
    QGroupBox* fmeImportante_ = nullptr;
    QLabel* lblImportante_ = nullptr;
    QGroupBox* fmeDatos_ = nullptr;
    QPushButton* cmdDeposito_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
