/*
 * Runs the modal window that shows, edits and stores the tax liquidation of one declaration, for
 * the kinds other than a second fortnight. prepare fixes the kind in tipo_, loads the stored row
 * and opens in view state. From then on a change in the entries goes through entrada to recalculo,
 * which computes the figures again and hands them to the panel. montos_ keeps the declaration's
 * amounts as of the last load, and tipo_ decides which of them are typed instead, so both must be
 * set before the figures mean anything. Accepting stores the entries and loads again; cancelling
 * only loads again.
 */
#include "liquidation/ui/frm_liq_imp_q1.h"

#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivar {

namespace {

// Builds an entry for an amount from 0,00 to 9.999.999,99; prepare lowers the minimum when
// negative totals are possible. The upper limit is parsed from text in local format, so the
// literal must stay in that format.
ValidatedField* amountEntry(QWidget* parent, const char* name)
{
    auto* v = new ValidatedField(parent);
    v->setObjectName(QString::fromUtf8(name));
    v->configure(3, QStringLiteral("#,###,##0.00"), 2, QVariant::fromValue(Money()),
                 QVariant::fromValue(*Money::parseLocal("9.999.999,99")), 0);
    v->setProperty("tag", ";ENABLED=3;");
    return v;
}

// An invalid or non-amount value gives nullopt instead of zero, so the caller can tell "nothing
// entered" from a typed 0,00.
std::optional<Money> amountOf(const ValidatedField* v)
{
    const QVariant x = v->value();
    return x.canConvert<Money>() && x.isValid() ? std::optional<Money>(x.value<Money>()) : std::nullopt;
}

} // namespace

frmLiqImpQ1::frmLiqImpQ1(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    // build goes first: it creates the controls and fills cmdMant_, which SetButtonPictures needs.
    build();
    initForm(Estado::Consulta);
    FormKit::SetButtonPictures(cmdMant_);
    tamañoLiquidacion(this, 7365, 6300);
}

void frmLiqImpQ1::build()
{
    setObjectName("frmLiqImpQ1");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    frame1_ = new QGroupBox(this);
    frame1_->setObjectName("Frame1");
    auto* g1 = new QGridLayout(frame1_);
    txtTotRetPer_ = amountEntry(frame1_, "txtTotRetPer");
    lblTotRetPer_ = figuraLiquidacion(frame1_, "lblTotRetPer");
    txtCuentas_ = amountEntry(frame1_, "txtCuentas");
    lblPCuenta_ = figuraLiquidacion(frame1_, "lblPCuenta");
    lblSaldo_ = figuraLiquidacion(frame1_, "lblSaldo");
    g1->addWidget(leyendaLiquidacion(frame1_, "lblTotalRetPer", "&Total", txtTotRetPer_), 0, 0);
    g1->addWidget(txtTotRetPer_, 0, 1);
    // Entry and figure share one grid cell, here and for the payments below; prepare leaves just
    // one of each pair visible.
    g1->addWidget(lblTotRetPer_, 0, 1);
    g1->addWidget(leyendaLiquidacion(frame1_, "Label2", "&Pago a cuenta", txtCuentas_), 1, 0);
    g1->addWidget(txtCuentas_, 1, 1);
    g1->addWidget(lblPCuenta_, 1, 1);
    g1->addWidget(leyendaLiquidacion(frame1_, "Label3", "Saldo"), 2, 0);
    g1->addWidget(lblSaldo_, 2, 1);

    panel_ = new PanelLiquidacion(ctx_.systemDb, this, QString());
    connect(panel_, &PanelLiquidacion::cambio, this, [this] { recalculo(); });

    auto* buttons = new QHBoxLayout;
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Aceptar", nullptr, ";ACC=O;ENABLED=3;VISIBLE=3;DEF=;"},
                                           {"Cancelar", nullptr, ";ACC=C;ENABLED=3;VISIBLE=3;DEF=;"},
                                           {"Mod", "Modificar", ";ACC=M;ENABLED=0;VISIBLE=0;DEF=;"},
                                           {"Imp", "Imprimir Formulario", ";ACC=FG;ENABLED=0;VISIBLE=0;DEF=;"},
                                           {"Salir", "Salir", ";ACC=S;ENABLED=0;VISIBLE=0;"}},
                                          [this](QPushButton* b) { accion(FormKit::actionOf(b)); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame1_);
    main->addWidget(panel_->fmeDatos);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(panel_->fmeRecargo);
    bottom->addWidget(panel_->fmeTotal);
    main->addLayout(bottom);
    main->addLayout(buttons);

    // Loading the entries changes their text too. cargoLiquidacion raises panel_->cargando so that
    // these changes don't recompute from half-loaded entries.
    const auto changed = [this] { if (!panel_->cargando) recalculo(); };
    connect(txtTotRetPer_, &QLineEdit::textChanged, this, changed);
    connect(txtCuentas_, &QLineEdit::textChanged, this, changed);
}

