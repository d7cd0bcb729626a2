/*
 * Runs the life a detail form goes through: build lays out the widgets, prepare attaches a model
 * for the current declaration, and accion turns button codes into operations on it. A stored or
 * deleted row ends in ubico, which picks the current row, derives the browsing state from the row
 * count and reloads the entry panel. These paths share totales_, whose row count sizes the grid,
 * so it must be up to date before the model is told of a change. build has to run before prepare,
 * and prepare before the row operations, because they use grdDatos_ and modelo_ without checking
 * them.
 */
#include "detail/ui/detail_form.h"

#include "detail/detail_texts.h"
#include "detail/ui/detail_widgets.h"
#include "shell/import_forms.h"
#include "detail/detail_print.h"
#include "printing/printing_forms.h"
#include "shell/general.h"
#include "store/form_kit.h"
#include "store/ui/form_kit_ui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kivar {


// tabla_ is kept as a reference, so the TablaDetalle passed in must outlive the form.
frmDetalle::frmDetalle(RunContext& ctx, QWidget* parent, const TablaDetalle& tabla, QList<GridColumn> columns,
                       QList<int> widths, QStringList extra, const char* panel)
    : FormBase(ctx, parent),
      tabla_(tabla),
      columns_(std::move(columns)),
      widths_(std::move(widths)),
      extra_(std::move(extra)),
      panel_(QString::fromUtf8(panel))
{
}

// Calls the pure virtuals buildEntries and buildTotals, so it can't move into this class's
// constructor, where the derived overrides are not yet reachable.
void frmDetalle::build(const char* formName)
{
    setObjectName(QString::fromUtf8(formName));
    setModal(true);
    grdDatos_ = grillaDetalle(this);
    int width = 0;
    // A width of 1500 gives 1500 / 15 + 12 = 112 pixels. prepare sizes the columns with the same
    // formula, and the two must agree for this minimum width to fit them all.
    for (int w : widths_) width += w / 15 + 12;  // twips to pixels
    grdDatos_->setMinimumWidth(width + 2 * grdDatos_->frameWidth() + grdDatos_->verticalScrollBar()->sizeHint().width());
    connect(grdDatos_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { headClick(s); });

    auto* fmeDatos0 = new QGroupBox(QStringLiteral("Datos"), this);
    fmeDatos0->setObjectName("fmeDatos(0)");
    auto* fmeDatos1 = new QFrame(fmeDatos0);
    fmeDatos1->setObjectName("fmeDatos(1)");
    fmeDatos1->setProperty("tag", ";ENABLED=%2%3%;");
    auto* inner = new QVBoxLayout(fmeDatos0);
    inner->addWidget(fmeDatos1);
    buildEntries(fmeDatos1);

    auto* right = new QVBoxLayout;
    right->addWidget(fmeDatos0);
    buildTotals(right);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    const auto onClick = [this](QPushButton* b) { accion(FormKit::actionOf(b)); };
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Agre", "Agregar", ";ACC=A;ENABLED=%1%5%;VISIBLE=%1%5%;"},
                                           {"Mod", "Modificar", ";ACC=M;ENABLED=1;VISIBLE=1;DEF=;"},
                                           {"Elim", "Eliminar", ";ACC=E;ENABLED=1;VISIBLE=1;"},
                                           {"Imp", "Imprimir Formulario", ";ACC=I;ENABLED=%1%0%;VISIBLE=%1%0%;"},
                                           {"Acep", "Aceptar", ";ACC=O;ENABLED=%2%3%1;VISIBLE=%2%3%;"},
                                           {"Canc", "Cancelar", ";ACC=C;ENABLED=%2%3%1;VISIBLE=%2%3%;"},
                                           {"Salir", "Salir", ";ACC=S;ENABLED=%1%5%0%;VISIBLE=%1%5%0%;"}},
                                          onClick);
    cmdMant_ += FormKit::CreateButtonArray(this, buttons,
                                           {{"Importar", "Importar", ";ACC=IMPORTAR;ENABLED=%1%5%;VISIBLE=%1%5%;"}},
                                           onClick, 8);
    auto* top = new QHBoxLayout;
    top->addWidget(grdDatos_, 1);
    top->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    initForm(Estado::ConDatos);
    FormKit::SetButtonPictures(cmdMant_);
}

