/*
 * Shows one stored fine for an agent and regime, and lets the user edit, save, print or export it.
 * The window is built in code and driven by its base class: each button sends its action code to
 * accion, which calls back into the overrides here. Data runs in a loop, from the stored row
 * through cargar into the controls, then through entradas to aceptarMulta, after which the base
 * reloads. The regime key travels in the shared ctx_, so abrir has to set it before anything reads
 * the store.
 */
#include "liquidation/ui/frm_liq_multa.h"

#include "liquidation/regime_liquidation_print.h"
#include "liquidation/ui/tagged_control.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/shell_widgets.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivar {

using namespace kivar;

namespace {

// Keeps "no value" apart from zero: an invalid QVariant becomes nullopt, while 0 stays 0. The
// fortnight box needs this, as its range of 0 to 2 makes 0 a legitimate entry.
std::optional<int> entero(const ValidatedField* f)
{
    const QVariant v = f->value();
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

} // namespace

frmLiqMulta::frmLiqMulta(RunContext& ctx, QWidget* parent) : RegimeLiquidationForm(ctx, parent)
{
    // build has to come first, because it creates the controls and fills cmdMant_, the list that
    // SetButtonPictures walks afterwards.
    build();
    initForm(EstadoLiqMulta::Viendo);
    FormKit::SetButtonPictures(cmdMant_);
}

void frmLiqMulta::build()
{
    setObjectName("frmLiqMulta");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* frame1 = new QGroupBox(QStringLiteral("Tipo de multa"), this);
    frame1->setObjectName("Frame1");
    auto* tipos = new QVBoxLayout(frame1);
    // The order matters: entradas and cargar translate position i into fine type i + 1, so moving
    // a caption changes the type that gets stored under it.
    const char* captions[] = {"A &los deberes formales", "Por &omisión", "Por &defraudación"};
    for (int i = 0; i < 3; ++i) {
        auto* o = taggedControl<QRadioButton>(QStringLiteral("optTipo(%1)").arg(i).toUtf8().constData(), ";ENABLED=1;", frame1);
        o->setText(QString::fromUtf8(captions[i]));
        tipos->addWidget(o);
        optTipo_ << o;
    }

    auto* fmeDatos = new QGroupBox(QStringLiteral("Datos"), this);
    fmeDatos->setObjectName("fmeDatos");
    auto* g = new QGridLayout(fmeDatos);
    // Column 0 holds the captions and the entries start at column 1. The file number below spreads
    // its boxes over columns 1 onwards, one each, so a wide entry takes a span to run across them
    // instead of stretching the first column.
    const auto fila = [&](int row, const char* label, const char* caption, QWidget* w, int span = 1) {
        auto* l = new QLabel(QString::fromUtf8(caption), fmeDatos);
        l->setObjectName(QString::fromUtf8(label));
        l->setBuddy(w);
        g->addWidget(l, row, 0);
        g->addWidget(w, row, 1, 1, span);
    };
    txtAño_ = taggedControl<ValidatedField>("txtAño", ";ENABLED=1;", fmeDatos);
    txtAño_->configure(2, QStringLiteral("0000"), 0, 1992, 2500, 4);
    txtMes_ = taggedControl<ValidatedField>("txtMes", ";ENABLED=1;", fmeDatos);
    txtMes_->configure(2, QStringLiteral("00"), 0, 1, 12, 2);
    txtQuincena_ = taggedControl<ValidatedField>("txtQuincena", ";ENABLED=1;", fmeDatos);
    txtQuincena_->configure(2, QStringLiteral("0"), 0, 0, 2, 1);
    txtNroRes_ = taggedControl<ValidatedField>("txtNroRes", ";ENABLED=1;REQ=NO;", fmeDatos);
    txtNroRes_->configure(1, QString(), 0, QVariant(), QVariant(), 8);
    fila(0, "Label1", "&Año", txtAño_);
    fila(1, "Label2", "&Mes", txtMes_);
    fila(2, "Label3", "&Quincena", txtQuincena_);
    fila(3, "lblInfo(2)", "Nro de &resolución", txtNroRes_, 6);

    // The heading's words, each in the column of the box it names.
    const QStringList encabezados = MultaText::encabezadoExpediente.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QWidget* primera = nullptr;
    // Each part gets a heading in row 4 and its box in row 5 of the same column. value(i) yields
    // an empty heading if the text has fewer words than there are parts.
    for (int i = 0; i < kPartesExpediente; ++i) {
        auto* encabezado = new QLabel(encabezados.value(i), fmeDatos);
        encabezado->setObjectName(QStringLiteral("Label4(%1)").arg(i));
        g->addWidget(encabezado, 4, 1 + i, Qt::AlignHCenter | Qt::AlignBottom);
        const ParteExpediente& p = partesExpediente()[i];
        auto* f = taggedControl<ValidatedField>(p.control, ";ENABLED=1;REQ=NO;", fmeDatos);
        // Numeric parts take a mask of as many zeros as their length, so a length of 4 gives
        // "0000". The last part is alphanumeric, so it gets just a length limit here and has its
        // keys screened by eventFilter.
        if (i < kPartesExpediente - 1)
            f->configure(2, QString(p.largo, QLatin1Char('0')), 0, p.minimo, p.maximo, p.largo);
        else
            f->setMaxLength(2);
        f->installEventFilter(this);
        g->addWidget(f, 5, 1 + i);
        txtNroExp_ << f;
        if (!primera) primera = f;
    }
    auto* lblExp = new QLabel(QStringLiteral("Nro de &expediente"), fmeDatos);
    lblExp->setObjectName("lblInfo(3)");
    lblExp->setBuddy(primera);
    g->addWidget(lblExp, 5, 0);
    txtFechaPago_ = taggedControl<DateField>("txtFechaPago", ";ENABLED=1;", fmeDatos);
    txtFechaPago_->mensajeerrmin = QStringLiteral("La fecha ingresada no alcanza el mínimo permitido");
    txtTotalImp_ = taggedControl<ValidatedField>("txtTotalImp", ";ENABLED=1;", fmeDatos);
    txtTotalImp_->configure(3, QStringLiteral("#,###,##0.0"), kDecimalesMulta, QVariant::fromValue(Money()),
                            QVariant::fromValue(kMultaMaximo), 0);
    fila(6, "lblInfo(0)", "&Fecha de pago", txtFechaPago_, 2);
    fila(7, "lblInfo(1)", "&Importe de multa", txtTotalImp_, 2);

    auto* buttons = new QHBoxLayout;
    const auto click = [this](QPushButton* b) { accion(FormKit::actionOf(b)); };
    // The number in each entry is the button's index in the array, not its place in the row. The
    // indexes are out of sequence, hence one CreateButtonArray call per button. The ACC letter in
    // the tag is the code that accion tests.
    const std::pair<int, FormKit::ButtonDef> defs[] = {
        {4, {"Acep", "Aceptar", ";ACC=O;ENABLED=1;VISIBLE=1;"}},
        {5, {"Canc", "Cancelar", ";ACC=C;ENABLED=1;VISIBLE=1;"}},
        {1, {"Mod", "Modificar", ";ACC=M;ENABLED=%0%2%;VISIBLE=%0%2%;DEF=;"}},
        {3, {"Imp", "Imprimir Formulario", ";ACC=F;ENABLED=0;VISIBLE=%0%2%;"}},
        {0, {"GenDis", "Generar Disquete", ";ACC=G;VISIBLE=%0%2%;ENABLED=0;"}},
        {6, {"Salir", "Salir", ";ACC=S;ENABLED=%0%2%;VISIBLE=%0%2%;"}},
    };
    for (const auto& [index, def] : defs) cmdMant_ += FormKit::CreateButtonArray(this, buttons, {def}, click, index);

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame1);
    main->addWidget(fmeDatos);
    main->addLayout(buttons);
}

