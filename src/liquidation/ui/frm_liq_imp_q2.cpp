/*
 * Liquidates a second fortnight in three tabs: what is still owed for the first fortnight, the
 * second fortnight's own tax, and the sum of both. Each fortnight has its own panel, but the two
 * are tied together: they share one manual-due-date flag, and a deposit date entered in one is
 * copied to the other. prepare loads both from a single stored row; after that a change in either
 * panel runs recalculo, which computes both fortnights again and refreshes the three tabs. The tax
 * amounts come from montos_ and can't be typed here, only dates and coefficients. Accepting hands
 * both fortnights over in one call.
 */
#include "liquidation/ui/frm_liq_imp_q2.h"

#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kivar {

frmLiqImpQ2::frmLiqImpQ2(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    build();
    initForm(Estado::Consulta);
    FormKit::SetButtonPictures(cmdMant_);
    tamañoLiquidacion(this, 7815, 6465);
}

QWidget* frmLiqImpQ2::primeraQuincena()
{
    // Created without a parent: addTab in build gives the page to the tab widget, which then owns
    // it and everything on it.
    auto* page = new QWidget;
    frame2_ = new QGroupBox(page);
    frame2_->setObjectName("Frame2");
    auto* g = new QGridLayout(frame2_);
    lblDifQ1_ = figuraLiquidacion(frame2_, "lblDifQ1");
    g->addWidget(leyendaLiquidacion(frame2_, "Label4", "Diferencia quincena 1"), 0, 0);
    g->addWidget(lblDifQ1_, 0, 1);
    // aceptar asks for a frame named fmeDatosQ1, so this suffix and that name have to stay in
    // step.
    panelQ1_ = new PanelLiquidacion(ctx_.systemDb, page, QStringLiteral("Q1"));
    panelQ1_->fmeRecargo->setObjectName("Frame4");
    panelQ1_->fmeTotal->setObjectName("Frame3");
    auto* v = new QVBoxLayout(page);
    v->addWidget(frame2_);
    v->addWidget(panelQ1_->fmeDatos);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(panelQ1_->fmeRecargo);
    bottom->addWidget(panelQ1_->fmeTotal);
    v->addLayout(bottom);
    return page;
}

// Total and payments are figures filled at load time; of the three in this frame only the balance
// is written again by recalculo, as dates and coefficients change.
QWidget* frmLiqImpQ2::segundaQuincena()
{
    auto* page = new QWidget;
    frame1_ = new QGroupBox(page);
    frame1_->setObjectName("Frame1");
    auto* g = new QGridLayout(frame1_);
    lblTotRetPer_ = figuraLiquidacion(frame1_, "lblTotRetPer");
    lblPCuenta_ = figuraLiquidacion(frame1_, "lblPCuenta");
    lblSaldo_ = figuraLiquidacion(frame1_, "lblSaldo");
    g->addWidget(leyendaLiquidacion(frame1_, "lblTotalRetPer", "Total segunda &quincena", lblTotRetPer_), 0, 0);
    g->addWidget(lblTotRetPer_, 0, 1);
    g->addWidget(leyendaLiquidacion(frame1_, "Label2", "Pa&go a cuenta", lblPCuenta_), 1, 0);
    g->addWidget(lblPCuenta_, 1, 1);
    g->addWidget(leyendaLiquidacion(frame1_, "Label3", "Saldo"), 2, 0);
    g->addWidget(lblSaldo_, 2, 1);
    panel_ = new PanelLiquidacion(ctx_.systemDb, page, QString());
    auto* v = new QVBoxLayout(page);
    v->addWidget(frame1_);
    v->addWidget(panel_->fmeDatos);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(panel_->fmeRecargo);
    bottom->addWidget(panel_->fmeTotal);
    v->addLayout(bottom);
    return page;
}

