#pragma once
// What the retention and perception forms share: the lazily read grid of the
// declaration's rows, its sorting, the states and the button array, adding,
// changing and deleting a row, and the kept totals. Each form adds its
// entries, its check and its totals.

#include "detail/detail_forms.h"
#include "detail/detail_accept.h"
#include "detail/detail_print.h"
#include "shell/ui/form_base.h"
#include "store/ui/windowed_table_model.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace kivar {

// 1 browsing with rows, 5 without, 2 adding, 3 changing; 0 and 4 are the
// states without the right to edit, which the forms never enter.
enum class EstadoDetalle { SinPermiso = 0, ConDatos = 1, Agregando = 2, Modificando = 3, SinPermisoSinDatos = 4, SinDatos = 5 };

class frmDetalle : public FormBase<EstadoDetalle> {
    Q_OBJECT
public:
    bool prepare(const DetailFormArgs& args);
    void accion(const QString& code);
    WindowedTableModel* modelo() const { return modelo_.get(); }
    QTableView* grilla() const { return grdDatos_; }
    const TotalesDetalle& totales() const { return totales_; }

protected:
    ContextoDetalle contexto() { return {ctx_.agentCuit, ctx_.currentKey, &totales_}; }
    // `widths` are the columns' widths in twips; `extra` the fields read with
    // every row that the grid does not show.
    frmDetalle(RunContext& ctx, QWidget* parent, const TablaDetalle& tabla, QList<GridColumn> columns,
               QList<int> widths, QStringList extra, const char* panel);
    // Builds the common frame: the grid, the entry panel (given to
    // buildEntries), the totals area (buildTotals) and the buttons.
    void build(const char* formName);

    virtual void buildEntries(QWidget* panel) = 0;
    virtual void buildTotals(QVBoxLayout* area) = 0;
    // Reads the entries and runs the core's "Acep" for a new row (no number) or a changed one.
    virtual Aceptacion acepto(std::optional<int> nro) = 0;
    // Shows totales_ in the visible totals frame.
    virtual void muestroTotales() = 0;
    // Loads the stored totals (payment, compensation) after the first query.
    virtual void cargoTotales() = 0;
    // The checks and the store of leaving; false keeps the form open.
    virtual bool salgo() = 0;
    // The list became empty after a delete.
    virtual void alVaciar() = 0;
    virtual void alCambiarEstado() {}
    virtual void muestroFilaExtra(const Record&) {}
    // The import form's kind of declaration (10 retentions, 20 perceptions).
    virtual int tipoDecla() const = 0;
    virtual QGroupBox* marcoTotalesVisible() const = 0;
    // The totals as the form shows them now (typed amounts not yet stored
    // included): what the detail printout carries.
    virtual DetailTotals totalesMostrados() const = 0;

    // Reads the list again, on the row with that number when given.
    void consulto(std::optional<int> posicionarEn);
    void ubico(int row);  // makes `row` (the first when -1) current, and shows it
    void cambioEstado(Estado e);
    void muestroFila();
    bool esMensual() const { return esMensual_; }

    const TablaDetalle& tabla_;
    TotalesDetalle totales_;
    QList<GridColumn> columns_;
    QList<int> widths_;
    QStringList extra_;
    std::unique_ptr<WindowedTableModel> modelo_;
    QTableView* grdDatos_ = nullptr;
    QList<QPushButton*> cmdMant_;
    QString panel_;  // the entry frame CheckRequired checks

private:
    void agregar();
    void modificar();
    void eliminar();
    void cancelar();
    void aceptar();
    void importar();
    void imprimir();
    void headClick(int section);
    void ordeno();
    int columnaOrden() const;  // the sort state's column and direction
    Qt::SortOrder sentidoOrden() const;

    bool esMensual_ = false;
    int sortState_ = 1;
};

} // namespace kivar
