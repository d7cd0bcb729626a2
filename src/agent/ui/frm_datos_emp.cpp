/*
 * Lets the user view and edit an agent's registered regimes, ticked in two lists, and the details
 * of the person who signs. The constructor builds the controls; prepare then fills the document
 * types and both lists before cargarDatos ticks the registered regimes and loads the signer, since
 * a tick needs an item to land on. Accepting gathers ticks and signer, hands them to
 * guardarDatosAgente and reloads, while cancelling just reloads. Two flags run through all of
 * this: loading_ marks changes made by code, and cambioRegs_ records that the user has altered a
 * tick since the last load or save.
 */
#include "agent/ui/frm_datos_emp.h"

#include "agent/agent_data.h"
#include "agent/document_type.h"
#include "agent/ui/aplicar_tipo_doc.h"
#include "presentation/presentation_forms.h"
#include "presentation/regime_chooser.h"
#include "shell/ui/shell_widgets.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kivar {

namespace {
// The tab index is added to this number, so the retention, perception and signer pages give 21, 22
// and 23. Reordering the tabs moves their help contexts too.
constexpr int kHelpContextFirstPage = 21;
const QString kDatosEmp = QStringLiteral("datosEmp");
const QString kNroDoc = QStringLiteral("nroDoc");

// The document number as text: a number entry gives a number, but the
// stored field is text and keeps the digits as typed (leading zeros too).
QVariant documentText(const QVariant& value, const QString& typed)
{
    // An empty value goes back untouched, so that it does not turn into an empty text.
    if (!value.isValid() || value.isNull()) return value;
    if (value.userType() == QMetaType::LongLong || value.userType() == QMetaType::Int) {
        const QString digits = typed.trimmed();
        // Starting from "not empty" keeps an empty entry from counting as all digits. Typed "
        // 00123 " with the value 123 gives "00123"; typed "1.234" with the value 1234 holds a
        // point, so the result is the number's own text, "1234".
        bool allDigits = !digits.isEmpty();
        for (QChar c : digits) allDigits = allDigits && c.isDigit();
        return allDigits ? digits : value.toString();
    }
    return value.toString();
}
} // namespace