// Holds no entries: recalculo fills the four figures from the results of both fortnights.
QWidget* frmLiqImpQ2::liquidacionFinal()
{
    auto* page = new QWidget;
    auto* frame6 = new QGroupBox(QStringLiteral("Saldos"), page);
    frame6->setObjectName("Frame6");
    auto* g = new QGridLayout(frame6);
    lblfchDep_ = figuraLiquidacion(frame6, "lblfchDep");
    lblDepQuin1_ = figuraLiquidacion(frame6, "lblDepQuin1");
    lblDepQuin2_ = figuraLiquidacion(frame6, "lblDepQuin2");
    lblTotalDepositar_ = figuraLiquidacion(frame6, "lblTotalDepositar", true);
    lblTotalDepositar_->setStyleSheet(QStringLiteral("color: white; background-color: #000080;"));
    g->addWidget(leyendaLiquidacion(frame6, "lblInfo(12)", "Fecha de depósito"), 0, 0);
    g->addWidget(lblfchDep_, 0, 1);
    g->addWidget(leyendaLiquidacion(frame6, "Label5", "A depositar primera quincena"), 1, 0);
    g->addWidget(lblDepQuin1_, 1, 1);
    g->addWidget(leyendaLiquidacion(frame6, "Label7", "A depositar segunda quincena"), 2, 0);
    g->addWidget(lblDepQuin2_, 2, 1);
    g->addWidget(leyendaLiquidacion(frame6, "Label9", "Total de importe a depositar"), 3, 0);
    g->addWidget(lblTotalDepositar_, 3, 1);
    auto* v = new QVBoxLayout(page);
    v->addWidget(frame6);
    v->addStretch();
    return page;
}

void frmLiqImpQ2::build()
{
    setObjectName("frmLiqImpQ2");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ssDatosLiq_ = new QTabWidget(this);
    ssDatosLiq_->setObjectName("ssDatosLiq");
    ssDatosLiq_->addTab(primeraQuincena(), QStringLiteral("&Primera quincena"));
    ssDatosLiq_->addTab(segundaQuincena(), QStringLiteral("&Segunda quincena"));
    ssDatosLiq_->addTab(liquidacionFinal(), QStringLiteral("&Liquidación final"));

    // The pages must already exist, since building them is what creates the two panels wired here.
    for (PanelLiquidacion* p : {panelQ1_, panel_}) {
        p->txtVence->setProperty("tag", ";REQ=SI;ENABLED=3;");
        p->txtDep->setProperty("tag", ";REQ=SI;ENABLED=3;");
        p->txtCoefInteres->setProperty("tag", ";DTA=NO;ENABLED=3;");
        connect(p, &PanelLiquidacion::cambio, this, [this] { recalculo(); });
        // One flag for both due dates: typing either sets it, either restore clears it.
        connect(p->txtVence, &QLineEdit::textEdited, this, [this] { panelQ1_->vencManual = panel_->vencManual = true; });
        connect(p->cmdRest, &QPushButton::clicked, this, [this] { panelQ1_->vencManual = panel_->vencManual = false; });
    }
    // Copied on leaving the entry and not at each key, so that a half-typed date doesn't reach the
    // other tab.
    connect(panel_->txtDep, &DateField::lostFocus, this, [this] { igualoDeposito(panel_->txtDep, panelQ1_->txtDep); });
    connect(panelQ1_->txtDep, &DateField::lostFocus, this, [this] { igualoDeposito(panelQ1_->txtDep, panel_->txtDep); });
    // Brings forward the tab that holds the due date getting the focus. The numbers are positions
    // in the order of the addTab calls above, so moving a tab means changing them, and the 0 in
    // prepare too.
    connect(panel_->txtVence, &DateField::gotFocus, this, [this] { ssDatosLiq_->setCurrentIndex(1); });
    connect(panelQ1_->txtVence, &DateField::gotFocus, this, [this] { ssDatosLiq_->setCurrentIndex(0); });

    auto* buttons = new QHBoxLayout;
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Aceptar", nullptr, ";ACC=O;ENABLED=3;VISIBLE=3;"},
                                           {"Cancelar", nullptr, ";ACC=C;ENABLED=3;VISIBLE=3;"},
                                           {"Mod", "Modificar", ";ACC=M;ENABLED=0;VISIBLE=0;DEF=;"},
                                           {"Imp", "Imprimir Formulario", ";ACC=FG;ENABLED=0;VISIBLE=0;DEF=;"},
                                           {"Salir", "Salir", ";ACC=S;ENABLED=0;VISIBLE=0;"}},
                                          [this](QPushButton* b) { accion(FormKit::actionOf(b)); });
    auto* main = new QVBoxLayout(this);
    main->addWidget(ssDatosLiq_);
    main->addLayout(buttons);
}

