/*
 * Shows the register as a list beside the entries of the chosen taxpayer and lets the user add or
 * change one. The entries are built from taxpayerFields() and found again by column name, so
 * showing, reading and reporting a refusal share one naming. The list's rows and contribuyentes_
 * run in the same order, and a row number serves as index into both. The buttons pass a code to
 * accion(), which moves between Consulta, Alta and Modificacion. Accepting hands the entries to
 * the register, which does the checking, and reloads the list after a success.
 */
#include "agent/ui/frm_contribuyentes.h"

#include "shell/ui/shell_widgets.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kivar {

namespace {

// The entries of the taxpayer and of its address are enabled while adding
// or changing; the CUIT only while adding.
constexpr const char* kEntryTag = ";ENABLED=%1%2%;";
// The digits in the tags are the values of Estado: 1 is Alta and 2 is Modificacion. Renumbering
// the enum would mean changing every tag in this form.
constexpr const char* kCuitTag = ";ENABLED=1;";

// Changes the first letter only: "calle" gives "txtCalle" and "codPostal" gives "txtCodPostal".
// build() names the entries with it and aceptar() turns a refused column into an entry's name with
// it, so the two must keep to the same rule.
QString controlName(const QString& column)
{
    return QStringLiteral("txt") + column.left(1).toUpper() + column.mid(1);
}

bool isTaxpayerColumn(const QString& column)
{
    return column == QLatin1String("cuit") || column == QLatin1String("descrip") || column == QLatin1String("tipoPersona");
}

} // namespace

frmContribuyentes::frmContribuyentes(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    // The controls have to exist first: the calls below work on them, and cmdMant_ is filled here.
    build();
    initForm(Estado::Consulta);
    FormKit::SetButtonPictures(cmdMant_);
}

HostPlace frmContribuyentes::place() const { return {ctx_.installDir, ctx_.password}; }

void frmContribuyentes::build()
{
    setObjectName("frmContribuyentes");
    setWindowTitle(QStringLiteral("Contribuyentes"));
    setWindowIcon(programIcon());
    setModal(true);

    lstContribuyentes_ = new QTableWidget(0, 3, this);
    lstContribuyentes_->setObjectName("lstContribuyentes");
    // The list is enabled in Consulta only, so the chosen row cannot move while a taxpayer is
    // being added or changed.
    lstContribuyentes_->setProperty("tag", ";ENABLED=0;");
    lstContribuyentes_->setHorizontalHeaderLabels(
        {QStringLiteral("C.U.I.T."), QStringLiteral("Nombre o razón social"), QStringLiteral("Localidad")});
    lstContribuyentes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstContribuyentes_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstContribuyentes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstContribuyentes_->verticalHeader()->hide();
    lstContribuyentes_->horizontalHeader()->setStretchLastSection(true);
    lstContribuyentes_->setMinimumWidth(360);
    // The state is tested because showing a row overwrites the entries, and what the user has
    // typed would be lost.
    connect(lstContribuyentes_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (estado() == Estado::Consulta) mostrar(row);
    });

    auto* fmeContribuyente = new QGroupBox(QStringLiteral("Contribuyente"), this);
    fmeContribuyente->setObjectName("fmeContribuyente");
    auto* top = new QFormLayout(fmeContribuyente);
    txtCuit_ = new CuitField(fmeContribuyente);
    txtCuit_->setObjectName("txtCuit");
    txtCuit_->setProperty("tag", kCuitTag);
    txtCuit_->mensajeerr = QStringLiteral("C.U.I.T. inválido");
    auto* fmeDomicilio = new QGroupBox(QStringLiteral("Domicilio fiscal"), this);
    fmeDomicilio->setObjectName("fmeDomicilio");
    auto* address = new QFormLayout(fmeDomicilio);
    // The order of the list is the order on screen. The CUIT and tipoPersona get controls of their
    // own and leave the loop early; the rest share the code at the end.
    for (const TaxpayerField& f : taxpayerFields()) {
        const QString column = QString::fromUtf8(f.column);
        const QString label = QString::fromUtf8(f.label);
        if (column == QLatin1String("cuit")) {
            top->addRow(label, txtCuit_);
            continue;
        }
        if (column == QLatin1String("tipoPersona")) {
            cboTipoPersona_ = new QComboBox(fmeContribuyente);
            cboTipoPersona_->setObjectName("cboTipoPersona");
            cboTipoPersona_->setProperty("tag", kEntryTag);
            cboTipoPersona_->addItem(QStringLiteral("Persona física"), int(TipoPersona::Fisica));
            cboTipoPersona_->addItem(QStringLiteral("Persona jurídica"), int(TipoPersona::Juridica));
            top->addRow(label, cboTipoPersona_);
            continue;
        }
        auto* entry = new ValidatedField(isTaxpayerColumn(column) ? static_cast<QWidget*>(fmeContribuyente) : fmeDomicilio);
        entry->setObjectName(controlName(column));
        entry->setProperty("tag", kEntryTag);
        // A width of 0 means a number, and tipoPersona has been dealt with above, so codProv is
        // what remains for the other branch.
        if (f.width > 0) {
            entry->configure(1, QString(), 0, QVariant(), QVariant(), f.width);
            // As wide as what it holds, up to a long street name.
            entry->setMinimumWidth(entry->fontMetrics().averageCharWidth() * qMin(f.width + 2, 32));
        } else {
            entry->configure(2, QString(), 0, 0, 99, 2);  // codProv: two digits
            entry->setMaximumWidth(60);
        }
        if (column == QLatin1String("descrip")) {
            txtDescrip_ = entry;
            top->addRow(label, entry);
        } else {
            // Holds the address entries only, keyed by column. limpiar(), mostrar() and leer()
            // walk it, so a new address text in the table needs no change in them.
            campos_.insert(column, entry);
            address->addRow(label, entry);
        }
    }

    auto* buttons = new QHBoxLayout;
    // The order matters as well as the codes: cargarLista() reaches Modificar by its position, 1.
    // The ACC letter is what accion() receives.
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Agregar", "Registrar un contribuyente", ";ACC=A;ENABLED=0;VISIBLE=0;"},
                                           {"Modificar", "Modificar el contribuyente elegido", ";ACC=M;ENABLED=0;VISIBLE=0;"},
                                           {"Aceptar", nullptr, ";ACC=O;ENABLED=%1%2%;VISIBLE=%1%2%;"},
                                           {"Cancelar", nullptr, ";ACC=C;ENABLED=%1%2%;VISIBLE=%1%2%;"},
                                           {"Salir", "Salir", ";ACC=S;ENABLED=0;VISIBLE=0;"}},
                                          [this](QPushButton* b) { accion(FormKit::actionOf(b)); });

    auto* right = new QVBoxLayout;
    right->addWidget(fmeContribuyente);
    right->addWidget(fmeDomicilio);
    auto* columns = new QHBoxLayout;
    columns->addWidget(lstContribuyentes_, 1);
    columns->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(buttons);
}

