/*
 * Edits and stores the interest and surcharge of one agent and regime, and builds the print
 * request of form 5014. entradas is the one place that reads the controls; the default due date,
 * the total, the window's state and the storing start from what it returns. cargar goes the other
 * way, from the stored row to the controls, with cargando_ raised so that filling the due date
 * doesn't count as typing it. Issuing and printing take nothing from the screen: they go by agent
 * and regime, so entries not yet accepted don't reach the form.
 */
#include "liquidation/ui/frm_liq_int.h"

#include "liquidation/liquidation_chain.h"
#include "liquidation/regime_liquidation_print.h"
#include "liquidation/ui/liquidation_panel.h"
#include "liquidation/ui/tagged_control.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/shell_widgets.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kivar {

using namespace kivar;

namespace {

// The buddy is what gives the "&" its effect: with "&Mes", Alt+M moves the focus to the month.
// Without a buddy the sign would appear in the text.
QLabel* etiqueta(const char* name, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setBuddy(buddy);
    return l;
}

// Gives nullopt for an invalid or non-amount value, so that a missing amount isn't taken for a
// zero one.
std::optional<Money> importe(const ValidatedField* f)
{
    const QVariant v = f->value();
    return v.canConvert<Money>() && v.isValid() ? std::optional<Money>(v.value<Money>()) : std::nullopt;
}

} // namespace

frmLiqInt::frmLiqInt(RunContext& ctx, QWidget* parent) : RegimeLiquidationForm(ctx, parent)
{
    build();
    initForm(EstadoLiqInt::Viendo);
    FormKit::SetButtonPictures(cmdMant_);
}

