/*
 * Runs the modal browser of one regime's declarations: a grid of rows, an entry frame for the
 * selected one and a tree of its parts. rs_ holds the rows, and its position is the current one.
 * consultoDDJJ refills rs_ and the grid; cambioEstado and muestroDDJJ then show the row, publish
 * it in ctx_ and rebuild the tree. prepare() has to come before exec(), since it sets the kind,
 * regime and order the query uses. The buttons meet in accion, which picks the action by its
 * letter.
 */
#include "declarations/ui/frm_lista_ddjj.h"
#include "declarations/ui/sequence_choice.h"
#include "shell/ui/month_entry.h"

#include "declarations/declaration_entry.h"
#include "declarations/declaration_list.h"
#include "declarations/declaration_tree.h"
#include "declarations/declaration_store.h"
#include "declarations/work_paper.h"
#include "presentation/presentation_forms.h"
#include "printing/printing_forms.h"
#include "presentation/ui/tree_pictures.h"
#include "shell/general.h"
#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kivar {


namespace {

constexpr int kKeyRole = kNodeKeyRole;

// Leaves a property unset when its text is empty. cboSecuencia_ is tagged without a field, and
// muestroDDJJ selects its item itself.
void tagged(QWidget* w, const char* name, const QString& tag, const QString& field = {})
{
    w->setObjectName(QString::fromUtf8(name));
    if (!tag.isEmpty()) w->setProperty("tag", tag);
    if (!field.isEmpty()) w->setProperty("dataField", field);
}

void setPicture(QTreeWidgetItem* node, const QString& name) { setNodePicture(node, name); }

// An empty combo that gets items must still show no selection.
void addItemsUnselected(QComboBox* combo, const QStringList& items)
{
    // Read before addItems, because Qt selects the first item by itself when a combo was empty.
    const bool wasEmpty = combo->count() == 0;
    combo->addItems(items);
    if (wasEmpty) combo->setCurrentIndex(-1);
}

} // namespace

frmListaDDJJ::frmListaDDJJ(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    // The widgets must exist before anything below touches them.
    build();
    initForm(Estado::Consulta);
    FormKit::SetButtonPictures(cmdMant_);
    // The indexes follow the order of `defs` in build(): 3 is "SprItem", 4 is "Acep" and 5 is
    // "Canc". A button inserted ahead of them shifts these numbers.
    cmdMant_[3]->setEnabled(false);
    cmdMant_[4]->hide();
    cmdMant_[5]->hide();
    addItemsUnselected(cboSemana_, {"0", "1", "2", "3", "4", "5"});
}