bool frmContribuyentes::prepare(const Contract::Args& args)
{
    return guarded([&] {
        // Cleared first, so that an answer from an earlier opening is not returned again, even
        // when loading the list fails.
        result_ = {};
        cargarLista(args.cuit);
        setState(Estado::Consulta);
        centrarFormulario(this, 2, 2);
        // Comes last, when the list is loaded and a row chosen, so that Cancelar has a taxpayer to
        // go back to.
        if (args.nuevo) accion(QStringLiteral("A"));
    });
}

TaxpayerRegisterForm::Result frmContribuyentes::ejecutar(const Contract::Args& args)
{
    // The window is not opened when prepare() reports failure; the caller then gets an empty CUIT.
    // What exec() returns is not used, since the answer is in result_.
    if (prepare(args)) exec();
    return result_;
}

void frmContribuyentes::cargarLista(const QString& cuit)
{
    // Read before the table is touched: if it throws, the rows on screen still match the old list.
    contribuyentes_ = listarContribuyentes(place());
    // Filling the table and setting its current cell would otherwise call mostrar() by signal in
    // the middle of the work. It is called once below instead.
    const QSignalBlocker block(lstContribuyentes_);
    lstContribuyentes_->setRowCount(int(contribuyentes_.size()));
    // An empty list gives -1. Otherwise the first row is chosen unless `cuit` is found, so an
    // empty or unknown CUIT shows the first taxpayer.
    int selected = contribuyentes_.isEmpty() ? -1 : 0;
    for (int i = 0; i < contribuyentes_.size(); ++i) {
        const Taxpayer& t = contribuyentes_.at(i);
        lstContribuyentes_->setItem(i, 0, new QTableWidgetItem(t.cuit));
        lstContribuyentes_->setItem(i, 1, new QTableWidgetItem(t.descrip));
        lstContribuyentes_->setItem(i, 2, new QTableWidgetItem(t.domicilio.localidad));
        if (t.cuit == cuit) selected = i;
    }
    lstContribuyentes_->resizeColumnToContents(0);
    lstContribuyentes_->setCurrentCell(selected, 0);
    mostrar(selected);
    cmdMant_.at(1)->setEnabled(selected >= 0);
}