void frmLiqInt::build()
{
    setObjectName("frmLiqInt");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* fmePeriodo = taggedControl<QGroupBox>("fmePeriodo", ";ENABLED=3;", this);
    auto* pg = new QGridLayout(fmePeriodo);
    txtAño_ = taggedControl<ValidatedField>("txtAño", ";ENABLED=3;DEF=;", fmePeriodo);
    txtAño_->configure(2, QStringLiteral("0000"), 0, 1992, 2500, 4);
    cboPeriodo_ = taggedControl<QComboBox>("cboPeriodo", ";ENABLED=3;DTA=pp;DEF=;", fmePeriodo);
    // The month can be typed as well as picked; NoInsert keeps Enter from adding the typed text to
    // the list.
    cboPeriodo_->setEditable(true);
    cboPeriodo_->setInsertPolicy(QComboBox::NoInsert);
    // Typed digits only, two at most.
    cboPeriodo_->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), cboPeriodo_));
    // Listed from 12 down, so an index is not a month: index 0 is 12 and index 11 is 1. That is
    // why cargar looks the month up by its text.
    for (int m = 12; m >= 1; --m) cboPeriodo_->addItem(QString::number(m), m);
    cboQuincena_ = taggedControl<QComboBox>("cboQuincena", ";ENABLED=3;DEF=-1;", fmePeriodo);
    for (int q = 2; q >= 1; --q) cboQuincena_->addItem(QString::number(q), q);
    lblQuincena_ = etiqueta("lblDato(3)", "&Quincena", cboQuincena_, fmePeriodo);
    pg->addWidget(etiqueta("lblDato(0)", "&Año", txtAño_, fmePeriodo), 0, 0);
    pg->addWidget(txtAño_, 0, 1);
    pg->addWidget(etiqueta("lblDato(2)", "&Mes", cboPeriodo_, fmePeriodo), 0, 2);
    pg->addWidget(cboPeriodo_, 0, 3);
    pg->addWidget(lblQuincena_, 0, 4);
    pg->addWidget(cboQuincena_, 0, 5);
    // The period's entries are as wide as what they hold; the room left over
    // stays after them.
    cboPeriodo_->setMinimumContentsLength(2);
    cboPeriodo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    txtAño_->setMaximumWidth(txtAño_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    pg->setColumnStretch(6, 1);

    auto* fmeDatos = taggedControl<QGroupBox>("fmeDatos", "", this);
    auto* dg = new QGridLayout(fmeDatos);
    txtVence_ = taggedControl<DateField>("txtVence", ";ENABLED=3;REQ=SI;DEF=;", fmeDatos);
    txtVence_->mensajeerrmin = InteresText::vencimientoBajoMinimo;
    cmdRest_ = taggedControl<QPushButton>("cmdRest", ";ENABLED=%1%3%;", fmeDatos);
    cmdRest_->setText(QStringLiteral("<"));
    cmdRest_->setToolTip(QStringLiteral("Reestablecer el valor por defecto"));
    botonAuxiliar(cmdRest_, QStringLiteral("Restaurar el vencimiento"));
    lblVenceSist_ = new QLabel(fmeDatos);
    lblVenceSist_->setObjectName("lblVenceSist");
    lblVenceSist_->setToolTip(QStringLiteral("Valor mínimo por defecto"));
    txtPago_ = taggedControl<DateField>("txtPago", ";ENABLED=3;REQ=SI;DEF;", fmeDatos);
    txtPago_->fechamin = kPagoMinimo;
    txtPago_->mensajeerrmin = InteresText::pagoBajoMinimo;
    txtPago_->mensajeerrmax = InteresText::pagoSobreMaximo;
    txtTotInteres_ = taggedControl<ValidatedField>("txtTotInteres", ";ENABLED=%3%;DEF=;", fmeDatos);
    txtRecargo_ = taggedControl<ValidatedField>("txtRecargo", ";ENABLED=%3%;DEF=;", fmeDatos);
    // Interest and surcharge share the same range, from zero to kInteresMaximo, and the same
    // number of decimals.
    for (ValidatedField* f : {txtTotInteres_, txtRecargo_})
        f->configure(3, QStringLiteral("#,###,##0.0"), kDecimalesInteres, QVariant::fromValue(Money()),
                     QVariant::fromValue(kInteresMaximo), 0);
    dg->addWidget(etiqueta("lblInfo(3)", "Fecha de &vencimiento", txtVence_, fmeDatos), 0, 0);
    dg->addWidget(txtVence_, 0, 1);
    dg->addWidget(cmdRest_, 0, 2);
    dg->addWidget(lblVenceSist_, 0, 3);
    dg->addWidget(etiqueta("lblInfo(4)", "Fecha de &pago", txtPago_, fmeDatos), 1, 0);
    dg->addWidget(txtPago_, 1, 1);
    dg->addWidget(etiqueta("lblInfo(2)", "Total de intereses a pagar", txtTotInteres_, fmeDatos), 2, 0);
    dg->addWidget(txtTotInteres_, 2, 1);
    dg->addWidget(etiqueta("lblInfo(6)", "&Recargo", txtRecargo_, fmeDatos), 3, 0);
    dg->addWidget(txtRecargo_, 3, 1);

    auto* fmeTotal = new QGroupBox(QStringLiteral("Total"), this);
    fmeTotal->setObjectName("fmeTotal");
    auto* tl = new QHBoxLayout(fmeTotal);
    lblDepositar_ = new QLabel(QStringLiteral("0,00"), fmeTotal);
    lblDepositar_->setObjectName("lblDepositar");
    lblDepositar_->setStyleSheet(QStringLiteral("font-weight: bold; color: white; background: #000080; padding: 2px;"));
    lblDepositar_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tl->addWidget(etiqueta("lblInfo(8)", "A depositar", lblDepositar_, fmeTotal));
    tl->addWidget(lblDepositar_, 1);

    auto* buttons = new QHBoxLayout;
    const auto click = [this](QPushButton* b) { accion(FormKit::actionOf(b)); };
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Aceptar", nullptr, ";ACC=O;ENABLED=3;VISIBLE=3;"},
                                           {"Cancelar", nullptr, ";ACC=C;ENABLED=3;VISIBLE=3;"},
                                           {"Mod", "Modificar", ";ACC=M;ENABLED=%0%5%;VISIBLE=%0%5%;DEF=;"},
                                           {"Imp", "Imprimir Formulario", ";ACC=F;ENABLED=0;VISIBLE=%0%5%;DEF=;"},
                                           {"GenDis", "Generar Disquete", ";ACC=G;VISIBLE=%0%5%;ENABLED=0;"}},
                                          click);
    // Added to the same list as the others, so that SetButtonPictures covers this button too.
    cmdMant_ += FormKit::CreateButtonArray(this, buttons, {{"Salir", "Salir", ";ACC=S;ENABLED=%0%5%;VISIBLE=%0%5%;"}},
                                           click, 6);

    auto* main = new QVBoxLayout(this);
    main->addWidget(fmePeriodo);
    main->addWidget(fmeDatos);
    main->addWidget(fmeTotal);
    main->addLayout(buttons);

    // Connected once the controls are built, because filling an editable combo already changes its
    // text and would start a search for the default date halfway through.
    connect(txtAño_, &QLineEdit::textChanged, this, &frmLiqInt::vencimientoPorDefecto);
    connect(cboPeriodo_, &QComboBox::activated, this, &frmLiqInt::vencimientoPorDefecto);
    connect(cboPeriodo_, &QComboBox::editTextChanged, this, &frmLiqInt::vencimientoPorDefecto);
    connect(cboQuincena_, &QComboBox::activated, this, &frmLiqInt::vencimientoPorDefecto);
    connect(txtTotInteres_, &QLineEdit::textChanged, this, &frmLiqInt::totalADepositar);
    connect(txtRecargo_, &QLineEdit::textChanged, this, &frmLiqInt::totalADepositar);
    // textChanged fires for values set by code as well as for typing; cargando_ is what tells a
    // load from a change by the user.
    connect(txtVence_, &QLineEdit::textChanged, this, [this] {
        if (!cargando_) vencimientoManual_ = true;
    });
    connect(cmdRest_, &QPushButton::clicked, this, [this] {
        txtVence_->setText(lblVenceSist_->text());
        // Has to follow setText, whose change signal has just marked the date as manual; cleared
        // before it, the flag would end up true.
        vencimientoManual_ = false;
        FormKit::SetFocus(txtVence_);
    });
}

