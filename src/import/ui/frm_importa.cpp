// frmImporta's layout view: the record type, its field grid and the editing
// of the field positions.

#include "import/ui/frm_importa.h"

#include "shell/ui/shell_widgets.h"
#include "store/ui/form_kit_ui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace kivar {

namespace {
// Integer division drops the remainder: 8790 becomes 586 and 650 becomes 43, while anything under
// 15 becomes 0.
constexpr int twips(int t) { return t / 15; }
// The order is shared by the header labels, the widths and the texts that llenoGrilla puts in each
// row, so a column added or moved here must change in all of them. Desde and Hasta stay last
// because `col >= Desde` picks out the position columns.
enum Columna { Rubro, SubRubro, Concepto, TipoDeDato, Desde, Hasta };
constexpr int kDigitos = 6;  // the longest position a cell takes

// The keys teclaPosicion lets through in cells where it swallows the rest: those that move the
// current cell or the focus, and Esc, which is left to the form.
bool esTeclaDeMovimiento(int key)
{
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Tab:
    case Qt::Key_Backtab: case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}
} // namespace

// build() runs first because the button pictures are looked up by the object names it sets. The
// window flags ask for a title bar without a system menu or close button, so leaving goes through
// the form's own buttons.
frmImporta::frmImporta(RunContext& ctx, QWidget* parent)
    : FormBase(ctx, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    build();
    initForm(Estado::Seleccion);
    FormKit::SetButtonPictures(findChildren<QPushButton*>(QStringLiteral("cmdSalir"))
                               + findChildren<QPushButton*>(QStringLiteral("cmdAceptar"))
                               + findChildren<QPushButton*>(QStringLiteral("cmdCancelar")));
}

void frmImporta::build()
{
    setObjectName("frmImporta");
    setModal(true);
    setWindowTitle(QStringLiteral("Importación"));

    auto* fmeTipo = new QGroupBox(QStringLiteral("Tipo de registro"), this);
    fmeTipo->setObjectName("fmeTipo");
    fmeTipo->setProperty("tag", ";VISIBLE=%0%;");
    lblTipo_ = new QLabel(fmeTipo);
    lblTipo_->setObjectName("lblTipo");
    lblTipo_->setFrameShape(QFrame::Panel);
    lblTipo_->setFrameShadow(QFrame::Sunken);
    cboTipo_ = new QComboBox(fmeTipo);
    cboTipo_->setObjectName("cboTipo");
    cboTipo_->hide();
    auto* cmdConfigurar = new QPushButton(QStringLiteral("&Configurar tipo de registro"), fmeTipo);
    cmdConfigurar->setObjectName("cmdConfigurar");
    botonAuxiliar(cmdConfigurar, QStringLiteral("Configurar tipo de registro"));
    connect(cmdConfigurar, &QPushButton::clicked, this, [this] { configurar(); });
    auto* tipo = new QHBoxLayout(fmeTipo);
    tipo->addWidget(lblTipo_, 1);
    tipo->addWidget(cmdConfigurar);

    // Never shown by this code; prepare puts it back on its first entry at each opening.
    cboSeparador_ = new QComboBox(this);
    cboSeparador_->setObjectName("cboSeparador");
    cboSeparador_->addItems({QStringLiteral(", (coma)"), QStringLiteral(". (punto)")});
    cboSeparador_->hide();

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(fmeTipo);
    izquierda->addWidget(buildLayoutFrame(), 1);
    izquierda->addWidget(buildResultFrame(), 1);

    auto* botones = new QVBoxLayout;
    // One row per button: its object name, the tag that ties it to the form's states, and the
    // letter its click hands to accion().
    const struct {
        const char* nombre;
        const char* tag;
        const char* accion;
    } defs[] = {{"cmdAceptar", ";ACC=O;VISIBLE=%1%;", "O"},
                {"cmdCancelar", ";ACC=C;VISIBLE=%1%;", "C"},
                {"cmdSalir", ";ACC=S;VISIBLE=%0%2%3%;ENABLED=%0%1%3%;", "S"}};
    for (const auto& d : defs) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromUtf8(d.nombre));
        b->setProperty("tag", QString::fromUtf8(d.tag));
        // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could
        // then click whichever one the dialog picked.
        b->setAutoDefault(false);
        // The lambda takes its own copy of the code, since `d` and `defs` are gone by the time the
        // button is clicked.
        const QString code = QString::fromUtf8(d.accion);
        connect(b, &QPushButton::clicked, this, [this, code] { accion(code); });
        botones->addWidget(b);
        if (code == QLatin1String("S")) cmdSalir_ = b;
    }
    botones->addStretch(1);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda, 1);
    cuerpo->addLayout(botones);

    prgAvance_ = new QProgressBar(this);
    prgAvance_->setObjectName("prgAvance");
    prgAvance_->setProperty("tag", ";VISIBLE=%2%;");
    prgAvance_->setTextVisible(false);
    stbInfo_ = new QStatusBar(this);
    stbInfo_->setObjectName("stbInfo");
    stbInfo_->setSizeGripEnabled(false);
    pnlInfo_ = new QLabel(stbInfo_);
    pnlInfo_->setObjectName("pnlInfo");
    stbInfo_->addWidget(pnlInfo_, 1);

    auto* main = new QVBoxLayout(this);
    main->addLayout(cuerpo, 1);
    main->addWidget(prgAvance_);
    main->addWidget(stbInfo_);
    // 586 by 380 pixels: 8790 / 15 wide, and 4800 / 15 = 320 plus 60 high.
    setFixedSize(twips(8790), twips(4800) + 60);
}