void frmContribuyentes::limpiar()
{
    txtCuit_->clear();
    txtDescrip_->clear();
    // Index 1 is Persona jurídica, the default of a new Taxpayer too. It depends on the order in
    // which build() adds the two items.
    cboTipoPersona_->setCurrentIndex(1);
    for (QLineEdit* e : std::as_const(campos_)) e->clear();
}

void frmContribuyentes::mostrar(int row)
{
    limpiar();
    // With no row chosen the entries stay blank, as limpiar() has just left them.
    if (row < 0 || row >= contribuyentes_.size()) return;
    const Taxpayer& t = contribuyentes_.at(row);
    txtCuit_->setValue(t.cuit);
    txtDescrip_->setText(t.descrip);
    // A stored tipoPersona other than 1 or 2 is not found and leaves the combo without a choice.
    // leer() then reads 0, which the register refuses until the user picks one.
    cboTipoPersona_->setCurrentIndex(cboTipoPersona_->findData(int(t.tipoPersona)));
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it) {
        // A null marks codProv, the one number among these entries. Without an address it stays
        // blank, so that the default 0 does not look like a stored province.
        if (const QString* text = textoCampo(t, it.key())) it.value()->setText(*text);
        else if (t.tieneDomicilio) it.value()->setText(QString::number(t.domicilio.codProv));
    }
}

Taxpayer frmContribuyentes::leer() const
{
    Taxpayer t;
    // The digits typed, separators aside: the register checks them.
    t.cuit = cuitDigits(txtCuit_->text());
    // When no digits come out, the typed text is passed on, and the refusal comes from the
    // register like any other.
    if (t.cuit.isEmpty()) t.cuit = txtCuit_->text().trimmed();
    t.descrip = txtDescrip_->text();
    t.tipoPersona = TipoPersona(cboTipoPersona_->currentData().toInt());
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it) {
        if (QString* text = textoCampo(t, it.key())) {
            *text = it.value()->text();
        } else {
            // codProv: an empty entry is out of its range, and refused so.
            const QVariant v = static_cast<ValidatedField*>(it.value())->value();
            // -1 lies outside 0 to 99, so a blank entry is refused and not stored as province 0.
            t.domicilio.codProv = v.isValid() ? int(v.toLongLong()) : -1;
        }
    }
    t.tieneDomicilio = true;
    return t;
}

void frmContribuyentes::accion(const QString& code)
{
    if (code == QLatin1String("A")) {
        limpiar();
        setState(Estado::Alta);
        txtCuit_->setFocus();
    } else if (code == QLatin1String("M")) {
        // Without a chosen row there is no taxpayer to change, as with an empty register.
        if (lstContribuyentes_->currentRow() < 0) return;
        setState(Estado::Modificacion);
        txtDescrip_->setFocus();
    } else if (code == QLatin1String("O")) {
        aceptar();
    } else if (code == QLatin1String("C")) {
        setState(Estado::Consulta);
        // Starting an addition clears the entries but leaves the list's current row alone, so this
        // brings back the taxpayer shown before and drops what was typed.
        mostrar(lstContribuyentes_->currentRow());
        lstContribuyentes_->setFocus();
    } else if (code == QLatin1String("S")) {
        done(QDialog::Rejected);
    }
}

void frmContribuyentes::aceptar()
{
    Taxpayer t = leer();
    guarded([&] {
        const bool alta = estado() == Estado::Alta;
        // Adding writes the stored form back into `t`. If either call throws, the lines below are
        // skipped, and the state and the entries stay as they are.
        const std::optional<Refusal> r = alta ? agregarContribuyente(place(), t) : modificarContribuyente(place(), t);
        if (r) {
            // The register names a column and the window needs the name of a control: "cuit"
            // becomes "txtCuit", while tipoPersona is a combo and has its own prefix. The return
            // below leaves the state unchanged, so the user can correct the entry and accept
            // again.
            Refusal shown = *r;
            if (shown.field == QLatin1String("tipoPersona")) shown.field = QStringLiteral("cboTipoPersona");
            else if (!shown.field.isEmpty()) shown.field = controlName(shown.field);
            tellRefusal(shown);
            return;
        }
        // Each success replaces the last one, so after several changes the caller gets the CUIT of
        // the latest.
        result_.cuit = t.cuit;
        setState(Estado::Consulta);
        // Reloaded from the database, since a new taxpayer takes its place in CUIT order, and
        // passing the CUIT keeps it chosen there.
        cargarLista(t.cuit);
        lstContribuyentes_->setFocus();
    });
}

} // namespace kivar