// Loads before setting the view state, and leaves the first tab in front each time the window
// opens.
bool frmLiqImpQ2::prepare(const Contract::Args& args)
{
    return guarded([&] {
        setWindowTitle(args.titulo);
        cargoLiquidacion();
        const QString efectuadas = ctx_.currentKey.retencion ? QStringLiteral("Retenciones efectuadas")
                                                             : QStringLiteral("Percepciones efectuadas");
        frame1_->setTitle(efectuadas);
        frame2_->setTitle(efectuadas);
        setState(Estado::Consulta);
        ssDatosLiq_->setCurrentIndex(0);
        // No due date stored and none on record: said once, on opening; the user types it.
        for (const bool q1 : {true, false}) {
            // Each fortnight is asked about separately, the first one first, so opening can give
            // two notices, one or none.
            const QString aviso =
                entradaGuardada(ctx_.appDb, ctx_.systemDb, ctx_.currentKey, QDate::currentDate(), q1).sinVencimiento;
            if (!aviso.isEmpty()) ctx_.notify().ShowMessage(aviso);
        }
    });
}

SecondFortnightLiquidationForm::Result frmLiqImpQ2::ejecutar(const Contract::Args& args)
{
    // exec returns when the window is hidden, which is what the Salir button does; if prepare
    // failed, the window isn't shown at all.
    if (prepare(args)) exec();
    return {};
}

// Both fortnights come from one row: the columns with Q1 feed the first panel, the plain ones the
// second.
void frmLiqImpQ2::cargoLiquidacion()
{
    const DeclarationKey& key = ctx_.currentKey;
    const bool percibido = esPercibido(ctx_.appDb, key);
    // The two searches differ only in the fortnight: a fixed 1 here, the declaration's own below.
    const auto defQ1 = buscarVencimiento(ctx_.systemDb, key.nroReg, percibido, key.año, key.periodo, 1);
    const auto defQ2 = buscarVencimiento(ctx_.systemDb, key.nroReg, percibido, key.año, key.periodo, key.quincena);
    panelQ1_->vencimientoPorDefecto(defQ1);
    panel_->vencimientoPorDefecto(defQ2);
    const LiqGuardada g = leerLiquidacion(ctx_.appDb, key);
    montos_ = montosDeclaracion(ctx_.appDb, key, g);
    lblDifQ1_->setText(textoImporte(montos_.diferenciaQ1Mostrada()));
    lblTotRetPer_->setText(textoImporte(montos_.total));
    lblPCuenta_->setText(textoImporte(montos_.pagos));
    // An empty due date takes the default; the flag stays as stored.
    panelQ1_->vencManual = panel_->vencManual = g.vencManual;
    // With no stored due date and a default of 20/03 the panel receives 20/03; a stored 22/03 wins
    // over it; with neither it receives none. Deposit dates have no such fallback and load as
    // stored.
    panelQ1_->cargo(g.fchVencQ1 ? g.fchVencQ1 : defQ1, g.fchDepQ1, g.coefManualQ1, g.coefInteresQ1);
    panel_->cargo(g.fchVenc ? g.fchVenc : defQ2, g.fchDep, g.coefManual, g.coefInteres);
    // Comes after both panels are loaded, because it reads the two; any earlier it would mix new
    // dates of one fortnight with old ones of the other.
    recalculo();
}

