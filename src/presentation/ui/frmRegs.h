#pragma once
// The regime chooser: the agent's registered regimes in the upper tree and,
// for the selected regime, its deposits, interest and fine liquidations in
// the lower tree, each marked by whether it already holds data.

#include "shell/run_context.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivar {

class frmRegs : public QDialog {
    Q_OBJECT
public:
    explicit frmRegs(RunContext& ctx, QWidget* parent = nullptr);

    // Sets the caption to args["titulo"] and builds both trees.
    void prepare(const QVariantMap& args);
    // prepare + modal show.
    QVariantMap ejecutar(const QVariantMap& args);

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

    RunContext& ctx_;
    QTreeWidget* tvwDatos_ = nullptr;
    QGroupBox* fmeDatosReg_ = nullptr;
    QTreeWidget* tvwDatos2_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace kivar