bool frmLiqInt::prepare(const Contract::Args& args)
{
    return guarded([&] {
        abrir(args);
        // Both stay hidden until a default due date is found; cargar ends with that search and
        // shows them if there is one.
        lblVenceSist_->hide();
        cmdRest_->hide();
        quincenal_ = regimenQuincenal(ctx_.systemDb, args.clave);
        cboQuincena_->setVisible(quincenal_);
        lblQuincena_->setVisible(quincenal_);
        if (!quincenal_) cboQuincena_->setCurrentIndex(-1);
        cargar();
        // The state depends on the loaded values, so it is chosen after cargar.
        estadoVista();
        centrarFormulario(this);
    });
}

InterestLiquidationForm::Result frmLiqInt::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

// Takes a snapshot of the controls, leaving unset whatever is empty or invalid. It checks nothing,
// so callers can use it in the middle of typing.
LiqInteres frmLiqInt::entradas() const
{
    LiqInteres l;
    const QVariant año = txtAño_->value();
    if (año.isValid()) l.año = año.toInt();
    bool ok = false;
    // Reads the text and not the list index, so a typed month counts like a picked one. Empty text
    // fails the conversion and leaves the month unset; a typed 13 goes through as 13.
    const int mes = cboPeriodo_->currentText().toInt(&ok);
    if (ok) l.periodo = mes;
    // 0 stands for no fortnight: a regime that isn't fortnightly, or nothing chosen. With 2
    // picked, a fortnightly regime gives 2 and another one still gives 0.
    l.quincena = quincenal_ && cboQuincena_->currentIndex() >= 0 ? cboQuincena_->currentText().toInt() : 0;
    const QDate v = txtVence_->value(), p = txtPago_->value();
    if (v.isValid()) l.vencimiento = v;
    if (p.isValid()) l.pago = p;
    l.vencimientoManual = vencimientoManual_;
    l.interes = importe(txtTotInteres_);
    l.recargo = importe(txtRecargo_);
    return l;
}