void frmListaDDJJ::build()
{
    setObjectName("frmListaDDJJ");
    setWindowTitle(QStringLiteral("Datos de la Declaración Jurada"));
    setModal(true);

    lblTipoReg_ = new QLabel(this);
    lblTipoReg_->setObjectName("lblTipoReg");
    lblTipoReg_->setStyleSheet("font-weight: bold; color: #000080;");
    lblRegDescrip_ = new QLabel(this);
    lblRegDescrip_->setObjectName("lblRegDescrip");
    lblRegDescrip_->setStyleSheet("color: white; background: #000080; border: 1px solid black; padding: 2px;");

    grdDatos_ = new QTableWidget(0, 5, this);
    tagged(grdDatos_, "grdDatos", ";ENABLED=6;");
    grdDatos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDatos_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDatos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDatos_->verticalHeader()->hide();
    grdDatos_->horizontalHeader()->setSectionsClickable(true);
    definoGrilla();
    // This signal also fires while consultoDDJJ refills the grid; seleccionFila ignores those
    // calls through filling_.
    connect(grdDatos_, &QTableWidget::currentCellChanged, this, [this](int row) { seleccionFila(row); });
    connect(grdDatos_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { headClick(s); });

    tvwDatos_ = new QTreeWidget(this);
    tagged(tvwDatos_, "tvwDatos", ";ENABLED=6;VISIBLE=6;");
    tvwDatos_->setHeaderHidden(true);
    // Lets eventFilter catch Enter on the tree, which then opens the node as a double click does.
    tvwDatos_->installEventFilter(this);
    connect(tvwDatos_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) { abroNodo(n); });
    connect(tvwDatos_, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* n) { setPicture(n, "abierta"); });
    connect(tvwDatos_, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* n) { setPicture(n, "cerrada"); });

    // The entry frame.
    fmeDatos_ = new QGroupBox(QStringLiteral("Declaración jurada seleccionada "), this);
    fmeDatos_->setObjectName("fmeDatos");
    fmeAux_ = new QFrame(fmeDatos_);
    tagged(fmeAux_, "fmeAux", ";ENABLED=8;");
    auto* grid = new QGridLayout(fmeAux_);

    txtAño_ = new YearField(fmeAux_);
    tagged(txtAño_, "txtAño", ";ENABLED=8;DEF= ;", "año");
    txtAño_->añomin = 1992;
    txtAño_->añomax = 2500;
    auto* lblAño = new QLabel(QStringLiteral("&Año"), fmeAux_);
    lblAño->setObjectName("lblAño");
    lblAño->setBuddy(txtAño_);
    // The year decides which fortnights are offered and whether the week frame applies, so both
    // are settled as soon as the field is left.
    connect(txtAño_, &YearField::lostFocus, this, [this] { controloAño(); });

    cboPeriodo_ = new QComboBox(fmeAux_);
    tagged(cboPeriodo_, "cboPeriodo", ";ENABLED=8;DEF=;", "periodo");
    configurarEntradaMes(cboPeriodo_);
    auto* lblMes = new QLabel(QStringLiteral("&Mes"), fmeAux_);
    lblMes->setObjectName("lblMes");
    lblMes->setBuddy(cboPeriodo_);

    cboQuincena_ = new QComboBox(fmeAux_);
    tagged(cboQuincena_, "cboQuincena", ";ENABLED=8;DEF=-1;", "quincena");
    lblQuincena_ = new QLabel(QStringLiteral("&Quincena"), fmeAux_);
    lblQuincena_->setObjectName("lblQuincena");
    lblQuincena_->setBuddy(cboQuincena_);

    cboSecuencia_ = new QComboBox(fmeAux_);
    tagged(cboSecuencia_, "cboSecuencia", ";ENABLED=8;DEF=-1;");
    auto* lblSecuencia = new QLabel(QStringLiteral("&Tipo"), fmeAux_);
    lblSecuencia->setObjectName("lblSecuencia");
    lblSecuencia->setBuddy(cboSecuencia_);
    connect(cboSecuencia_, &QComboBox::currentIndexChanged, this, [this] { cboSecuenciaClick(); });

    txtNroRec_ = new ValidatedField(fmeAux_);
    tagged(txtNroRec_, "txtNroRec", ";ENABLED=8;DEF=;", "secuencia");
    txtNroRec_->configure(2, QStringLiteral("###,###,###,##0"), 0, 10, 99, 2);
    lblInfoRec_ = new QLabel(QStringLiteral("Nº"), fmeAux_);
    lblInfoRec_->setObjectName("lblInfoRec");
    lblInfoRec_->setBuddy(txtNroRec_);
    txtNroRec_->hide();
    lblInfoRec_->hide();

    fmeSemana_ = new QGroupBox(QStringLiteral("Semana"), fmeAux_);
    fmeSemana_->setObjectName("fmeSemana");
    auto* sem = new QGridLayout(fmeSemana_);
    cboSemana_ = new QComboBox(fmeSemana_);
    tagged(cboSemana_, "cboSemana", ";ENABLED=8;DEF=-1;", "semana");
    fchDesde_ = new DateField(fmeSemana_);
    tagged(fchDesde_, "fchDesde", ";ENABLED=8;DEF=;REQ=NO;", "desde");
    fchDesde_->fechamin = QDate(1992, 1, 1);
    fchHasta_ = new DateField(fmeSemana_);
    tagged(fchHasta_, "fchHasta", ";ENABLED=8;DEF=;REQ=NO;", "hasta");
    fchHasta_->fechamin = QDate(1992, 1, 1);
    auto* lblDesde = new QLabel(QStringLiteral("Desde"), fmeSemana_);
    lblDesde->setObjectName("lblDesde");
    lblDesde->setBuddy(fchDesde_);
    auto* lblHasta = new QLabel(QStringLiteral("Hasta"), fmeSemana_);
    lblHasta->setObjectName("lblHasta");
    lblHasta->setBuddy(fchHasta_);
    sem->addWidget(cboSemana_, 0, 0, 1, 2);
    sem->addWidget(lblDesde, 1, 0);
    sem->addWidget(fchDesde_, 1, 1);
    sem->addWidget(lblHasta, 2, 0);
    sem->addWidget(fchHasta_, 2, 1);

    grid->addWidget(lblAño, 0, 0);
    grid->addWidget(txtAño_, 0, 1);
    grid->addWidget(lblMes, 1, 0);
    grid->addWidget(cboPeriodo_, 1, 1);
    grid->addWidget(lblQuincena_, 2, 0);
    grid->addWidget(cboQuincena_, 2, 1);
    grid->addWidget(lblSecuencia, 3, 0);
    grid->addWidget(cboSecuencia_, 3, 1);
    grid->addWidget(lblInfoRec_, 4, 0);
    grid->addWidget(txtNroRec_, 4, 1);
    grid->addWidget(fmeSemana_, 0, 2, 5, 1);
    auto* datos = new QVBoxLayout(fmeDatos_);
    datos->addWidget(fmeAux_);

    // The action buttons.
    auto* picMant = new QWidget(this);
    picMant->setObjectName("picMant");
    auto* buttons = new QHBoxLayout(picMant);
    // The letter after ACC= is the code accion() tests. A new button needs a letter of its own,
    // and that letter also in the `known` text and in a branch there.
    const QList<FormKit::ButtonDef> defs = {
        {"Agregar", nullptr, ";ACC=A;ENABLED=!4;VISIBLE=!4;"},
        {"Imp", "Imprimir el papel de trabajo", ";ACC=I;ENABLED=6;VISIBLE=6;"},
        {"Eliminar", nullptr, ";ACC=E;ENABLED=6;VISIBLE=6;"},
        {"SprItem", "Eliminar datos", ";ACC=T;ENABLED=6;VISIBLE=6;"},
        {"Acep", "Aceptar", ";ACC=O;ENABLED=8;VISIBLE=8;"},
        {"Canc", "Cancelar", ";ACC=C;ENABLED=8;VISIBLE=8;"},
        {"Salir", "Salir", ";ACC=S;ENABLED=!7;VISIBLE=!7;"},
        {"Copiar DDJJ", "Copiar declaración jurada", ";ACC=R;ENABLED=6;VISIBLE=6;"},
        {"Cambios", "Cambios desde la presentación", ";ACC=D;ENABLED=6;VISIBLE=6;"},
    };
    cmdMant_ = FormKit::CreateButtonArray(picMant, buttons, defs,
                                          [this](QPushButton* b) { accion(FormKit::actionOf(b)); });

    stbDDJJ_ = new QStatusBar(this);
    stbDDJJ_->setObjectName("stbDDJJ");
    stbDDJJ_->setSizeGripEnabled(false);

    auto* right = new QVBoxLayout;
    right->addWidget(fmeDatos_);
    right->addWidget(tvwDatos_, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grdDatos_, 1);
    middle->addLayout(right, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(lblTipoReg_);
    top->addWidget(lblRegDescrip_, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addWidget(picMant);
    main->addWidget(stbDDJJ_);
    resize(820, 420);
}

bool frmListaDDJJ::prepare(const Contract::Args& args)
{
    // Kept apart from `prepared` because consultoDDJJ guards its own query and reports a failure
    // by returning false, which the outer guard does not notice.
    bool read = false;
    const bool prepared = guarded([&] {
        kind_ = args.retPer;
        // Appends to the title that build() set, so prepare() is meant to run once for each form
        // object.
        setWindowTitle(windowTitle() + " C.U.I.T. " + ctx_.agentCuit);
        lblTipoReg_->setText(kind_ == QLatin1String("per") ? QStringLiteral("Agente de percepción")
                                                             : QStringLiteral("Agente de retención"));
        lblRegDescrip_->setText(args.descrip);
        lblRegDescrip_->setToolTip(args.descrip);
        setProperty("helpTopic", kind_ == QLatin1String("per") ? 29 : 25);
        nroReg_ = args.nroReg;
        fmeSemana_->hide();
        FormKit::FillList(ctx_.systemDb, QStringLiteral("select * from secuencias order by codigo"), cboSecuencia_,
                          "descrip", true, "codigo");
        ajustoQuincena(esQuincenal(ctx_.systemDb, nroReg_));
        // The sort state and the order are set before the query below, which reads orden_.
        sortState_ = 1;
        definoGrilla();
        orden_ = ordenInicial();
        setState(Estado::Consulta);
        // With an empty criterion the first row becomes the current one.
        read = consultoDDJJ({});
    });
    return prepared && read;
}

DeclarationBrowserForm::Result frmListaDDJJ::ejecutar(const Contract::Args& args)
{
    // The form is not shown when the setup or the first read failed.
    if (prepare(args)) exec();
    return {};
}

void frmListaDDJJ::definoGrilla()
{
    // Five columns in the order of `fields` in consultoDDJJ; the two lists must stay in step. Each
    // width gets 12 pixels more, so "Año" ends up 52 wide.
    struct Col { const char* caption; int width; Qt::Alignment align; };
    // Widths in pixels, before the room for the header.
    const Col cols[] = {{"Año", 40, Qt::AlignRight}, {"Período", 53, Qt::AlignRight},
                        {"Secuencia", 60, Qt::AlignRight}, {"Quincena", 56, Qt::AlignHCenter},
                        {"Generada", 56, Qt::AlignHCenter}};
    QStringList captions;
    for (const auto& c : cols) captions << QString::fromUtf8(c.caption);
    grdDatos_->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < 5; ++i) {
        grdDatos_->setColumnWidth(i, cols[i].width + 12);
        grdDatos_->setColumnHidden(i, false);
    }
    // The grid is never narrower than its columns.
    grdDatos_->setMinimumWidth(grdDatos_->horizontalHeader()->length() + 2 * grdDatos_->frameWidth()
                               + grdDatos_->verticalScrollBar()->sizeHint().width());
}

