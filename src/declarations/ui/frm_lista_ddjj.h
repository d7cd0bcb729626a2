#pragma once
// frmListaDDJJ: the declarations of one regime and kind, the entry of a new
// one, and the tree of the selected declaration's parts.

#include "shell/declaration_forms.h"
#include "shell/ui/form_base.h"
#include "store/recordset.h"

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

class frmListaDDJJ : public FormBase<DeclarationBrowserForm::Estado> {
    Q_OBJECT
public:
    using Contract = DeclarationBrowserForm;
    explicit frmListaDDJJ(RunContext& ctx, QWidget* parent = nullptr);

    // Everything ejecutar does before showing; false (after telling) on an error.
    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);

    const Recordset& lista() const { return rs_; }
    QString ordenActual() const { return orden_; }

    // False (after showing the error) when the list could not be read.
    bool consultoDDJJ(const Record& criterio);
    void muestroDDJJ();
    void llenoArbol();
    void imagenNodo(QTreeWidgetItem* node);
    void cambioEstado(Estado estado);
    void ajustoQuincena(bool show);
    // The fortnights the year offers (quincenasOfrecidas), in place of what
    // the combo holds; with `keepSelection` a still offered choice stays.
    void ofrezcoQuincenas(int año, bool keepSelection);
    void controloAño();
    void definoGrilla();
    // Runs the action of a cmdMant button by its ACC code.
    void accion(const QString& code);
    // Opens the form of a leaf of the tree (double click or Enter).
    void abroNodo(QTreeWidgetItem* node);
    // Back from another form: re-queries the list, keeping the current
    // declaration selected.
    void activar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void llenoPeriodos();
    void cboSecuenciaClick();
    void seleccionFila(int row);
    void headClick(int section);
    void agregar();
    void aceptar();
    void cancelar();
    void eliminar();
    void eliminarRama();
    void copiar();
    void cambios();
    void imprimir();
    Record criterioActual() const;

    int nroReg_ = 0;
    QString kind_;
    QString orden_;
    int sortState_ = 1;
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