bool frmDetalle::prepare(const DetailFormArgs& args)
{
    return guarded([&] {
        setWindowTitle(args.titulo);
        esMensual_ = args.esMensual;
        sortState_ = 1;
        modelo_ = std::make_unique<WindowedTableModel>(ctx_.appDb, tabla_.tabla, columns_, ctx_.currentWhere,
                                                       QStringList{tabla_.nro} + extra_);
        connect(modelo_.get(), &WindowedTableModel::failed, this, [this](const QString& d) { ctx_.notify().ShowError(d); });
        // Order and row count are set before the view receives the model, so the view starts with
        // both in place.
        modelo_->sort(columnaOrden(), sentidoOrden());
        // The kept totals count the rows too: the grid runs no count of its own.
        totales_ = totalesDetalle(ctx_.appDb, tabla_, ctx_.currentKey);
        modelo_->setRowCount(totales_.filas);
        grdDatos_->setModel(modelo_.get());
        for (int i = 0; i < widths_.size(); ++i) grdDatos_->setColumnWidth(i, widths_.at(i) / 15 + 12);
        // setModel gives the view a new selection model, so this connection can only be made after
        // it.
        connect(grdDatos_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { muestroFila(); });
        grdDatos_->horizontalHeader()->setSortIndicator(columnaOrden(), sentidoOrden());
        ubico(-1);
        cargoTotales();
    });
}

// sortState_ holds the column counted from 1, with the sign as direction: 3 is column 2 ascending,
// -3 is column 2 descending. Counting from 1 lets the first column carry a sign too.
int frmDetalle::columnaOrden() const { return std::abs(sortState_) - 1; }
Qt::SortOrder frmDetalle::sentidoOrden() const { return sortState_ >= 0 ? Qt::AscendingOrder : Qt::DescendingOrder; }

void frmDetalle::ordeno()
{
    modelo_->sort(columnaOrden(), sentidoOrden());
    grdDatos_->horizontalHeader()->setSortIndicator(columnaOrden(), sentidoOrden());
}

void frmDetalle::consulto(std::optional<int> posicionarEn)
{
    // Stays -1 unless refresh finds a row, and ubico then falls back to the first one.
    int row = -1;
    guarded([&] {
        const qint64 rowid = posicionarEn ? rowidDe(ctx_.appDb, tabla_, ctx_.currentKey, *posicionarEn) : -1;
        row = modelo_->refresh(rowid, totales_.filas);
    });
    ubico(row);
}

void frmDetalle::ubico(int row)
{
    guarded([&] {
        // With no rows at all, row stays negative and nothing is made current; the state below
        // becomes SinDatos.
        if (row < 0 && modelo_->rowCount() > 0) row = 0;
        if (row >= 0) {
            grdDatos_->setCurrentIndex(modelo_->index(row, 0));
            grdDatos_->scrollTo(modelo_->index(row, 0));
        }
    });
    cambioEstado(modelo_->rowCount() == 0 ? Estado::SinDatos : Estado::ConDatos);
    // The view signals only a change of current row, so the panel is loaded here for a row that
    // was already current. It comes after the state change because muestroFila leaves the entries
    // alone while modifying.
    muestroFila();
}

void frmDetalle::cambioEstado(Estado e)
{
    setState(e);
    muestroTotales();
    // The form may have no visible totals frame; the caption with the row count is then skipped.
    if (QGroupBox* frame = marcoTotalesVisible()) frame->setTitle(leyendaTotales(totales_.filas));
    alCambiarEstado();
}

void frmDetalle::muestroFila()
{
    const int row = grdDatos_->currentIndex().row();
    const bool entry = estado() == Estado::Agregando || estado() == Estado::Modificando;
    if (entry && estado() == Estado::Modificando) return;  // the entries hold what is being changed
    // While adding, the grid still has a current row, but its values must not fill the entries of
    // the new one.
    if (row < 0 || entry) {
        FormKit::ClearControls(this, QStringLiteral("fmeDatos(0);") + panel_);
        return;
    }
    const Record r = modelo_->record(row);
    FormKit::LoadControls(this, QString(), r, panel_);
    muestroFilaExtra(r);
}

void frmDetalle::headClick(int section)
{
    // Header sections count from 0 and the sort state from 1, hence the + 1.
    FormKit::SortColumn(section + 1, sortState_);
    ordeno();
    consulto(std::nullopt);
}

// The detail printout of the declaration, previewed by the print form.
void frmDetalle::imprimir()
{
    guarded([&] {
        const DeclarationKey& key = ctx_.currentKey;
        const DetailTotals t = totalesMostrados();
        // Only the chosen request is built, so the regime's description is looked up for
        // perceptions alone.
        ctx_.launcher->open<PrintForm>(key.retencion ? retentionDetailRequest(key, ctx_.agentName, t)
                                                     : perceptionDetailRequest(key, ctx_.agentName,
                                                                               regimeDescription(ctx_.appDb, key.nroReg), t));
    });
}

