#pragma once
// frmListaDDJJ: the declarations of one regime and kind, the entry of a new
// one, and the tree of the selected declaration's parts.

#include "shell/run_context.h"
#include "store/recordset.h"

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivar {
class DateField;
class ValidatedField;
class YearField;

class frmListaDDJJ : public QDialog {
    Q_OBJECT
public:
    explicit frmListaDDJJ(RunContext& ctx, QWidget* parent = nullptr);

    // Everything ejecutar does before showing; false (after telling) on an error.
    // Arguments: nroReg (regime number), descrip (its description), retPer ("ret"/"per").
    bool prepare(const QVariantMap& args);
    QVariantMap ejecutar(const QVariantMap& args);

    int estado() const { return estado_; }
    const Recordset& lista() const { return rs_; }
    QString ordenActual() const { return orden_; }

    // False (after showing the error) when the list could not be read.
    bool consultoDDJJ(const Record& criterio);
    void muestroDDJJ();
    void llenoArbol();
    void imagenNodo(QTreeWidgetItem* node);
    void cambioEstado(int estado);
    void ajustoQuincena(bool show);
    void controloAño();
    void definoGrilla();
    // Runs the action of a cmdMant button by its ACC code.
    void accion(const QString& code);
    // tvwDatos_DblClick on a node.
    void abroNodo(QTreeWidgetItem* node);
    // Form_Activate: re-queries and keeps the current declaration selected.
    void activar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void llenoPeriodos();
    void cboSecuenciaClick();
    void cboPeriodoChange(const QString& text);
    void seleccionFila(int row);
    void headClick(int section);
    void agregar();
    void aceptar();
    void cancelar();
    void eliminar();
    void eliminarRama();
    void copiar();
    void imprimir();
    Record criterioActual() const;
    QWidget* control(const QString& name) const;

    RunContext& ctx_;
    int nroReg_ = 0;
    QString kind_;
    QString orden_;
    int sortState_ = 1;
    int estado_ = 4;
    Recordset rs_;
    bool filling_ = false;

    QList<QPushButton*> cmdMant_;
    QTableWidget* grdDatos_ = nullptr;
    QTreeWidget* tvwDatos_ = nullptr;
    QGroupBox* fmeDatos_ = nullptr;
    QFrame* fmeAux_ = nullptr;
    YearField* txtAño_ = nullptr;
    QComboBox* cboPeriodo_ = nullptr;
    QComboBox* cboQuincena_ = nullptr;
    QLabel* lblQuincena_ = nullptr;
    QComboBox* cboSecuencia_ = nullptr;
    ValidatedField* txtNroRec_ = nullptr;
    QLabel* lblInfoRec_ = nullptr;
    QGroupBox* fmeSemana_ = nullptr;
    QComboBox* cboSemana_ = nullptr;
    DateField* fchDesde_ = nullptr;
    DateField* fchHasta_ = nullptr;
    QLabel* lblTipoReg_ = nullptr;
    QLabel* lblRegDescrip_ = nullptr;
    QStatusBar* stbDDJJ_ = nullptr;
};

} // namespace kivar
