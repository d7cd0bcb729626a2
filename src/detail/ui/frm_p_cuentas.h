/*
 * Declares the dialog and the states it moves through. ejecutar is the complete run; prepare
 * builds the model that consulto and several codes of accion rely on, so it has to come first.
 */
#pragma once
// frmPCuentas: the payments on account of the current declaration and their total.

#include "detail/detail_forms.h"
#include "shell/ui/form_base.h"
#include "store/ui/windowed_table_model.h"

#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace kivar {
class DateField;
class ValidatedField;

// 1 browsing with payments, 4 without, 2 adding, 3 changing.
enum class EstadoPagos { ConDatos = 1, Agregando = 2, Modificando = 3, SinDatos = 4 };

class frmPCuentas : public FormBase<EstadoPagos> {
    Q_OBJECT
public:
    using Contract = PaymentsOnAccountForm;
    explicit frmPCuentas(RunContext& ctx, QWidget* parent = nullptr);
    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    void accion(const QString& code);
    // Null until prepare has run. A later prepare replaces the model, so the pointer must not be
    // kept across calls.
    WindowedTableModel* modelo() const { return modelo_.get(); }

private:
    void build();
    void consulto(qint64 rowid);
    void muestroFila();
    void aceptar();
    void eliminar();
    int nroActual() const;

    // Positive means ascending; 1 is the first column, counted from 1.
    int sortState_ = 1;
    std::unique_ptr<WindowedTableModel> modelo_;
    QTableView* grdDatos_ = nullptr;
    DateField* txtFechaPago_ = nullptr;
    ValidatedField* txtTotalImp_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