QGroupBox* frmImporta::buildLayoutFrame()
{
    auto* fmeFormato = new QGroupBox(QStringLiteral("Formato del archivo de texto origen"), this);
    fmeFormato->setObjectName("fmeFormato");
    fmeFormato->setProperty("tag", ";VISIBLE=%0%1%;");
    grdFormato_ = new QTableWidget(0, 6, fmeFormato);
    grdFormato_->setObjectName("grdFormato");
    grdFormato_->setProperty("tag", ";ENABLED=%1%;");
    grdFormato_->setHorizontalHeaderLabels({QStringLiteral("Rubro"), QStringLiteral("SubRubro"),
                                            QStringLiteral("Concepto"), QStringLiteral("Tipo de dato"),
                                            QStringLiteral("Desde"), QStringLiteral("Hasta")});
    // The cells have no editor of their own. Typed text reaches them only through teclaPosicion,
    // which the event filter installed below calls for the grid's key presses.
    grdFormato_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFormato_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFormato_->verticalHeader()->hide();
    grdFormato_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdFormato_->setWordWrap(false);
    grdFormato_->horizontalHeader()->setFixedHeight(twips(300));
    grdFormato_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int anchos[] = {1, 1, 3600, 1600, 650, 650};
    // A width of 1 divides to 0, so the minimum of one pixel applies to the first two columns;
    // 3600 gives 240.
    for (int c = 0; c < 6; ++c) grdFormato_->setColumnWidth(c, std::max(1, twips(anchos[c])));
    // The grouping columns are kept but never seen.
    grdFormato_->setColumnHidden(Rubro, true);
    grdFormato_->setColumnHidden(SubRubro, true);
    grdFormato_->installEventFilter(this);

    auto* cmdArchivo = new QPushButton(
        QStringLiteral("&Seleccionar archivo de origen para la importación ........."), fmeFormato);
    cmdArchivo->setObjectName("cmdArchivo");
    cmdArchivo->setProperty("tag", ";VISIBLE=%0%;");
    cmdArchivo->setAutoDefault(false);
    connect(cmdArchivo, &QPushButton::clicked, this, [this] { seleccionarArchivo(); });

    auto* v = new QVBoxLayout(fmeFormato);
    v->addWidget(grdFormato_, 1);
    v->addWidget(cmdArchivo);
    return fmeFormato;
}