frmDatosEmp::frmDatosEmp(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    setObjectName(QStringLiteral("frmDatosEmp"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // This fills cmdMant_, so it has to run before SetButtonPictures.
    buildControls();
    initForm(Estado::Consulta);
    FormKit::SetButtonPictures(cmdMant_);
}

void frmDatosEmp::buildControls()
{
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 1);

    ssDatos_ = new QTabWidget(this);
    ssDatos_->setObjectName(QStringLiteral("ssDatos"));
    left->addWidget(ssDatos_, 1);

    // Builds one regime list. The list has no parent yet; addTab gives it to the tab widget, which
    // then owns it.
    const auto makeList = [this](const QString& name) {
        auto* list = new QListWidget;
        list->setObjectName(name);
        list->setProperty("tag", QStringLiteral("Enabled=%1%"));
        list->setProperty("checkable", true);
        connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
            // Qt sends itemChanged for ticks set by code as well, so only those made while
            // loading_ is down count as the user's.
            if (!loading_) cambioRegs_ = true;
        });
        // Shows the whole text of the clicked item as a tooltip, for descriptions wider than the
        // list.
        connect(list, &QListWidget::itemClicked, list, [list](QListWidgetItem* item) { list->setToolTip(item->text()); });
        return list;
    };
    lstAgRet_ = makeList(QStringLiteral("lstAgRet"));
    lstAgPer_ = makeList(QStringLiteral("lstAgPer"));
    ssDatos_->addTab(lstAgRet_, QStringLiteral("Agentes de &retención"));
    ssDatos_->addTab(lstAgPer_, QStringLiteral("Agentes de &percepción"));

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    fmeDatFir_ = new QFrame(page);
    fmeDatFir_->setObjectName(QStringLiteral("fmeDatFir"));
    fmeDatFir_->setProperty("tag", QStringLiteral(";TAB=1;ENABLED=1;"));
    pageLayout->addWidget(fmeDatFir_);
    pageLayout->addStretch(1);
    ssDatos_->addTab(page, QStringLiteral("Datos del &firmante"));
    connect(ssDatos_, &QTabWidget::currentChanged, this,
            [this](int index) { setProperty("helpContextId", kHelpContextFirstPage + index); });

    auto* grid = new QGridLayout(fmeDatFir_);
    // Gives back the label because the number's row needs it later: aplicarTipoDoc receives it
    // together with the two number entries.
    const auto addRow = [this, grid](int row, const QString& caption, QWidget* entry) {
        auto* label = new QLabel(caption, fmeDatFir_);
        label->setBuddy(entry);
        grid->addWidget(label, row, 0);
        grid->addWidget(entry, row, 1);
        return label;
    };
    // Each entry as wide as its stored field.
    const auto makeEntry = [this](const QString& name, const QString& field) {
        const int length = anchoCampoFirmante(field);
        auto* e = new ValidatedField(fmeDatFir_);
        e->setObjectName(name);
        e->setProperty("tag", QStringLiteral(";DEF=;DTA=datosEmp;"));
        e->setProperty("dataField", field);
        e->tipodatos = 1;
        e->maxlength = length;
        e->setMaxLength(length);
        return e;
    };
    txtNombre_ = makeEntry(QStringLiteral("txtNombre"), QStringLiteral("nomApe"));
    txtCaracter_ = makeEntry(QStringLiteral("txtCaracter"), QStringLiteral("caracterDe"));
    cboTipoDoc_ = new QComboBox(fmeDatFir_);
    cboTipoDoc_->setObjectName(QStringLiteral("cboTipoDoc"));
    cboTipoDoc_->setProperty("tag", QStringLiteral(";DEF=-1;DTA=datosEmp;"));
    cboTipoDoc_->setProperty("dataField", QStringLiteral("tipoDoc"));
    txtNroDoc_ = makeEntry(QStringLiteral("txtNroDoc"), kNroDoc);
    txtDocCUIT_ = new CuitField(fmeDatFir_);
    txtDocCUIT_->setObjectName(QStringLiteral("txtDocCUIT"));
    txtDocCUIT_->setProperty("tag", QStringLiteral(";DEF=;DTA=datosEmp;"));
    // Both number entries name the same field, being two ways of typing one stored value.
    // aplicarTipoDoc settles which of them serves the chosen document type.
    txtDocCUIT_->setProperty("dataField", kNroDoc);
    txtDocCUIT_->mensajeerr = AgentText::badDocument;

    addRow(0, QStringLiteral("Nombre y Ape&llido"), txtNombre_);
    addRow(1, QStringLiteral("&En carácter de"), txtCaracter_);
    addRow(2, QStringLiteral("Tipo de document&o"), cboTipoDoc_);
    lblNroDoc_ = addRow(3, QStringLiteral("&Número de documento"), txtNroDoc_);
    lblNroDoc_->setObjectName(QStringLiteral("lblNroDoc"));
    grid->addWidget(txtDocCUIT_, 3, 1);  // the same place as the plain entry
    grid->setRowStretch(4, 1);
    // The index also changes when cargarDatos sets the stored type. That path calls aplicarTipoDoc
    // itself, so the signal is ignored while loading.
    connect(cboTipoDoc_, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) tipoDocChanged();
    });

    fmeImportante_ = new QGroupBox(QStringLiteral("Importante"), this);
    fmeImportante_->setObjectName(QStringLiteral("fmeImportante"));
    lblImportante_ = new QLabel(fmeImportante_);
    lblImportante_->setObjectName(QStringLiteral("lblImportante"));
    lblImportante_->setWordWrap(true);
    (new QVBoxLayout(fmeImportante_))->addWidget(lblImportante_);
    left->addWidget(fmeImportante_);

    fmeDatos_ = new QGroupBox(QStringLiteral("Datos"), this);
    fmeDatos_->setObjectName(QStringLiteral("fmeDatos"));
    cmdDeposito_ = new QPushButton(QStringLiteral("&Liquidaciones"), fmeDatos_);
    cmdDeposito_->setObjectName(QStringLiteral("cmdDeposito"));
    cmdDeposito_->setProperty("tag", QStringLiteral(";ACC=D;ENABLED=0;"));
    // Push buttons in a dialog are auto-default, so without this Enter could press the button and
    // lead away from the form.
    cmdDeposito_->setAutoDefault(false);
    (new QHBoxLayout(fmeDatos_))->addWidget(cmdDeposito_);
    left->addWidget(fmeDatos_);
    connect(cmdDeposito_, &QPushButton::clicked, this, &frmDatosEmp::cmdDepositoClick);

    auto* buttons = new QVBoxLayout;
    root->addLayout(buttons);
    // The ACC letter is what cmdMantClick reads back from the button. A button with a new letter
    // does nothing until a branch for it is added there.
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Modificar", nullptr, ";ACC=M;ENABLED=0;VISIBLE=0;"},
                                           {"Aceptar", nullptr, ";ACC=O;ENABLED=1;VISIBLE=1;"},
                                           {"Cancelar", nullptr, ";ACC=C;ENABLED=1;VISIBLE=1;"}},
                                          [this](QPushButton* b) { cmdMantClick(b); });
    buttons->addStretch(1);
    resize(594, 320);
}

