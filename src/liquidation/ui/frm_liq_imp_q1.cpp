#include "liquidation/ui/frm_liq_imp_q1.h"

#include "liquidation/coefficient_display.h"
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

QLabel* figure(QWidget* parent, const char* name, bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    if (buddy) l->setBuddy(buddy);
    return l;
}

ValidatedField* amountEntry(QWidget* parent, const char* name)
{
    auto* v = new ValidatedField(parent);
    v->setObjectName(QString::fromUtf8(name));
    v->configure(3, QStringLiteral("#,###,##0.00"), 2, QVariant::fromValue(Money()),
                 QVariant::fromValue(*Money::parseLocal("9.999.999,99")), 0);
    v->setProperty("tag", ";ENABLED=3;");
    return v;
}

std::optional<Money> amountOf(const ValidatedField* v)
{
    const QVariant x = v->value();
    return x.canConvert<Money>() && x.isValid() ? std::optional<Money>(x.value<Money>()) : std::nullopt;
}

std::optional<QDate> dateOf(const DateField* d)
{
    return d->value().isValid() ? std::optional<QDate>(d->value()) : std::nullopt;
}

} // namespace

frmLiqImpQ1::frmLiqImpQ1(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    build();
    initForm(Estado::Consulta);
    FormKit::SetButtonPictures(cmdMant_);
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
    lblTotRetPer_ = figure(frame1_, "lblTotRetPer");
    txtCuentas_ = amountEntry(frame1_, "txtCuentas");
    lblPCuenta_ = figure(frame1_, "lblPCuenta");
    lblSaldo_ = figure(frame1_, "lblSaldo");
    g1->addWidget(caption(frame1_, "lblTotalRetPer", "&Total", txtTotRetPer_), 0, 0);
    g1->addWidget(txtTotRetPer_, 0, 1);
    g1->addWidget(lblTotRetPer_, 0, 1);
    g1->addWidget(caption(frame1_, "Label2", "&Pago a cuenta", txtCuentas_), 1, 0);
    g1->addWidget(txtCuentas_, 1, 1);
    g1->addWidget(lblPCuenta_, 1, 1);
    g1->addWidget(caption(frame1_, "Label3", "Saldo"), 2, 0);
    g1->addWidget(lblSaldo_, 2, 1);

    auto* fmeDatos = new QGroupBox(this);
    fmeDatos->setObjectName("fmeDatos");
    auto* g2 = new QGridLayout(fmeDatos);
    txtVence_ = new DateField(fmeDatos);
    txtVence_->setObjectName("txtVence");
    txtVence_->setProperty("tag", ";REQ=NO;ENABLED=3;");
    txtVence_->mensajeerrmin = QStringLiteral("La fecha ingresada no alcanza el mínimo permitido");
    txtVence_->fechamin = QDate(1970, 1, 1);
    cmdRest_ = new QPushButton(QStringLiteral("↺"), fmeDatos);
    cmdRest_->setObjectName("cmdRest");
    cmdRest_->setToolTip(QStringLiteral("Reestablecer el valor por defecto"));
    cmdRest_->setProperty("tag", ";ENABLED=3;");
    lblVenceSist_ = new QLabel(fmeDatos);
    lblVenceSist_->setObjectName("lblVenceSist");
    lblVenceSist_->setToolTip(QStringLiteral("Valor mínimo por defecto"));
    txtDep_ = new DateField(fmeDatos);
    txtDep_->setObjectName("txtDep");
    txtDep_->setProperty("tag", ";REQ=NO;ENABLED=3;");
    txtDep_->fechamin = QDate(1997, 5, 1);
    txtDep_->mensajeerrmin = QStringLiteral("La fecha de depósito ingresada no alcanza el mínimo permitido");
    txtDep_->mensajeerrmax = QStringLiteral("La fecha de depósito ingresada supera el máximo permitido");
    lblTextoDifDias_ = caption(fmeDatos, "lblTextoDifDias", "Tiempo transcurrido entre ambas fechas");
    lblDifDias_ = figure(fmeDatos, "lblDifDias");
    txtCoefInteres_ = new CoefficientField(fmeDatos);
    txtCoefInteres_->setObjectName("txtCoefInteres");
    txtCoefInteres_->setProperty("tag", ";DTA=NO;");
    lblTextoCoefInteres_ = caption(fmeDatos, "lblTextoCoefInteres", "&Coeficiente de interés", txtCoefInteres_);
    lblCoefInteres_ = figure(fmeDatos, "lblCoefInteres");
    lblInteres_ = figure(fmeDatos, "lblInteres");
    lblSubtotalSaldo_ = figure(fmeDatos, "lblSubtotalSaldo", true);
    auto* vence = new QHBoxLayout;
    vence->addWidget(txtVence_);
    vence->addWidget(cmdRest_);
    vence->addWidget(lblVenceSist_);
    g2->addWidget(caption(fmeDatos, "lblInfo(3)", "Fecha de &vencimiento", txtVence_), 0, 0);
    g2->addLayout(vence, 0, 1);
    g2->addWidget(caption(fmeDatos, "lblInfo(4)", "Fecha de &depósito", txtDep_), 1, 0);
    g2->addWidget(txtDep_, 1, 1);
    g2->addWidget(lblTextoDifDias_, 2, 0);
    g2->addWidget(lblDifDias_, 2, 1);
    g2->addWidget(lblTextoCoefInteres_, 3, 0);
    g2->addWidget(txtCoefInteres_, 3, 1);
    g2->addWidget(lblCoefInteres_, 3, 1);
    g2->addWidget(caption(fmeDatos, "lblInfo(7)", "Interés por pago fuera de término"), 4, 0);
    g2->addWidget(lblInteres_, 4, 1);
    QLabel* label1 = caption(fmeDatos, "Label1", "Subtotal saldo más intereses");
    label1->setFont(lblSubtotalSaldo_->font());
    g2->addWidget(label1, 5, 0);
    g2->addWidget(lblSubtotalSaldo_, 5, 1);

    auto* fmeRecargo = new QGroupBox(QStringLiteral("Más"), this);
    fmeRecargo->setObjectName("fmeRecargo");
    auto* g3 = new QGridLayout(fmeRecargo);
    lblRec_ = figure(fmeRecargo, "lblRec");
    lblMontoRec_ = figure(fmeRecargo, "lblMontoRec");
    g3->addWidget(caption(fmeRecargo, "lblInfo(5)", "&% recargo"), 0, 0);
    g3->addWidget(lblRec_, 0, 1);
    g3->addWidget(caption(fmeRecargo, "lblInfo(6)", "&Monto recargo"), 1, 0);
    g3->addWidget(lblMontoRec_, 1, 1);

    auto* fmeTotal = new QGroupBox(QStringLiteral("Total"), this);
    fmeTotal->setObjectName("fmeTotal");
    auto* g4 = new QGridLayout(fmeTotal);
    lblDepositar_ = figure(fmeTotal, "lblDepositar", true);
    lblDepositar_->setStyleSheet(QStringLiteral("color: white; background-color: #000080;"));
    g4->addWidget(caption(fmeTotal, "lblInfo(8)", "A depositar"), 0, 0);
    g4->addWidget(lblDepositar_, 0, 1);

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
    main->addWidget(fmeDatos);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fmeRecargo);
    bottom->addWidget(fmeTotal);
    main->addLayout(bottom);
    main->addLayout(buttons);

    const auto changed = [this] { if (!cargando_) recalculo(); };
    connect(txtTotRetPer_, &QLineEdit::textChanged, this, changed);
    connect(txtCuentas_, &QLineEdit::textChanged, this, changed);
    connect(txtCoefInteres_, &QLineEdit::textChanged, this, changed);
    connect(txtVence_, &QLineEdit::textEdited, this, [this] { vencManual_ = true; });
    for (DateField* d : {txtVence_, txtDep_}) {
        connect(d, &QLineEdit::textChanged, this, [this] { if (!cargando_) { refrescoCoeficiente(); recalculo(); } });
        connect(d, &DateField::lostFocus, this, [this] { refrescoCoeficiente(); recalculo(); });
    }
    connect(cmdRest_, &QPushButton::clicked, this, [this] {
        txtVence_->setText(lblVenceSist_->text());
        vencManual_ = false;
        txtVence_->setFocus();
    });
}

