/*
 * Lets the user browse, add, change and delete payments on account and see their total. ejecutar
 * calls prepare, which builds a model limited to the current declaration, and opens the dialog
 * only if that worked. Buttons reach accion by a one-letter code; adding and changing only switch
 * the state, and aceptar does the writing. After a write or a sort, consulto rereads the rows,
 * picks the current one and sets the browsing state, then muestroFila fills the entries and the
 * total. The state decides whether muestroFila loads or clears, so it must be set first.
 */
#include "detail/ui/frm_p_cuentas.h"

#include "detail/detail_texts.h"
#include "detail/payments_on_account.h"
#include "detail/ui/detail_widgets.h"
#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kivar {


frmPCuentas::frmPCuentas(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent) { build(); }

void frmPCuentas::build()
{
    setObjectName("frmPCuentas");
    setModal(true);
    grdDatos_ = grillaDetalle(this);
    // Connected once, because the header outlives each model; modelo_ is looked up at the moment
    // of the click. Without a model the header has no section to click.
    connect(grdDatos_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) {
        // Columns count from 1 here, so that the sign of sortState_ can carry the direction: a
        // click on section 1, the amount, passes 2, and a positive result sorts ascending.
        FormKit::SortColumn(s + 1, sortState_);
        // The rowid is taken before sorting, since the row number may mean another record
        // afterwards; consulto then finds the same payment in its new place.
        const qint64 keep = modelo_->rowId(grdDatos_->currentIndex().row());
        modelo_->sort(s, sortState_ > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        consulto(keep);
    });

    auto* fmeDatos = new QGroupBox(QStringLiteral("Datos"), this);
    fmeDatos->setObjectName("fmeDatos");
    auto* g = new QGridLayout(fmeDatos);
    txtFechaPago_ = new DateField(fmeDatos);
    entradaFecha(txtFechaPago_, DetailText::fechaMinima);
    filaEntrada(g, 0, QStringLiteral("&Fecha del pago a cuenta"), txtFechaPago_, "txtFechaPago", ";ENABLED=%2%3%;DEF=;",
                "fecha");
    txtTotalImp_ = new ValidatedField(fmeDatos);
    entradaImporte(txtTotalImp_, "#,###,##0.00", kRangoPago);
    filaEntrada(g, 1, QStringLiteral("&Importe del pago a cuenta"), txtTotalImp_, "txtTotalImp", ";ENABLED=%2%3%;DEF=;",
                "importe");
    auto* fmeTotal = new QGroupBox(QStringLiteral("Total"), this);
    auto* t = new QGridLayout(fmeTotal);
    lblTotal_ = etiquetaTotal(fmeTotal, "lblTotal");
    t->addWidget(new QLabel(QStringLiteral("Total de pagos a cuenta"), fmeTotal), 0, 0);
    t->addWidget(lblTotal_, 0, 1);

    auto* buttons = new QHBoxLayout;
    const auto onClick = [this](QPushButton* b) { accion(FormKit::actionOf(b)); };
    // The letter after ACC in each tag is one of the codes accion tests, so a button with a new
    // letter needs a branch there.
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Agre", "Agregar", ";ACC=A;ENABLED=%1%4%;VISIBLE=%1%4%;"},
                                           {"Mod", "Modificar", ";ACC=M;ENABLED=1;VISIBLE=1;DEF=;"},
                                           {"Elim", "Eliminar", ";ACC=E;ENABLED=1;VISIBLE=1;"}},
                                          onClick);
    cmdMant_ += FormKit::CreateButtonArray(this, buttons,
                                           {{"Acep", "Aceptar", ";ACC=O;ENABLED=%2%3%1;VISIBLE=%2%3%;"},
                                            {"Canc", "Cancelar", ";ACC=C;ENABLED=%2%3%1;VISIBLE=%2%3%;"},
                                            {"Salir", "Salir", ";ACC=S;ENABLED=%1%4%;VISIBLE=%1%4%;"}},
                                           onClick, 4);
    auto* right = new QVBoxLayout;
    right->addWidget(fmeDatos);
    right->addWidget(fmeTotal);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(grdDatos_, 1);
    top->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    initForm(Estado::ConDatos);
    FormKit::SetButtonPictures(cmdMant_);
}

bool frmPCuentas::prepare(const Contract::Args& args)
{
    return guarded([&] {
        setWindowTitle(args.titulo);
        // Stands for the first column ascending, the same order that sort(0, Qt::AscendingOrder)
        // sets below; the two have to agree.
        sortState_ = 1;
        modelo_ = std::make_unique<WindowedTableModel>(
            ctx_.appDb, tablaPagosCuenta().tabla,
            QList<GridColumn>{{"Fecha pago", "fecha"}, {"Importe ", "importe", "#,###,##0.00", Qt::AlignRight}},
            ctx_.currentWhere, QStringList{tablaPagosCuenta().nro});
        connect(modelo_.get(), &WindowedTableModel::failed, this, [this](const QString& d) { ctx_.notify().ShowError(d); });
        grdDatos_->setModel(modelo_.get());
        // setModel gives the grid a new selection model, so this connection has to come after it
        // and be made again in each prepare.
        connect(grdDatos_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { muestroFila(); });
        modelo_->sort(0, Qt::AscendingOrder);
        lblTotal_->setText(QStringLiteral("0.00"));
        consulto(-1);
    });
}