bool frmDatosEmp::prepare(const Contract::Args&)
{
    // Kept apart from the outcome of guarded, because cargarDatos handles its own errors: the
    // early return below ends the block normally, and only this flag tells that the load failed.
    bool loaded = false;
    const bool prepared = guarded([&] {
        ssDatos_->setCurrentIndex(0);
        setProperty("helpContextId", kHelpContextFirstPage);  // no page change signal when already on page 0
        setWindowTitle(AgentText::caption + QStringLiteral(" C.U.I.T. ") + ctx_.agentCuit);
        setWindowIcon(programIcon());
        centrarFormulario(this, 2, 3);
        {
            // loading_ is not raised yet, so the blocker is what keeps the filling of the combo
            // from calling tipoDocChanged.
            const QSignalBlocker block(cboTipoDoc_);
            FormKit::FillList(ctx_.systemDb, tipoDocumentoListSql(), cboTipoDoc_, QStringLiteral("descrip"), true,
                              QStringLiteral("idTipoDoc"));
        }
        // Items change while the lists fill, and those changes must not mark the regimes as
        // edited.
        loading_ = true;
        FormKit::FillList(ctx_.appDb, regimeListSql(true), lstAgRet_, QStringLiteral("descrip"), true,
                          QStringLiteral("idReg"));
        FormKit::FillList(ctx_.appDb, regimeListSql(false), lstAgPer_, QStringLiteral("descrip"), true,
                          QStringLiteral("idReg"));
        loading_ = false;
        aplicarTipoDoc(ctx_.systemDb, cboTipoDoc_, txtNroDoc_, txtDocCUIT_, lblNroDoc_, kNroDoc);
        loaded = cargarDatos();
        if (!loaded) return;
        setState(Estado::Consulta);
        cambioRegs_ = false;
    });
    // An error during the fill skips the reset above. Left raised, the flag would make the form
    // ignore the user's ticks and document type.
    loading_ = false;
    return prepared && loaded;
}

AgentDataForm::Result frmDatosEmp::ejecutar(const Contract::Args& args)
{
    // The result is empty because the form saves its own data; a failed load never reaches the
    // modal loop.
    if (prepare(args)) exec();
    return {};
}

bool frmDatosEmp::cargarDatos()
{
    const bool loaded = guarded([&] {
        loading_ = true;
        const std::optional<Record> signer = cargarFirmante(ctx_.appDb, ctx_.agentCuit);
        // Without a stored signer the note takes the place of the "Datos" box. That box holds the
        // "Liquidaciones" button, so the chooser cannot be reached from here until a load finds a
        // signer.
        if (!signer) {
            FormKit::ClearControls(this, QStringLiteral(";fmeDatFir;"));
            // Clearing has changed the type without its signal being heard, so the number entries
            // are matched to it by hand.
            aplicarTipoDoc(ctx_.systemDb, cboTipoDoc_, txtNroDoc_, txtDocCUIT_, lblNroDoc_, kNroDoc);
            lblImportante_->setText(AgentText::signerNote);
            fmeImportante_->setVisible(true);
            fmeDatos_->setVisible(false);
        } else {
            // The type first, so that the number goes into the entry it selects.
            FormKit::setControlValue(cboTipoDoc_, signer->value(QStringLiteral("tipoDoc")));
            aplicarTipoDoc(ctx_.systemDb, cboTipoDoc_, txtNroDoc_, txtDocCUIT_, lblNroDoc_, kNroDoc);
            FormKit::LoadControls(this, kDatosEmp, *signer);
            lblImportante_->clear();
            fmeImportante_->setVisible(false);
            fmeDatos_->setVisible(true);
        }
        // The ticks are read whether or not there is a signer.
        checkRegistered(lstAgPer_, false);
        checkRegistered(lstAgRet_, true);
        // The ticks now equal what is stored, so nothing is pending.
        cambioRegs_ = false;
    });
    loading_ = false;
    return loaded;
}