// Readies the form for one opening and returns what guarded() reports, which ejecutar uses to
// decide whether to show it. The previous result is cleared before anything can fail, so a failed
// opening never returns an old one.
bool frmImporta::prepare(const Contract::Args& args)
{
    args_ = args;
    result_ = {};
    return guarded([&] {
        // The record types; the calling form's decides which one is shown.
        tipos_ = leoTiposRegistro(ctx_.systemDb);
        cboTipo_->clear();
        for (const auto& t : tipos_)
            if (t.existe) cboTipo_->addItem(t.nombre);
        // The tens of tipoDecla select the record type: 23 gives type 2. A value below 10 gives 0,
        // which is no type and leaves the label empty, as does one past the end of the table.
        const int t = args.tipoDecla / 10;
        const bool existe = t > 0 && t < int(tipos_.size()) && tipos_[size_t(t)].existe;
        cboTipo_->setCurrentIndex(t - 1 < cboTipo_->count() ? t - 1 : -1);
        lblTipo_->setText(existe ? tipos_[size_t(t)].nombre : QString());

        const DeclarationKey& k = ctx_.currentKey;
        QString titulo = QStringLiteral("Importación  - (CUIT: ") + ctx_.agentCuit + QStringLiteral("  Año: ")
                         + QString::number(k.año) + QStringLiteral(" Período: ") + QString::number(k.periodo);
        titulo += k.secuencia == 0 ? QStringLiteral(" Tipo: Original)")
                                   : QStringLiteral(" Tipo: Rectificativa: ") + QString::number(k.secuencia) + ")";
        setWindowTitle(titulo);
        cboSeparador_->setCurrentIndex(0);
        llenoGrilla();
        setState(Estado::Seleccion);
    });
}

// The answer travels in result_, not in the dialog's return code. finCorrida sets `importo` after
// a successful run that imported something, and later runs in the same opening leave it set.
ImportForm::Result frmImporta::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return result_;
}

// Rebuilds the grid from the stored layout, dropping edits that were not saved. Row r of the grid
// is campos_[r]; teclaPosicion and aceptar index by that, so rows must not be sorted, added or
// removed elsewhere.
void frmImporta::llenoGrilla()
{
    llenando_ = true;
    // Every field of the record, ignored ones too, so that the grid shows
    // the whole length a line must have; the ignored ones are greyed and
    // their positions are not edited here.
    campos_ = leoCampos(ctx_.systemDb, args_.tipoDecla / 10);
    grdFormato_->setRowCount(int(campos_.size()));
    for (int r = 0; r < campos_.size(); ++r) {
        const CampoImportacion& c = campos_[r];
        // In the order of Columna. A position of 0 or less shows as an empty cell rather than as a
        // number.
        const QString textos[] = {c.rubro,
                                  c.subrubro,
                                  c.concepto,
                                  c.textoTipo(),
                                  c.desde > 0 ? QString::number(c.desde) : QString(),
                                  c.hasta > 0 ? QString::number(c.hasta) : QString()};
        for (int col = 0; col < 6; ++col) {
            auto* item = new QTableWidgetItem(textos[col]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (col >= Desde) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.noSeImporta) {
                item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
                item->setToolTip(QStringLiteral("No se importa"));
            }
            // The table takes ownership of the item and deletes the one it replaces.
            grdFormato_->setItem(r, col, item);
        }
    }
    llenando_ = false;
}