bool frmLiqMulta::eventFilter(QObject* watched, QEvent* event)
{
    // Part "doble" takes letters and digits only; every other printable key is discarded.
    if (event->type() == QEvent::KeyPress && watched == txtNroExp_.value(kPartesExpediente - 1)) {
        // Keys such as the arrows give no text, and Backspace gives a control character, so both
        // fall through to the base. The box is looked up with value() because the filter is
        // installed before the box joins the list; until then the lookup gives null and matches
        // nothing.
        const QString t = static_cast<QKeyEvent*>(event)->text();
        if (t.size() == 1 && t.at(0).isPrint() && !caracterDoble(t.at(0))) return true;
    }
    return RegimeLiquidationForm::eventFilter(watched, event);
}

// The order is fixed: abrir stores the key that cargar queries with, and estadoVista judges the
// controls that cargar has just filled. A false result tells inicializo not to open the window.
bool frmLiqMulta::prepare(const Contract::Args& args)
{
    return guarded([&] {
        abrir(args);
        permitoEditar_ = args.permitoEditar;
        cargar();
        estadoVista();
        centrarFormulario(this);
    });
}

// Blocks until the dialog closes. The result is empty whatever the user did, since changes reach
// the store through guardar and not through the return value.
FineLiquidationForm::Result frmLiqMulta::inicializo(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

// Type 0 means that no option is checked; otherwise the second option, index 1, gives type 2.
// Blank numbers, an invalid date and a missing amount stay unset in the Multa, so that they are
// not taken for zeros.
Multa frmLiqMulta::entradas() const
{
    Multa m;
    m.tipo = 0;
    for (int i = 0; i < optTipo_.size(); ++i)
        if (optTipo_[i]->isChecked()) m.tipo = i + 1;
    m.año = entero(txtAño_);
    m.mes = entero(txtMes_);
    m.quincena = entero(txtQuincena_);
    m.nroRes = txtNroRes_->text().trimmed();
    for (int i = 0; i < kPartesExpediente; ++i) m.expediente[i] = txtNroExp_[i]->text().trimmed();
    const QDate d = txtFechaPago_->value();
    if (d.isValid()) m.fechaPago = d;
    const QVariant v = txtTotalImp_->value();
    if (v.isValid()) m.importe = v.value<Money>();
    return m;
}

// Also serves Cancelar, which reloads and so discards whatever was typed. With no stored row the
// entries are left blank and the type defaults to 1, the first option. A type outside 1 to 3
// selects no option, which keeps the index within the list.
void frmLiqMulta::cargar()
{
    const auto m = leerMulta(ctx_.appDb, ctx_.agentCuit, ctx_.liqNroReg);
    FormKit::ClearControls(this, QStringLiteral("fmeDatos"));
    const auto numero = [](const std::optional<int>& n) { return n ? QVariant(qlonglong(*n)) : QVariant(); };
    txtAño_->setValue(m ? numero(m->año) : QVariant());
    txtMes_->setValue(m ? numero(m->mes) : QVariant());
    txtQuincena_->setValue(m ? numero(m->quincena) : QVariant());
    txtNroRes_->setText(m ? m->nroRes : QString());
    txtFechaPago_->setValue(m && m->fechaPago ? *m->fechaPago : QDate());
    txtTotalImp_->setValue(m && m->importe ? QVariant::fromValue(*m->importe) : QVariant());
    for (int i = 0; i < kPartesExpediente; ++i) txtNroExp_[i]->setText(m ? m->expediente[i] : QString());
    const int tipo = m ? m->tipo : 1;
    if (tipo >= 1 && tipo <= optTipo_.size()) optTipo_[tipo - 1]->setChecked(true);
}

// The state comes from the controls, not from the store, so this belongs right after cargar,
// before the user can edit anything.
void frmLiqMulta::estadoVista()
{
    setState(estadoMulta(entradas()) == 2 ? EstadoLiqMulta::Cero : EstadoLiqMulta::Viendo);
}

QWidget* frmLiqMulta::primeraEntrada() const { return txtAño_; }

std::optional<Refusal> frmLiqMulta::guardar() { return aceptarMulta(ctx_.appDb, ctx_.agentCuit, ctx_.liqNroReg, entradas()); }

// The flag that tells printing from file generation is ignored: both must pass the same check.
std::optional<Refusal> frmLiqMulta::puedeEmitir(bool) { return puedeEmitirMulta(ctx_.appDb, ctx_.agentCuit, ctx_.liqNroReg); }

// Reads the stored row again, so entries not yet accepted do not reach the printed form. A row
// must exist, as *m needs one; the base calls this after puedeEmitir has raised no refusal.
PrintRequest frmLiqMulta::solicitudImpresion()
{
    const auto m = leerMulta(ctx_.appDb, ctx_.agentCuit, ctx_.liqNroReg);
    return solicitud5015(ctx_.appDb, ctx_.systemDb, {ctx_.agentCuit, ctx_.agentName, ctx_.liqNroReg, esRet_}, *m);
}

} // namespace kivar