// Call it with loading_ raised, or each tick set here would count as an edit by the user.
void frmDatosEmp::checkRegistered(QListWidget* list, bool retention)
{
    // Ticks left from an earlier load or a cancelled edit go first, as the loop below only adds.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
    for (int id : registeredRegimes(ctx_.appDb, ctx_.agentCuit, retention)) {
        const int index = FormKit::FindItem(id, list, true);
        // Saving collects ids from the list items alone, so a registered regime without an item
        // would drop out of the next save unnoticed. The error stops the load instead.
        if (index < 0)
            throw Error(DbErrorNumber::General,
                        QStringLiteral("El régimen %1 registrado no figura en la lista de regímenes.").arg(id));
        list->item(index)->setCheckState(Qt::Checked);
    }
    list->clearSelection();
    list->setCurrentRow(-1);
}

QList<int> frmDatosEmp::checkedIds(QListWidget* list) const
{
    QList<int> ids;
    // The ids come out in list order, whatever the order in which they were ticked.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ids.append(list->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

void frmDatosEmp::tipoDocChanged()
{
    // On failure the form is hidden, so that no number is typed into an entry that may not fit the
    // new type.
    if (!guarded([&] { aplicarTipoDoc(ctx_.systemDb, cboTipoDoc_, txtNroDoc_, txtDocCUIT_, lblNroDoc_, kNroDoc); }))
        hide();
}

void frmDatosEmp::cmdMantClick(QAbstractButton* button)
{
    const QString code = FormKit::actionOf(button);
    if (code == QLatin1String("M")) {
        setState(Estado::Edicion);
    } else if (code == QLatin1String("C")) {
        // No copy of the old values is kept: cancelling reads them again from the database, over
        // whatever was typed.
        setState(Estado::Consulta);
        cargarDatos();
    } else if (code == QLatin1String("O")) {
        aceptar();
    }
}

void frmDatosEmp::aceptar()
{
    if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeDatFir"), true, ctx_.notify())) return;
    // One flag per item by position, unticked ones included: three regimes with only the second
    // ticked give false, true, false. The rule therefore depends on the order in which
    // regimeListSql(false) returns the regimes.
    QList<bool> perChecked;
    for (int i = 0; i < lstAgPer_->count(); ++i) perChecked.append(lstAgPer_->item(i)->checkState() == Qt::Checked);
    if (const auto refusal = reglaDevengadoPercibido(perChecked)) {
        ctx_.notify().ShowMessage(*refusal);
        return;
    }
    Record signer;
    FormKit::StoreControls(this, kDatosEmp, signer, QStringLiteral("fmeDatFir"));
    if (signer.contains(kNroDoc)) {
        // isHidden is true only for an entry hidden on purpose. isVisible would also be false
        // whenever another tab is in front, and accepting from a regime tab would then read the
        // wrong entry.
        const QString typed = txtNroDoc_->isHidden() ? txtDocCUIT_->text() : txtNroDoc_->text();
        signer.setValue(kNroDoc, documentText(signer.value(kNroDoc), typed));
    }
    // Both lists go along even when unchanged; cambioRegs_ tells the callee whether the user
    // touched them.
    const auto refusal = guardarDatosAgente(ctx_.appDb, ctx_.systemDb, ctx_.agentCuit, cambioRegs_,
                                            checkedIds(lstAgRet_), checkedIds(lstAgPer_), signer);
    if (refusal) {
        // The CUIT entry stands where the plain number entry is hidden.
        tellRefusal(*refusal, refusal->field == QLatin1String("txtNroDoc") ? txtDocCUIT_ : nullptr);
        // Leaving before the state changes keeps the form in edit mode with everything typed still
        // in place.
        return;
    }
    setState(Estado::Consulta);
    // The reload shows what was stored, clears cambioRegs_ and brings up the "Datos" box once
    // there is a signer.
    cargarDatos();
}

void frmDatosEmp::cmdDepositoClick()
{
    // Only the regimes are stored here; signer data is left alone. After a refusal the flag stays
    // up, so the next click tries to save again.
    if (cambioRegs_) {
        if (const auto refusal = guardarRegimenes(ctx_.appDb, ctx_.agentCuit, checkedIds(lstAgRet_), checkedIds(lstAgPer_))) {
            ctx_.notify().ShowMessage(*refusal);
            return;
        }
        cambioRegs_ = false;
    }
    ctx_.launcher->open<RegimeChooserForm>({RegimeChooserText::titlePrefix + ctx_.agentCuit});
    cambioRegs_ = false;  // leaving the chooser clears it
}

} // namespace kivar