// Returns true when the key is used up here, so eventFilter stops it before the grid sees it;
// false lets it follow its normal course. Edits change only the cell's text: campos_ and the
// database keep the old positions until aceptar.
bool frmImporta::teclaPosicion(QKeyEvent* e)
{
    // The grid takes keys for its position cells only, and only digits and Backspace.
    if (llenando_ || grdFormato_->isHidden() || estado() != Estado::Configuracion) return false;
    // Enter goes on to the form, where it accepts the layout.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return false;
    QTableWidgetItem* item = grdFormato_->currentItem();
    // There is no current item when the record type has no fields.
    if (!item || (item->column() != Desde && item->column() != Hasta)) return false;
    // Cells of an ignored field can be walked through but not changed.
    if (campos_[item->row()].noSeImporta) return !esTeclaDeMovimiento(e->key());
    const QString texto = item->text().trimmed();
    if (e->key() == Qt::Key_Backspace) {
        // "125" becomes "12"; an empty cell stays empty.
        item->setText(texto.left(texto.size() - 1));
        return true;
    }
    const QString tecla = e->text();
    if (tecla.size() == 1 && tecla.at(0) >= QLatin1Char('0') && tecla.at(0) <= QLatin1Char('9')) {
        // New digits go at the end: "12" and then 5 gives "125". With six digits already there the
        // key is still used up, but the text does not change.
        if (texto.size() < kDigitos) item->setText(texto + tecla);
        return true;
    }
    // Moving between cells still works; anything else is ignored.
    return !esTeclaDeMovimiento(e->key());
}

void frmImporta::configurar()
{
    guarded([&] {
        llenoGrilla();
        // The state changes before the focus is given, because the grid's tag ties its enabling to
        // the state and a disabled widget does not take the focus.
        setState(Estado::Configuracion);
        grdFormato_->setFocus();
        grdFormato_->setCurrentCell(0, Desde);
    });
}

// Leaves the editing and reads the stored layout again, which discards what was typed. The state
// change stands outside guarded(), so it does not depend on that reading.
void frmImporta::cancelar()
{
    setState(Estado::Seleccion);
    guarded([&] { llenoGrilla(); });
}

// Collects the texts of the editable rows, checks them all, and only then stores them and goes
// back to the selection state. On a rejected position nothing is stored, the cell at fault becomes
// the current one, and editing goes on.
void frmImporta::aceptar()
{
    // The fields that are read: their positions are checked and stored.
    QList<FilaPosicion> filas;
    // The grid row of each entry in `filas`, needed because ignored fields are skipped: if row 1
    // is ignored, entry 1 is row 2, and a failure on entry 1 must select row 2.
    QList<int> filasGrilla;
    for (int r = 0; r < grdFormato_->rowCount(); ++r) {
        if (campos_[r].noSeImporta) continue;
        filas << FilaPosicion{grdFormato_->item(r, Concepto)->text(), grdFormato_->item(r, Desde)->text(),
                              grdFormato_->item(r, Hasta)->text()};
        filasGrilla << r;
    }
    if (const auto fallo = verificoPosiciones(filas)) {
        const int col = fallo->columna == ColumnaPosicion::Desde ? Desde : Hasta;
        grdFormato_->setCurrentCell(filasGrilla[fallo->fila], col);
        ctx_.notify().ShowWarning(fallo->mensaje, grdFormato_);
        return;
    }
    QList<QPair<int, int>> posiciones;
    // One pair for each field that is not ignored, in grid order. The pairs carry no field name,
    // so their order is all that links them to the fields.
    for (const auto& f : filas) posiciones << qMakePair(f.desde.trimmed().toInt(), f.hasta.trimmed().toInt());
    // A failure leaves the form in configuration mode with the edits.
    if (!guarded([&] { guardoPosiciones(ctx_.systemDb, args_.tipoDecla / 10, posiciones); })) return;
    setState(Estado::Seleccion);
    guarded([&] { llenoGrilla(); });
}

// Receives the letters given to the buttons in build(); any other code does nothing.
void frmImporta::accion(const QString& code)
{
    if (code == QLatin1String("O")) aceptar();
    else if (code == QLatin1String("C")) cancelar();
    else if (code == QLatin1String("S")) salir();
}

// What it does depends on the moment: nothing during a run, a return to the selection state from
// the results, and otherwise the closing of the dialog.
void frmImporta::salir()
{
    if (corriendo()) return;
    if (estado() == Estado::Resultados) {
        txtResultado_->clear();
        // The log goes with the result, so it can be saved only before leaving the results view.
        resultado_.reset();
        setState(Estado::Seleccion);
        return;
    }
    done(QDialog::Rejected);
}

} // namespace kivar