bool frmLiqImpQ1::prepare(const Contract::Args& args)
{
    return guarded([&] {
        setWindowTitle(args.titulo);
        // Only 1 and 3 are told apart; any other number opens the window as Mensual.
        tipo_ = args.tipoLiq == 1 ? TipoLiq::PrimeraQuincena
                : args.tipoLiq == 3 ? TipoLiq::Anterior2000 : TipoLiq::Mensual;
        const bool ret = ctx_.currentKey.retencion;
        frame1_->setTitle(ret ? QStringLiteral("Retenciones efectuadas") : QStringLiteral("Percepciones efectuadas"));
        // A total of withholdings can't go below zero, while perceptions may be negative down to
        // -9.999.999,99. txtCuentas_ keeps its minimum of 0 in both cases.
        txtTotRetPer_->nromin = QVariant::fromValue(ret ? Money() : -*Money::parseLocal("9.999.999,99"));
        // Kind 1 shows the total as an entry and the payments as a figure, kind 2 shows two
        // figures, and kind 3 two entries.
        const bool typedTotal = tipo_ != TipoLiq::Mensual;
        txtTotRetPer_->setVisible(typedTotal);
        lblTotRetPer_->setVisible(!typedTotal);
        txtCuentas_->setVisible(tipo_ == TipoLiq::Anterior2000);
        lblPCuenta_->setVisible(tipo_ != TipoLiq::Anterior2000);
        // Needs tipo_ already set, because the load ends in recalculo, which reads the typed
        // amounts by kind.
        cargoLiquidacion();
        setState(Estado::Consulta);
        // Asked here and not in cargoLiquidacion, so that accepting or cancelling doesn't repeat
        // the notice.
        const QString aviso = entradaGuardada(ctx_.appDb, ctx_.systemDb, ctx_.currentKey, QDate::currentDate()).sinVencimiento;
        if (!aviso.isEmpty()) ctx_.notify().ShowMessage(aviso);
    });
}

FinalLiquidationForm::Result frmLiqImpQ1::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

// Fills the window from the stored row, replacing whatever was typed; that is how cancelling
// discards the entries.
void frmLiqImpQ1::cargoLiquidacion()
{
    const DeclarationKey& key = ctx_.currentKey;
    panel_->vencimientoPorDefecto(buscarVencimiento(ctx_.systemDb, key.nroReg, esPercibido(ctx_.appDb, key), key.año,
                                                    key.periodo, key.quincena));
    const LiqGuardada g = leerLiquidacion(ctx_.appDb, key);
    montos_ = montosDeclaracion(ctx_.appDb, key, g);
    panel_->cargando = true;
    // A null amount loads as 0,00, even in a kind that hides the entry; entrada leaves the hidden
    // ones out.
    txtTotRetPer_->setValue(QVariant::fromValue(g.totRetPer.value_or(Money())));
    txtCuentas_->setValue(QVariant::fromValue(g.pagCuentas.value_or(Money())));
    lblTotRetPer_->setText(textoImporte(montos_.total));
    lblPCuenta_->setText(textoImporte(montos_.pagos));
    panel_->vencManual = g.vencManual;
    // A new liquidation starts with an empty due date: typed, or the default restored.
    panel_->cargo(g.fchVenc, g.fchDep, g.coefManual, g.coefInteres);
    // The text handlers kept quiet during the load, so the figures are computed once, with all the
    // entries in place.
    recalculo();
}

// Adds the typed amounts to the panel's own entries. For kind 1 only the total is added and for
// kind 2 neither amount, so recalculo passes montos_ alongside for the rest.
EntradaVentana frmLiqImpQ1::entrada() const
{
    EntradaVentana e = panel_->entrada();
    if (tipo_ != TipoLiq::Mensual) e.total = amountOf(txtTotRetPer_);
    if (tipo_ == TipoLiq::Anterior2000) e.pagos = amountOf(txtCuentas_);
    return e;
}

void frmLiqImpQ1::recalculo()
{
    liq_ = liquidacionVentana(ctx_.systemDb, tipo_, montos_, entrada());
    lblSaldo_->setText(textoImporte(liq_.saldo));
    panel_->muestro(liq_);
}

// The codes are the ACC= values of the button tags in build, so the two must change together; an
// unknown code does nothing.
void frmLiqImpQ1::accion(const QString& code)
{
    if (code == QLatin1String("M")) setState(Estado::Edicion);
    else if (code == QLatin1String("O")) aceptar();
    else if (code == QLatin1String("C")) guarded([&] { setState(Estado::Consulta); cargoLiquidacion(); });
    else if (code == QLatin1String("FG")) imprimir();
    else if (code == QLatin1String("S")) hide();
}

// On a refusal the window stays in edit state with the entries as typed, ready to be corrected.
void frmLiqImpQ1::aceptar()
{
    guarded([&] {
        if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeDatos"), true, ctx_.notify())) return;
        if (auto r = aceptarLiquidacion(ctx_.appDb, ctx_.systemDb, ctx_.currentKey, entrada(), QDate::currentDate())) {
            tellRefusal(*r);
            return;
        }
        setState(Estado::Consulta);
        // Reads the row back, so that figures and entries show what is now stored.
        cargoLiquidacion();
    });
}

void frmLiqImpQ1::imprimir()
{
    guarded([&] {
        if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeDatos"), true, ctx_.notify())) return;
        if (auto r = chequeoImpresion(ctx_.appDb, ctx_.systemDb, ctx_.currentKey, entrada(), montos_.pagos)) {
            tellRefusal(*r);
            return;
        }
        // The kind travels as its number (1, 2 or 3), so renumbering TipoLiq would change what the
        // options window receives.
        ctx_.launcher->open<PresentationOptionsForm>({static_cast<int>(tipo_)});
    });
}

} // namespace kivar