// The flag is read from panel_ even when `p` is the first fortnight's panel, so the core gets the
// same answer for both. Read entries through this method and not straight from a panel.
EntradaVentana frmLiqImpQ2::entrada(const PanelLiquidacion* p) const
{
    EntradaVentana e = p->entrada();
    e.vencManual = panel_->vencManual;
    return e;
}

// Computes both fortnights whichever one changed, because the last tab adds them up.
void frmLiqImpQ2::recalculo()
{
    q1_ = liquidacionVentanaQ1(ctx_.systemDb, montos_, entrada(panelQ1_));
    q2_ = liquidacionVentana(ctx_.systemDb, TipoLiq::SegundaQuincena, montos_, entrada(panel_));
    lblSaldo_->setText(textoImporte(q2_.saldo));
    panelQ1_->muestro(q1_);
    panel_->muestro(q2_);
    lblDepQuin1_->setText(textoImporte(q1_.aDepositar));
    lblDepQuin2_->setText(textoImporte(q2_.aDepositar));
    // With 150,00 for the first fortnight and 1.200,00 for the second, this shows 1.350,00.
    lblTotalDepositar_->setText(textoImporte(q1_.aDepositar + q2_.aDepositar));
    // The second fortnight's deposit date stands for the whole payment, igualoDeposito having
    // copied it across; without one the figure is blank.
    lblfchDep_->setText(q2_.deposito ? q2_.deposito->toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// An invalid or empty date isn't copied, so clearing one entry leaves the other as it was. Leaving
// 15/06 while the other holds 10/06 writes 15/06 there; leaving that one afterwards finds them
// equal and writes nothing, which avoids another round of change signals.
void frmLiqImpQ2::igualoDeposito(DateField* from, DateField* to)
{
    if (from->value().isValid() && from->value() != to->value()) to->setText(from->text());
}

// Of these codes only cancelling reloads the stored row; after accepting, the entries stay on
// screen as they were typed.
void frmLiqImpQ2::accion(const QString& code)
{
    if (code == QLatin1String("M")) setState(Estado::Edicion);
    else if (code == QLatin1String("O")) aceptar();
    else if (code == QLatin1String("C")) guarded([&] { setState(Estado::Consulta); cargoLiquidacion(); });
    else if (code == QLatin1String("FG")) imprimir();
    else if (code == QLatin1String("S")) hide();
}

void frmLiqImpQ2::aceptar()
{
    guarded([&] {
        // The second fortnight's frame is checked first, and the first failure ends the method
        // before anything is stored.
        for (const char* frame : {"fmeDatos", "fmeDatosQ1"})
            if (!FormKit::CheckRequired(this, stateNumber(), QString::fromUtf8(frame), false, ctx_.notify())) return;
        // The second fortnight goes before the first. Both arguments have the same type, so
        // exchanging them would still compile and would swap the fortnights' dates and
        // coefficients.
        if (auto r = aceptarLiquidacionQ2(ctx_.appDb, ctx_.systemDb, ctx_.currentKey, entrada(panel_), entrada(panelQ1_),
                                          QDate::currentDate())) {
            tellRefusal(*r);
            return;
        }
        setState(Estado::Consulta);
    });
}

void frmLiqImpQ2::imprimir()
{
    guarded([&] {
        if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeDatos"), true, ctx_.notify())) return;
        // Checks the entries on screen against the payments read at the last load, in the same
        // order of fortnights as when storing.
        if (auto r = chequeoImpresionQ2(ctx_.appDb, ctx_.systemDb, ctx_.currentKey, entrada(panel_), entrada(panelQ1_),
                                        montos_.pagos)) {
            tellRefusal(*r);
            return;
        }
        // 4 is the number of TipoLiq::SegundaQuincena; the other liquidation window opens the same
        // options with 1, 2 or 3.
        ctx_.launcher->open<PresentationOptionsForm>({4});
    });
}

} // namespace kivar