void frmDetalle::accion(const QString& code)
{
    if (code == QLatin1String("A")) agregar();
    else if (code == QLatin1String("M")) modificar();
    else if (code == QLatin1String("E")) eliminar();
    else if (code == QLatin1String("C")) cancelar();
    else if (code == QLatin1String("O")) aceptar();
    else if (code == QLatin1String("IMPORTAR")) importar();
    else if (code == QLatin1String("I")) imprimir();
    else if (code == QLatin1String("S") && salgo()) {
        setState(Estado::ConDatos);
        accept();
    }
}

void frmDetalle::agregar()
{
    // The clearing follows the state change and precedes the suggested CUIT, which it would
    // otherwise wipe. The grid's current row is not touched, so cancelar can show it again.
    cambioEstado(Estado::Agregando);
    FormKit::ClearControls(this, QStringLiteral("fmeDatos(0);") + panel_);
    guarded([&] {
        if (auto* cuit = findChild<QWidget*>(QStringLiteral("txtCUIT")))
            FormKit::setControlValue(cuit, cuitSugerido(ctx_.appDb, tabla_, ctx_.currentKey));
    });
    if (auto* cuit = findChild<QWidget*>(QStringLiteral("txtCUIT"))) FormKit::SetFocus(cuit);
}

void frmDetalle::modificar()
{
    // Without a current row there is nothing to change and the state stays as it was. Otherwise
    // the entries already hold the row, loaded by muestroFila while browsing.
    if (grdDatos_->currentIndex().row() < 0) return;
    cambioEstado(Estado::Modificando);
    if (auto* cuit = findChild<QWidget*>(QStringLiteral("txtCUIT"))) FormKit::SetFocus(cuit);
}

void frmDetalle::eliminar()
{
    const int row = grdDatos_->currentIndex().row();
    if (row < 0) return;
    // Both identifiers are taken while the row is still in the model: the number for the delete,
    // the rowid for telling the grid which row went.
    const int nro = modelo_->record(row).value(tabla_.nro).toInt();
    const qint64 rowid = modelo_->rowId(row);
    if (!ctx_.notify().Confirm(DetailText::confirmoEliminacion, QStringLiteral("ATENCION !!!"))) return;
    bool removed = false;
    // contexto() carries a pointer to totales_, the same object whose row count goes to rowRemoved
    // below.
    guarded([&] { removed = eliminoFila(ctx_.appDb, tabla_, contexto(), nro); });
    if (removed) {
        modelo_->rowRemoved(rowid, totales_.filas);
        ubico(-1);
    } else {
        // Nothing was removed, so the list is read again instead of dropping a row from it.
        consulto(std::nullopt);
    }
    if (modelo_->rowCount() == 0) {
        FormKit::ClearControls(this, QStringLiteral("fmeDatos(0);") + panel_);
        alVaciar();
    }
}

void frmDetalle::cancelar()
{
    // The state has to leave Modificando first; otherwise muestroFila would return early and the
    // abandoned text would stay in the entries.
    cambioEstado(modelo_->rowCount() == 0 ? Estado::SinDatos : Estado::ConDatos);
    muestroFila();
}

void frmDetalle::aceptar()
{
    if (!FormKit::CheckRequired(this, stateNumber(), panel_, true, ctx_.notify())) return;
    // Stays empty when adding, which is how acepto tells a new row from a changed one.
    std::optional<int> nro;
    if (estado() == Estado::Modificando)
        nro = modelo_->record(grdDatos_->currentIndex().row()).value(tabla_.nro).toInt();
    const Aceptacion a = acepto(nro);
    // A refusal returns with the state unchanged, so the typed values stay for correction.
    if (a.refusal) {
        tellRefusal(*a.refusal);
        // A check that names a field no entry answers to.
        if (a.refusal->kind == MessageKind::Warning && a.refusal->field.isEmpty())
            ctx_.notify().ShowMessage(DetailText::parametroInterno);
        return;
    }
    // Set before ubico moves the current row: the signal that move raises reaches muestroFila,
    // which would ignore it while still in Modificando.
    setState(Estado::ConDatos);
    // Only this row changed: the grid places it without reading the others again.
    int row = -1;
    guarded([&] { row = modelo_->rowStored(rowidDe(ctx_.appDb, tabla_, ctx_.currentKey, a.nro), totales_.filas); });
    ubico(row);
}

void frmDetalle::importar()
{
    ctx_.launcher->open<ImportForm>({qint16(tipoDecla())});
    // Read again whatever the import form answered, and before consulto, which passes the row
    // count on to the model.
    guarded([&] { totales_ = totalesDetalle(ctx_.appDb, tabla_, ctx_.currentKey); });
    consulto(std::nullopt);
}

} // namespace kivar
