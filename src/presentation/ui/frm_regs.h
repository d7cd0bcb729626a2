#pragma once
// The regime chooser: the agent's registered regimes in the upper tree and,
// for the selected regime, its deposits, interest and fine liquidations in
// the lower tree, each marked by whether it already holds data.

#include "presentation/presentation_forms.h"
#include "shell/ui/form_base.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivar {

class frmRegs : public FormBase<> {
    Q_OBJECT
public:
    using Contract = RegimeChooserForm;
    explicit frmRegs(RunContext& ctx, QWidget* parent = nullptr);

    // Sets the caption and builds both trees.
    void prepare(const Contract::Args& args);
    // prepare + modal show.
    Contract::Result ejecutar(const Contract::Args& args);

    QTreeWidget* tvwDatos() const { return tvwDatos_; }
    QTreeWidget* tvwDatos2() const { return tvwDatos2_; }

    void armarArbol();
    void refrescarInferior();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The regime node selected in the upper tree, or null when the selection
    // is not a regime.
    QTreeWidgetItem* regimenSeleccionado() const;
    void abrirDesde(QTreeWidget* tree);
    void abrirDeclaraciones();
    void abrirIntereses();
    void abrirMultas();
    QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                             const QString& picture);

    QTreeWidget* tvwDatos_ = nullptr;
    QGroupBox* fmeDatosReg_ = nullptr;
    QTreeWidget* tvwDatos2_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace kivar