bool frmLiqImpQ1::prepare(const Contract::Args& args)
{
    return guarded([&] {
        setWindowTitle(args.titulo);
        tipo_ = args.tipoLiq == 1 ? TipoLiq::PrimeraQuincena
                : args.tipoLiq == 3 ? TipoLiq::Anterior2000 : TipoLiq::Mensual;
        const bool ret = ctx_.currentKey.retencion;
        frame1_->setTitle(ret ? QStringLiteral("Retenciones efectuadas") : QStringLiteral("Percepciones efectuadas"));
        txtTotRetPer_->nromin = QVariant::fromValue(ret ? Money() : -*Money::parseLocal("9.999.999,99"));
        const bool typedTotal = tipo_ != TipoLiq::Mensual;
        txtTotRetPer_->setVisible(typedTotal);
        lblTotRetPer_->setVisible(!typedTotal);
        txtCuentas_->setVisible(tipo_ == TipoLiq::Anterior2000);
        lblPCuenta_->setVisible(tipo_ != TipoLiq::Anterior2000);
        cargoLiquidacion();
        setState(Estado::Consulta);
    });
}

FinalLiquidationForm::Result frmLiqImpQ1::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

void frmLiqImpQ1::cargoLiquidacion()
{
    cargando_ = true;
    const DeclarationKey& key = ctx_.currentKey;
    const QDate hoy = QDate::currentDate();
    const auto porDefecto = buscarVencimiento(ctx_.systemDb, key.nroReg, esPercibido(ctx_.appDb, key), key.año,
                                              key.periodo, key.quincena);
    lblVenceSist_->setText(porDefecto ? porDefecto->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lblVenceSist_->setVisible(porDefecto.has_value());
    cmdRest_->setVisible(porDefecto.has_value());

    const LiqGuardada g = leerLiquidacion(ctx_.appDb, key);
    montos_ = montosDeclaracion(ctx_.appDb, key, g);
    const EntradaVentana e = entradaGuardada(ctx_.appDb, ctx_.systemDb, key, hoy);
    // A new liquidation starts with an empty due date: typed, or the default restored.
    txtVence_->setValue(g.existe && g.fchVenc ? *g.fchVenc : QDate());
    txtDep_->setValue(e.deposito.value_or(hoy));
    vencManual_ = g.vencManual;
    txtTotRetPer_->setValue(QVariant::fromValue(g.totRetPer.value_or(Money())));
    txtCuentas_->setValue(QVariant::fromValue(g.pagCuentas.value_or(Money())));
    lblTotRetPer_->setText(textoImporte(montos_.total));
    lblPCuenta_->setText(textoImporte(montos_.pagos));
    txtCoefInteres_->setVisible(g.coefManual);
    lblCoefInteres_->setVisible(!g.coefManual);
    txtCoefInteres_->setValue(g.coefInteres ? QVariant::fromValue(*g.coefInteres) : QVariant());
    cargando_ = false;
    refrescoCoeficiente();
    recalculo();
}

void frmLiqImpQ1::refrescoCoeficiente()
{
    const VistaCoeficiente v = refrescarCoeficiente(ctx_.systemDb, dateOf(txtVence_), dateOf(txtDep_), false);
    if (!v.cambia) return;
    txtCoefInteres_->setVisible(v.entradaVisible);
    lblCoefInteres_->setVisible(v.etiquetaVisible);
    lblTextoCoefInteres_->setEnabled(v.leyendaHabilitada);
    if (v.valor == VistaCoeficiente::Valor::Poner) {
        coef_ = v.coeficiente;
        const bool was = cargando_;
        cargando_ = true;
        txtCoefInteres_->setValue(QVariant::fromValue(v.coeficiente.redondeado()));
        cargando_ = was;
    } else if (v.valor == VistaCoeficiente::Valor::Vaciar) {
        coef_.reset();
        txtCoefInteres_->setValue(QVariant());
    }
}

EntradaVentana frmLiqImpQ1::entrada() const
{
    EntradaVentana e;
    if (tipo_ != TipoLiq::Mensual) e.total = amountOf(txtTotRetPer_);
    if (tipo_ == TipoLiq::Anterior2000) e.pagos = amountOf(txtCuentas_);
    e.vencimiento = dateOf(txtVence_);
    e.deposito = dateOf(txtDep_);
    e.vencManual = vencManual_;
    e.coefManual = !txtCoefInteres_->isHidden();
    if (e.coefManual) {
        const QVariant typed = txtCoefInteres_->value();
        if (typed.isValid()) e.coeficiente = Coeficiente::de(typed.value<Coefficient>());
    } else {
        e.coeficiente = coef_;
    }
    return e;
}

void frmLiqImpQ1::recalculo()
{
    const EntradaVentana e = entrada();
    liq_ = liquidacionVentana(ctx_.systemDb, tipo_, montos_, e);
    lblSaldo_->setText(textoImporte(liq_.saldo));
    const QString dias = textoDias(liq_.dias);
    lblDifDias_->setText(dias);
    lblDifDias_->setVisible(!dias.isEmpty());
    lblTextoDifDias_->setEnabled(!dias.isEmpty());
    lblCoefInteres_->setText(e.coeficiente ? e.coeficiente->texto() : QString());
    lblSubtotalSaldo_->setText(textoImporte(liq_.subtotal));
    lblInteres_->setText(textoImporte(liq_.interes));
    lblRec_->setText(textoPorcentaje(liq_.recargo));
    lblMontoRec_->setText(textoImporte(liq_.montoRecargo));
    lblDepositar_->setText(textoImporte(liq_.aDepositar));
}

void frmLiqImpQ1::accion(const QString& code)
{
    if (code == QLatin1String("M")) setState(Estado::Edicion);
    else if (code == QLatin1String("O")) aceptar();
    else if (code == QLatin1String("C")) guarded([&] { setState(Estado::Consulta); cargoLiquidacion(); });
    else if (code == QLatin1String("FG")) imprimir();
    else if (code == QLatin1String("S")) hide();
}

void frmLiqImpQ1::aceptar()
{
    guarded([&] {
        if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeDatos"), true, ctx_.notify())) return;
        if (auto r = aceptarLiquidacion(ctx_.appDb, ctx_.systemDb, ctx_.currentKey, entrada(), QDate::currentDate())) {
            tellRefusal(*r);
            return;
        }
        setState(Estado::Consulta);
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
        ctx_.launcher->open<PresentationOptionsForm>(
            {static_cast<int>(tipo_), lblSaldo_->text(), liq_.aDepositar.isZero()});
    });
}

} // namespace kivar