// refresh returns the row where `rowid` now stands, or a negative number when there is none, as
// with -1; the first row is then taken. With no rows at all, no index is set, the state becomes
// SinDatos and the entries are cleared.
void frmPCuentas::consulto(qint64 rowid)
{
    guarded([&] {
        int row = modelo_->refresh(rowid);
        if (row < 0 && modelo_->rowCount() > 0) row = 0;
        if (row >= 0) grdDatos_->setCurrentIndex(modelo_->index(row, 0));
    });
    // Kept outside the guarded block, so that the state and the entries follow the model's rows
    // even when the refresh fails.
    setState(modelo_->rowCount() == 0 ? Estado::SinDatos : Estado::ConDatos);
    muestroFila();
}

// Runs whenever the current row changes, and again at the end of consulto. While adding or
// changing it clears the entries instead of loading them.
void frmPCuentas::muestroFila()
{
    const int row = grdDatos_->currentIndex().row();
    if (row < 0 || estado() == Estado::Agregando || estado() == Estado::Modificando)
        FormKit::ClearControls(this, QStringLiteral("fmeDatos"));
    else
        FormKit::LoadControls(this, QString(), modelo_->record(row), QStringLiteral("fmeDatos"));
    // The total covers the whole declaration, whichever row is current, and is read anew from the
    // data each time.
    guarded([&] { lblTotal_->setText(formatMask(totalPagosCuenta(ctx_.appDb, ctx_.currentKey), "#,###,##0.00")); });
}

// Needs a current row: eliminar checks for one, and aceptar asks only in Modificando, which accion
// enters only when a row is current.
int frmPCuentas::nroActual() const { return modelo_->record(grdDatos_->currentIndex().row()).value(tablaPagosCuenta().nro).toInt(); }

void frmPCuentas::accion(const QString& code)
{
    if (code == QLatin1String("A")) {
        setState(Estado::Agregando);
        muestroFila();
        FormKit::SetFocus(txtFechaPago_);
    } else if (code == QLatin1String("M") && grdDatos_->currentIndex().row() >= 0) {
        // muestroFila is not called here, because in this state it would clear the values the user
        // wants to edit.
        setState(Estado::Modificando);
        FormKit::SetFocus(txtFechaPago_);
    } else if (code == QLatin1String("E")) {
        eliminar();
    } else if (code == QLatin1String("C")) {
        // Nothing was written, so the rows are not reread; leaving the adding or changing state
        // first lets muestroFila load the current row again.
        setState(modelo_->rowCount() == 0 ? Estado::SinDatos : Estado::ConDatos);
        muestroFila();
    } else if (code == QLatin1String("O")) {
        aceptar();
    } else if (code == QLatin1String("S")) {
        setState(Estado::ConDatos);
        accept();
    }
}

void frmPCuentas::eliminar()
{
    if (grdDatos_->currentIndex().row() < 0) return;
    // The number is read before the question, so the payment deleted is the one that was current
    // when the button was pressed.
    const int nro = nroActual();
    if (!ctx_.notify().Confirm(DetailText::confirmoEliminacion, QStringLiteral("ATENCION !!!"))) return;
    guarded([&] { eliminoPagoCuenta(ctx_.appDb, ctx_.currentKey, nro); });
    consulto(-1);
}

void frmPCuentas::aceptar()
{
    if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeDatos"), true, ctx_.notify())) return;
    const PagoCuenta p{txtFechaPago_->value(), txtTotalImp_->value().value<Money>()};
    const QDate hoy = QDate::currentDate();
    const Aceptacion a = estado() == Estado::Modificando
                             ? modificoPagoCuenta(ctx_.appDb, ctx_.currentKey, nroActual(), p, hoy)
                             : agregoPagoCuenta(ctx_.appDb, ctx_.currentKey, p, hoy);
    // A refusal leaves the state and the typed values as they are, so the user can correct them
    // and accept again.
    if (a.refusal) {
        tellRefusal(*a.refusal);
        return;
    }
    setState(Estado::ConDatos);
    // Stays -1 if the lookup fails or finds nothing, and consulto then goes to the first row.
    qint64 rowid = -1;
    guarded([&] {
        // Joined with currentWhere, so that the lookup stays within the same rows the grid's model
        // reads.
        const Condition where = ctx_.currentWhere && Condition{QStringLiteral("nroPCuenta=?"), {a.nro}};
        const Recordset r = ctx_.appDb.OpenRecordset(QStringLiteral("SELECT rowid AS r FROM pagCuentas") + where.whereClause(),
                                                     where.params);
        if (!r.isEmpty()) rowid = r.value(0, "r").toLongLong();
    });
    consulto(rowid);
}

PaymentsOnAccountForm::Result frmPCuentas::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

} // namespace kivar