bool frmListaDDJJ::consultoDDJJ(const Record& criterio)
{
    // The kivar:: prefix is needed because the member of the same name hides the free function.
    const bool read =
        guarded([&] { rs_ = kivar::consultoDDJJ(ctx_.appDb, ctx_.agentCuit, nroReg_, esRetencion(kind_), orden_); });
    // After a failed query the list is emptied, so the grid does not go on showing rows of an
    // earlier read.
    if (!read) rs_ = Recordset();
    rs_.moveFirst();
    // Runs before the grid is filled, because the position found here is the row selected below.
    if (!criterio.isEmpty()) FormKit::Reposition(rs_, criterio);

    static const char* fields[] = {"año", "periodo", "secuencia", "formatoQuincena", "formatoGenero"};
    // Stays set until the current cell is placed. Otherwise the grid's signals could reach
    // muestroDDJJ while the rows are half filled; cambioEstado shows the row once at the end.
    filling_ = true;
    grdDatos_->clearContents();
    grdDatos_->setRowCount(rs_.recordCount());
    for (int row = 0; row < rs_.recordCount(); ++row)
        for (int col = 0; col < 5; ++col) {
            auto* item = new QTableWidgetItem(rs_.value(row, QString::fromUtf8(fields[col])).toString());
            item->setTextAlignment((col < 3 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
            grdDatos_->setItem(row, col, item);
        }
    if (!rs_.isEmpty()) grdDatos_->setCurrentCell(rs_.position(), 0);
    filling_ = false;
    // Sets the state from the rows alone, so reading the list again also ends an entry that was
    // being typed.
    cambioEstado(rs_.isEmpty() ? Estado::ListaVacia : Estado::ConDatos);
    return read;
}

void frmListaDDJJ::cambioEstado(Estado estado)
{
    // The state goes first, because muestroDDJJ tests it for Agregando. muestroDDJJ goes last, so
    // that what the row itself says about the fortnight wins over the regime's rule applied in
    // controloAño.
    setState(estado);
    controloAño();
    muestroDDJJ();
}

void frmListaDDJJ::llenoPeriodos()
{
    // Emptying and refilling the combo would otherwise send its change signals for values nobody
    // chose.
    const QSignalBlocker block(cboPeriodo_);
    cboPeriodo_->clear();
    for (int m = 12; m >= 1; --m) cboPeriodo_->addItem(QString::number(m), m);
    cboPeriodo_->setCurrentIndex(-1);
    cboPeriodo_->clearEditText();
}

void frmListaDDJJ::muestroDDJJ()
{
    // Without a current row, or while one is being added, the entry is blanked and the tree is
    // left empty.
    if (rs_.eof() || rs_.bof() || estado() == Estado::Agregando) {
        tvwDatos_->clear();
        llenoPeriodos();
        FormKit::ClearControls(this, QStringLiteral(";fmeAux;"));
        fmeSemana_->hide();
        cboSemana_->setCurrentIndex(-1);
        fchDesde_->setValue(QDate());
        fchHasta_->setValue(QDate());
        ajustoQuincena(esQuincenal(ctx_.systemDb, nroReg_));
        // Only an empty list clears the current declaration. While adding to a list with rows,
        // ctx_ keeps the last one shown.
        if (rs_.isEmpty()) ctx_.setCurrent(DeclarationKey{}, false);
        return;
    }
    const Record row = rs_.record();
    llenoPeriodos();
    const int secuencia = row.value("secuencia").toInt();
    // Sequences from 10 to 99 share the last item of the combo, so 12 selects that item, while 3
    // is looked up by its code.
    cboSecuencia_->setCurrentIndex(secuencia > 9 ? cboSecuencia_->count() - 1
                                                 : FormKit::FindItem(secuencia, cboSecuencia_, true));
    // Loaded after the combo is set, because a change there runs cboSecuenciaClick, which works on
    // txtNroRec_ too; this puts the row's own number in the field.
    FormKit::LoadControls(this, QString(), row, QStringLiteral("fmeAux"));

    const DeclarationKey key = DeclarationKey::fromRecord(row);
    // Must come before the lines below: the test on currentPercibido and the tree built by
    // llenoArbol both read the declaration from ctx_.
    ctx_.setCurrent(key, row.value("percibido").toBool());

    const QString quincena = QString::number(key.quincena);
    const bool semanal = esPeriodoSemanal(key.año);
    if (!ctx_.currentPercibido && !semanal) {
        ajustoQuincena(false);
    } else {
        // The items offered depend on the year loaded above, so the fortnight is selected only
        // after this call. A fortnight that is not offered gives index -1, no selection.
        ajustoQuincena(true);
        cboQuincena_->setCurrentIndex(cboQuincena_->findText(quincena));
    }
    if (semanal) {
        FormKit::LoadControls(this, QString(), row, QStringLiteral("fmeSemana"));
        // A null week reads as 0 and so selects "0".
        cboSemana_->setCurrentIndex(cboSemana_->findText(QString::number(row.value("semana").toInt())));
        cboQuincena_->setCurrentIndex(cboQuincena_->findText(quincena));
    }
    fmeSemana_->setVisible(semanal);
    llenoArbol();
}

void frmListaDDJJ::ajustoQuincena(bool show)
{
    if (!show) {
        cboQuincena_->hide();
        lblQuincena_->hide();
        return;
    }
    // With no valid year, an empty combo gets the choices of the first year without weeks, and one
    // that already has items is left alone.
    const std::optional<int> año = txtAño_->value();
    if (año) ofrezcoQuincenas(*año, true);
    else if (cboQuincena_->count() == 0) ofrezcoQuincenas(primerAñoSinSemanas, true);
    cboQuincena_->show();
    lblQuincena_->show();
}

void frmListaDDJJ::controloAño()
{
    const std::optional<int> año = txtAño_->value();
    // An empty or unreadable year leaves the controls as they are.
    if (!año) return;
    // The selection is not kept: when the new year changes the choices, the user has to pick the
    // fortnight again.
    ofrezcoQuincenas(*año, false);
    if (!esPeriodoSemanal(*año)) {
        fmeSemana_->hide();
        const bool quincenal = esQuincenal(ctx_.systemDb, nroReg_);
        cboQuincena_->setVisible(quincenal);
        lblQuincena_->setVisible(quincenal);
    } else {
        fmeSemana_->show();
        cboQuincena_->show();
        lblQuincena_->show();
    }
}

void frmListaDDJJ::ofrezcoQuincenas(int año, bool keepSelection)
{
    // Asks for the fortnightly choices whatever the regime is; whether the combo is seen is
    // decided by the callers.
    const QStringList offered = quincenasOfrecidas(año, true);
    QStringList shown;
    for (int i = 0; i < cboQuincena_->count(); ++i) shown << cboQuincena_->itemText(i);
    // With the same choices nothing is touched, so the selection survives even when keepSelection
    // is false.
    if (shown == offered) return;
    const QString selected = keepSelection && cboQuincena_->currentIndex() >= 0 ? cboQuincena_->currentText() : QString();
    cboQuincena_->clear();
    addItemsUnselected(cboQuincena_, offered);
    // Going from 1998 to 2005 with the selection kept, "1" is found again, while "0" is no longer
    // offered and ends as -1.
    cboQuincena_->setCurrentIndex(selected.isEmpty() ? -1 : cboQuincena_->findText(selected));
}

void frmListaDDJJ::cboSecuenciaClick() { aplicarSecuencia(cboSecuencia_, txtNroRec_, lblInfoRec_); }

bool frmListaDDJJ::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == tvwDatos_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            abroNodo(tvwDatos_->currentItem());
            // The key is consumed here, so the dialog does not also take Enter as a press of its
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmListaDDJJ::seleccionFila(int row)
{
    // The last test skips a move within the current row, where only the column changes, and so
    // avoids rebuilding the tree.
    if (filling_ || row < 0 || row >= rs_.recordCount() || row == rs_.position()) return;
    rs_.setPosition(row);
    muestroDDJJ();  // the selected row becomes the current declaration
}

void frmListaDDJJ::headClick(int section)
{
    // Sections count from 0 and the sort columns from 1: a click on "Período" is section 1, column
    // 2. Column 4 gives no order, so the list is read again in the one it had.
    FormKit::SortColumn(section + 1, sortState_);
    if (const auto orden = ordenPorColumna(section + 1, sortState_)) orden_ = *orden;
    consultoDDJJ(criterioActual());
}

// Identifies the current row by its key columns, not by its number, so it can be found again after
// a sort or a new read.
Record frmListaDDJJ::criterioActual() const { return FormKit::PositionKey(rs_, columnasPosicion()); }

void frmListaDDJJ::activar() { consultoDDJJ(criterioActual()); }

void frmListaDDJJ::llenoArbol()
{
    // isHidden() tells whether the tree itself was hidden. isVisible() would also be false while
    // the form is not yet on screen, and the tree would then stay hidden at the end.
    const bool wasHidden = tvwDatos_->isHidden();
    tvwDatos_->hide();
    tvwDatos_->clear();
    if (!rs_.eof() && !rs_.bof()) {
        // Refers to the declaration muestroDDJJ has just published, so the tree is built only
        // after setCurrent.
        const DeclarationKey& d = ctx_.currentKey;
        const NodoArbol raiz = raizArbol();
        auto* root = new QTreeWidgetItem(tvwDatos_, {raiz.text});
        root->setData(0, kKeyRole, raiz.key);
        setPicture(root, "cerrada");
        for (const auto& n : nodosDDJJ(d.año, d.retencion, d.quincena)) {
            auto* child = new QTreeWidgetItem(root, {n.text});
            child->setData(0, kKeyRole, n.key);
            imagenNodo(child);
        }
        // Done once the children are in; the expanded signal then changes the root's picture from
        // "cerrada" to "abierta".
        root->setExpanded(true);
        tvwDatos_->setCurrentItem(root);
    }
    tvwDatos_->setHidden(wasHidden);
}

void frmListaDDJJ::imagenNodo(QTreeWidgetItem* node)
{
    if (!node) return;
    try {
        const QString picture = kivar::imagenNodo(ctx_.appDb, node->data(0, kKeyRole).toString(), ctx_.currentKey);
        // An empty name means the key has no table, as with the root, which keeps its folder
        // picture.
        if (!picture.isEmpty()) setPicture(node, picture);
    } catch (const Error& e) {
        tellOnce(e);  // the node keeps its picture
    }
}

void frmListaDDJJ::accion(const QString& code)
{
    // Leaving is handled first, so the state is not applied again to a form that is closing.
    if (code == QLatin1String("S")) {
        reject();
        return;
    }
    static const QString known = QStringLiteral("AOCETRID");
    // The length is tested as well because contains() would also accept an empty code or a run
    // such as "AO".
    if (code.size() != 1 || !known.contains(code)) return;
    guarded([&] {
        if (code == QLatin1String("A")) agregar();
        else if (code == QLatin1String("O")) aceptar();
        else if (code == QLatin1String("C")) cancelar();
        else if (code == QLatin1String("E")) eliminar();
        else if (code == QLatin1String("T")) eliminarRama();
        else if (code == QLatin1String("R")) copiar();
        else if (code == QLatin1String("I")) imprimir();
        else if (code == QLatin1String("D")) cambios();
    });
    // The remembered state again; the entry keeps what the user typed.
    setState(estado());
}

void frmListaDDJJ::agregar()
{
    // Blanks the entry and enables its fields, which has to happen before the year can take the
    // focus.
    cambioEstado(Estado::Agregando);
    FormKit::SetFocus(txtAño_);
}

void frmListaDDJJ::aceptar()
{
    Notifier& n = ctx_.notify();
    if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeAux"), true, n)) return;
    // The week frame is checked only when it is shown, since its fields mean nothing from 2000 on.
    if (!fmeSemana_->isHidden() && !FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeSemana"), true, n))
        return;

    NewDeclaration d;
    d.cuit = ctx_.agentCuit;
    d.nroReg = nroReg_;
    d.retencion = esRetencion(kind_);
    d.año = txtAño_->text();
    d.mes = cboPeriodo_->currentText();
    // Read from txtNroRec_ even when that field is hidden, so choosing a type has to leave its
    // code there. Dots are removed to keep plain digits.
    d.secuencia = txtNroRec_->text().remove(QLatin1Char('.'));
    // A hidden combo may still hold a selection, so its text is taken only when it is shown;
    // otherwise the fortnight stays empty, meaning none.
    if (!cboQuincena_->isHidden() && cboQuincena_->currentIndex() >= 0) d.quincena = cboQuincena_->currentText();
    if (!fmeSemana_->isHidden()) {
        if (cboSemana_->currentIndex() >= 0) d.semana = cboSemana_->currentText();
        d.desde = fchDesde_->value();
        d.hasta = fchHasta_->value();
    }
    const AddResult r = agregoDDJJ(ctx_.appDb, d);
    // The form stays in Agregando with what was typed, so the user can correct it and accept
    // again.
    if (r.refusal) {
        tellRefusal(*r.refusal);
        return;
    }
    cambioEstado(Estado::Consulta);
    // The criterion moves the list to the row just added.
    consultoDDJJ(r.criterion);
}

void frmListaDDJJ::cancelar()
{
    // No new query is needed: rs_ kept its rows and position during the entry, so the declaration
    // shown before comes back.
    setState(rs_.isEmpty() ? Estado::ListaVacia : Estado::ConDatos);
    muestroDDJJ();
}

void frmListaDDJJ::eliminar()
{
    if (rs_.eof() || rs_.bof()) return;
    if (!ctx_.notify().Confirm(DeclarationText::confirmoEliminar, QStringLiteral("ATENCION !!!"))) return;
    DeclarationKey key = DeclarationKey::fromRecord(rs_.record());
    key.nroReg = nroReg_;
    // The list is read again only when the delete went through. The criterion is empty because the
    // old row is gone, so the first one becomes current.
    if (guarded([&] { eliminarDDJJ(ctx_.appDb, key); })) consultoDDJJ({});
}

void frmListaDDJJ::eliminarRama()
{
    QTreeWidgetItem* node = tvwDatos_->currentItem();
    if (!node) return;
    if (!ctx_.notify().Confirm(DeclarationText::confirmoEliminarRama, QStringLiteral("ATENCION !!!"))) return;
    QStringList leaves;
    // On the root the leaves are its children; on a leaf it is the node alone.
    if (node->childCount() > 0)
        for (int i = 0; i < node->childCount(); ++i) leaves << node->child(i)->data(0, kKeyRole).toString();
    else
        leaves << node->data(0, kKeyRole).toString();
    // After a failure the tree is rebuilt from the store, so its pictures show what is really
    // there.
    if (!guarded([&] { eliminoRama(ctx_.appDb, ctx_.currentKey, leaves); })) {
        llenoArbol();
        return;
    }
    // The nodes stay after a delete; only their pictures are read again, turning to "vacio" where
    // no rows are left.
    imagenNodo(node);
    for (int i = 0; i < node->childCount(); ++i) imagenNodo(node->child(i));
}

void frmListaDDJJ::copiar()
{
    // Only a title is passed; the origin is the current declaration that muestroDDJJ published in
    // ctx_.
    const CopyDeclarationForm::Result result =
        ctx_.launcher->open<CopyDeclarationForm>({QStringLiteral("Copia de declaración jurada")});
    // Without a copy the list is read again on the same row; after one it moves to the new
    // declaration.
    if (!result.copiaExitosa) {
        activar();
        return;
    }
    consultoDDJJ(result.sentenciaPos);
}

void frmListaDDJJ::cambios()
{
    const FiledDiffForm::Result result = ctx_.launcher->open<FiledDiffForm>({ctx_.currentKey});
    // This form can end in a copy too, and its result is treated as in copiar().
    if (!result.copiaExitosa) {
        activar();
        return;
    }
    consultoDDJJ(result.sentenciaPos);
}

void frmListaDDJJ::imprimir()
{
    // The work paper shows the week as the browser's week controls show it.
    guarded([&] {
        ctx_.launcher->open<PrintForm>(workPaperRequest(
            ctx_, ctx_.currentKey, {cboSemana_->currentText(), fchDesde_->text(), fchHasta_->text()}));
    });
    // The guard above takes the error, so the list is read again whether or not the report could
    // be printed.
    activar();
}

void frmListaDDJJ::abroNodo(QTreeWidgetItem* node)
{
    // A node with children only opens and closes, which the tree does by itself.
    if (!node || node->childCount() > 0) return;
    // Key and text are copied now because activar() clears the tree and with it deletes `node`.
    const QString key = node->data(0, kKeyRole).toString();
    const QString text = node->text(0);
    AperturaNodo a;
    if (!guarded([&] { a = kivar::abroNodo(ctx_.appDb, key, text, ctx_.currentKey); })) return;
    if (a.refusal) {
        tellRefusal(*a.refusal);
        return;
    }
    // No refusal and no form name means the node has nothing to open.
    if (a.form.isEmpty()) return;
    ctx_.launcher->openAny(a.form, a.args);
    activar();  // back from the form: the list and the tree are read again (node is gone)
    // The new node is looked for by its text and then confirmed by its key, as two nodes could
    // share a text.
    const auto found = tvwDatos_->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* n : found)
        if (n->data(0, kKeyRole).toString() == key) imagenNodo(n);
}

} // namespace kivar