void frmLiqInt::cargar()
{
    // Raised before the controls are cleared, since emptying the due date changes its text as
    // well.
    cargando_ = true;
    const auto l = leerLiqInteres(ctx_.appDb, ctx_.agentCuit, ctx_.liqNroReg);
    FormKit::ClearControls(this, QStringLiteral("fmeDatos;fmePeriodo"));
    txtAño_->setValue(l && l->año ? QVariant(qlonglong(*l->año)) : QVariant());
    cboPeriodo_->setCurrentIndex(l && l->periodo ? cboPeriodo_->findText(QString::number(*l->periodo)) : -1);
    // entradas reads the edit text, so it is emptied explicitly along with the index.
    if (!l || !l->periodo) cboPeriodo_->setEditText(QString());
    cboQuincena_->setCurrentIndex(l && l->quincena ? cboQuincena_->findText(QString::number(l->quincena)) : -1);
    txtVence_->setValue(l && l->vencimiento ? *l->vencimiento : QDate());
    txtPago_->setValue(l && l->pago ? *l->pago : QDate());
    txtTotInteres_->setValue(l && l->interes ? QVariant::fromValue(*l->interes) : QVariant());
    txtRecargo_->setValue(l && l->recargo ? QVariant::fromValue(*l->recargo) : QVariant());
    // The stored flag decides whether the date is manual; without a row it is false.
    vencimientoManual_ = l && l->vencimientoManual;
    cargando_ = false;
    // The year and month handlers already ran during the load, with some entries still empty. This
    // run sees them all, and it is the one that counts the loaded fortnight, because activated
    // fires only when the user chooses.
    vencimientoPorDefecto();
    totalADepositar();
}

// A 5 selects Ceros and any other result Viendo. The entries are read from the screen, so they
// should match the row when this is called.
void frmLiqInt::estadoVista()
{
    setState(estadoLiqInteres(entradas()) == 5 ? EstadoLiqInt::Ceros : EstadoLiqInt::Viendo);
}

// Changes only the suggestion and the button that restores it; a due date already typed or stored
// stays until the user presses that button.
void frmLiqInt::vencimientoPorDefecto()
{
    guarded([&] {
        // The kivar:: is needed: inside this method the bare name would find the method itself and
        // not the function.
        const auto venc = kivar::vencimientoPorDefecto(ctx_.systemDb, ctx_.liqNroReg, entradas());
        lblVenceSist_->setText(venc ? venc->toString(QStringLiteral("dd/MM/yyyy")) : QString());
        lblVenceSist_->setVisible(venc.has_value());
        cmdRest_->setVisible(venc.has_value());
    });
}

// Works on the entries as they stand, so the total follows the typing before anything is stored.
void frmLiqInt::totalADepositar() { lblDepositar_->setText(textoTotalADepositar(entradas())); }

QWidget* frmLiqInt::primeraEntrada() const { return txtAño_; }

// An empty result means there was no refusal; otherwise nothing is told here and the refusal goes
// back to the caller.
std::optional<Refusal> frmLiqInt::guardar()
{
    return aceptarLiqInteres(ctx_.appDb, ctx_.systemDb, ctx_.agentCuit, ctx_.liqNroReg, entradas(), QDate::currentDate());
}

// Takes no entries, only the agent and the regime, so typing that hasn't been accepted doesn't
// affect the answer.
std::optional<Refusal> frmLiqInt::puedeEmitir(bool imprimir)
{
    return puedeEmitirLiqInteres(ctx_.appDb, ctx_.systemDb, ctx_.agentCuit, ctx_.liqNroReg, imprimir);
}

// Needs a stored row, so call it only after puedeEmitir has raised no refusal. The row is read
// afresh, and the form therefore carries what is stored even if the screen differs.
PrintRequest frmLiqInt::solicitudImpresion()
{
    const auto l = leerLiqInteres(ctx_.appDb, ctx_.agentCuit, ctx_.liqNroReg);
    return solicitud5014(ctx_.appDb, ctx_.systemDb, {ctx_.agentCuit, ctx_.agentName, ctx_.liqNroReg, esRet_}, *l);
}

} // namespace kivar
