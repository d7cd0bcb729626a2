/*
 * Supplies what perceptions add to the shared form frmDetalle: the entry panel, two totals frames,
 * the writing of a row and the checks on leaving. cargoTotales loads the stored compensation and
 * first-fortnight payment, while muestroTotales puts the figures of totales_ on the labels. Both
 * end in ajustoCompensacion, as does a change of state; it sets how the compensation entry appears
 * and then recomputes the amount to deposit. salgo commits the two typed amounts, has them checked
 * and stores them. The frame shown depends on esMensual alone.
 */
#include "detail/ui/frm_per.h"

#include "detail/detail_leaving.h"
#include "detail/detail_texts.h"
#include "detail/perception_rules.h"
#include "detail/ui/detail_widgets.h"
#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kivar {


namespace {
const QString kTotales = QStringLiteral("#,###,###,###,##0.00");
using C = CampoDetalle;
// The column a field of the row is stored in.
QString col(CampoDetalle campo) { return columnaDetalle(false, campo); }
}

// The seven columns are matched by seven widths in the same order. The taxable base has an entry
// but no column, so its field is passed separately.
frmPer::frmPer(RunContext& ctx, QWidget* parent)
    : frmDetalle(ctx, parent, tablaPercepciones(),
                 {{"CUIT contrib.", col(C::Cuit)},
                  {"Importe", col(C::Importe), "#,###,###,##0.00", Qt::AlignRight},
                  {"Fecha", col(C::Fecha)},
                  {"Tipo", col(C::TipoComprobante), {}, Qt::AlignHCenter},
                  {"Letra", col(C::LetraComprobante), {}, Qt::AlignHCenter},
                  {"Sucursal", col(C::Sucursal), mascaraDetalle(C::Sucursal), Qt::AlignHCenter},
                  {"Emisión", col(C::Emision), mascaraDetalle(C::Emision), Qt::AlignHCenter}},
                 {1200, 1400, 1000, 700, 700, 800, 1000}, {col(C::BaseImp)}, "fmeDatos(1)")
{
    // Called from here because, inside frmDetalle's own constructor, a virtual call would not yet
    // reach the overrides of frmPer.
    build("frmPer");
}

void frmPer::buildEntries(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    const QString tag = QStringLiteral(";ENABLED=%2%3%;DEF=;");
    txtCUIT_ = new CuitField(panel);
    txtCUIT_->mensajeerr = DetailText::cuitInvalido;
    filaEntrada(grid, 0, QStringLiteral("C&UIT del contribuyente percibido"), txtCUIT_, "txtCUIT", tag, col(C::Cuit));
    txtFechaPer_ = new DateField(panel);
    entradaFecha(txtFechaPer_, DetailText::fechaMinima);
    filaEntrada(grid, 1, QStringLiteral("&Fecha de percepción"), txtFechaPer_, "txtFechaPer", tag, col(C::Fecha));
    cboTipoComprobante_ = new QComboBox(panel);
    for (const auto& t : tiposComprobante()) cboTipoComprobante_->addItem(t.texto, t.dato);
    // No field is passed: the combo shows a text while the record holds a character, so
    // muestroFilaExtra selects the item itself.
    filaEntrada(grid, 2, QStringLiteral("&Tipo de comprobante"), cboTipoComprobante_, "cboTipoComprobante",
                ";ENABLED=%2%3%;DEF=-1;");
    // A hidden carrier of the type as it is stored. It has the dataField the combo lacks, and
    // acepto falls back on it when the combo gives no code.
    txtTipoComp_ = new QLineEdit(panel);
    txtTipoComp_->setObjectName("txtTipoComp");
    txtTipoComp_->setProperty("dataField", col(C::TipoComprobante));
    txtTipoComp_->hide();
    // activated fires only on a user's choice, so selecting the item for a loaded row writes
    // nothing back. The item's number is a character code: 65 would become "A".
    connect(cboTipoComprobante_, &QComboBox::activated, this, [this](int i) {
        if (estado() == Estado::Agregando || estado() == Estado::Modificando)
            txtTipoComp_->setText(QChar(cboTipoComprobante_->itemData(i).toInt()));
    });
    cboLetraComprobante_ = new QComboBox(panel);
    cboLetraComprobante_->addItems(letrasComprobante());
    filaEntrada(grid, 3, QStringLiteral("&Letra de comprobante"), cboLetraComprobante_, "cboLetraComprobante",
                ";ENABLED=%2%3%;DEF=-1;DTA=i;");
    txtNroSuc_ = new ValidatedField(panel);
    entradaEntera(txtNroSuc_, kRangoSucursal);
    filaEntrada(grid, 4, QStringLiteral("Número de &sucursal"), txtNroSuc_, "txtNroSuc", tag, col(C::Sucursal));
    txtNroEm_ = new ValidatedField(panel);
    entradaEntera(txtNroEm_, kRangoEmision);
    filaEntrada(grid, 5, QStringLiteral("Número de &emisión"), txtNroEm_, "txtNroEm", tag, col(C::Emision));
    txtBase_ = new ValidatedField(panel);
    entradaImporte(txtBase_, "##,###,##0.00", kRangoBaseImponible);
    filaEntrada(grid, 6, QStringLiteral("&Base imponible"), txtBase_, "txtBase", tag, col(C::BaseImp));
    txtImporte_ = new ValidatedField(panel);
    entradaImporte(txtImporte_, "#,###,##0.00", kRangoImportePercepcion);
    filaEntrada(grid, 7, QStringLiteral("&Importe de percepción"), txtImporte_, "txtImporte", tag, col(C::Importe));
}

void frmPer::buildTotals(QVBoxLayout* area)
{
    fmeTotal_ = new QGroupBox(QStringLiteral("Totales"), this);
    fmeTotal_->setObjectName("fmeTotal");
    auto* g = new QGridLayout(fmeTotal_);
    lblPerSop_ = etiquetaTotal(fmeTotal_, "lblPerSop");
    lblPerDeduc_ = etiquetaTotal(fmeTotal_, "lblPerDeduc");
    g->addWidget(new QLabel(QStringLiteral("Total percepciones efectuadas"), fmeTotal_), 0, 0);
    g->addWidget(lblPerSop_, 0, 1);
    txtComp_ = new ValidatedField(fmeTotal_);
    entradaImporte(txtComp_, "###,###,###,##0.00", kRangoPago);
    // The caption is kept because ajustoCompensacion shows or hides it separately from the entry.
    lblComp_ = filaEntrada(g, 1, QStringLiteral("Total compensación"), txtComp_, "txtComp", ";DTA=pp;", "compensacion");
    // Keeps the amount to deposit in step with the entry, whether the text changes by typing or
    // through setValue.
    connect(txtComp_, &QLineEdit::textChanged, this, [this] { muestroADepositar(); });
    g->addWidget(new QLabel(QStringLiteral("Total percepciones a depositar"), fmeTotal_), 2, 0);
    g->addWidget(lblPerDeduc_, 2, 1);

    fmeTotQ_ = new QGroupBox(QStringLiteral("Totales"), this);
    fmeTotQ_->setObjectName("fmeTotQ");
    auto* q = new QGridLayout(fmeTotQ_);
    lblTotQ1_ = etiquetaTotal(fmeTotQ_, "lblTotQ1");
    lblTotQ2_ = etiquetaTotal(fmeTotQ_, "lblTotQ2");
    q->addWidget(new QLabel(QStringLiteral("Total percep. de quincena 1"), fmeTotQ_), 0, 0);
    q->addWidget(lblTotQ1_, 0, 1);
    q->addWidget(new QLabel(QStringLiteral("Total percep. de quincena 2"), fmeTotQ_), 1, 0);
    q->addWidget(lblTotQ2_, 1, 1);
    txtPago_ = new ValidatedField(fmeTotQ_);
    entradaImporte(txtPago_, "###,###,###,##0.00", kRangoPago);
    filaEntrada(q, 2, QStringLiteral("&Pago quincena 1"), txtPago_, "txtPago", ";DTA=pp;ENABLED=%0%1%4%;", "pagoQ1");
    area->addWidget(fmeTotal_);
    area->addWidget(fmeTotQ_);
}

// Decided by the period and not by the widgets' visibility, so the answer holds before the form is
// on screen.
QGroupBox* frmPer::marcoTotalesVisible() const { return esMensual() ? fmeTotal_ : fmeTotQ_; }

// Tells an empty entry from an amount of zero: only a variant that really holds a Money gives a
// value. A bare value<Money>() would turn the empty one into a default Money.
std::optional<Money> frmPer::importeDe(ValidatedField* f)
{
    const QVariant v = f->value();
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    return std::nullopt;
}

// Both frames are filled, whichever is shown. The compensation is adjusted last because its rules
// depend on the total, so totales_ must be current before this runs.
void frmPer::muestroTotales()
{
    fmeTotal_->setVisible(esMensual());
    fmeTotQ_->setVisible(!esMensual());
    lblPerSop_->setText(formatMask(totales_.total, kTotales));
    lblTotQ1_->setText(formatMask(totales_.q1, kTotales));
    lblTotQ2_->setText(formatMask(totales_.q2, kTotales));
    ajustoCompensacion();
}

// controlesCompensacion decides from the permission, the state and the total; this method only
// applies the answer. Emptying comes first, so that the amount to deposit is worked out without
// the dropped compensation.
void frmPer::ajustoCompensacion()
{
    const ControlesCompensacion c = controlesCompensacion(compensacionPermitida_, stateNumber(), totales_.total);
    if (c.vaciar) txtComp_->setValue(QVariant());
    txtComp_->setHidden(!c.visible);
    txtComp_->setEnabled(c.habilitado);
    lblComp_->setHidden(!c.etiquetaVisible);
    // Needed even when the entry's text stays the same: the total may be new, and textChanged
    // would then stay silent.
    muestroADepositar();
}

DetailTotals frmPer::totalesMostrados() const
{
    DetailTotals t;
    t.total = lblPerSop_->text();
    // isHidden looks at the entry's own setting; isVisible would also be false whenever the form
    // or the frame is not shown.
    t.compensacionVisible = !txtComp_->isHidden();
    t.compensacion = txtComp_->text();
    t.aDepositar = lblPerDeduc_->text();
    t.totalQ1 = lblTotQ1_->text();
    t.totalQ2 = lblTotQ2_->text();
    t.pagoQ1 = txtPago_->text();
    return t;
}

void frmPer::muestroADepositar()
{
    lblPerDeduc_->setText(formatMask(percepcionesADepositar(totales_.total, importeDe(txtComp_)), kTotales));
}

void frmPer::alCambiarEstado()
{
    // The entry is null until buildTotals has created it, and a state change before that has
    // nothing to adjust.
    if (txtComp_) ajustoCompensacion();
}

// The permission and the stored amount have to be in place before ajustoCompensacion, which may
// empty the entry again. An amount that was never stored leaves its entry empty, not at zero.
void frmPer::cargoTotales()
{
    compensacionPermitida_ = compensacionPermitida(ctx_.systemDb, ctx_.currentKey.nroReg);
    const TotalesPer t = cargoTotalesPer(ctx_.appDb, ctx_.currentKey, esMensual());
    txtComp_->setValue(t.compensacion ? QVariant::fromValue(*t.compensacion) : QVariant());
    txtPago_->setValue(t.pagoQ1 ? QVariant::fromValue(*t.pagoQ1) : QVariant());
    ajustoCompensacion();
}

void frmPer::muestroFilaExtra(const Record& r)
{
    const QString tipo = r.value(col(C::TipoComprobante)).toString();
    // The code of the first character is the item's data, so "A" looks up 65. at(0) needs a
    // non-empty text, hence the test; a code not in the list gives -1, which selects nothing.
    if (!tipo.isEmpty()) cboTipoComprobante_->setCurrentIndex(cboTipoComprobante_->findData(int(tipo.at(0).unicode())));
    cboLetraComprobante_->setCurrentIndex(cboLetraComprobante_->findText(r.value(col(C::LetraComprobante)).toString()));
}

Aceptacion frmPer::acepto(std::optional<int> nro)
{
    // With nothing selected currentData is invalid and toInt gives 0, so the character comes from
    // the hidden field instead.
    const int code = cboTipoComprobante_->currentData().toInt();
    const Percepcion p{txtCUIT_->value(),
                       txtFechaPer_->value(),
                       code ? QString(QChar(code)) : txtTipoComp_->text(),
                       cboLetraComprobante_->currentText(),
                       txtNroSuc_->value().toLongLong(),
                       txtNroEm_->value().toLongLong(),
                       txtBase_->value().value<Money>(),
                       txtImporte_->value().value<Money>()};
    // A number means that an existing row is changed; without one a new perception is added.
    return nro ? modificoPercepcion(ctx_.appDb, contexto(), *nro, p) : agregoPercepcion(ctx_.appDb, contexto(), p);
}

bool frmPer::salgo()
{
    // Both entries are committed before their values are read, and one that does not commit keeps
    // the form open. The payment goes first, so if it fails the compensation is not tried.
    if (!txtPago_->commitEntry() || !txtComp_->commitEntry()) return false;
    // A disabled compensation counts as absent, both in the check and in what is stored, whatever
    // text the field still holds.
    const std::optional<Money> comp = txtComp_->isEnabled() ? importeDe(txtComp_) : std::nullopt;
    const Salida s = controloSalidaPer(esMensual(), importeDe(txtPago_), totales_.q1, totales_.filas > 0, comp,
                                       totales_.total);
    if (s.refusal) {
        tellRefusal(*s.refusal);
        return false;
    }
    // Unlike a refusal, this can be overridden: a yes goes on to the storing, a no returns the
    // user to the payment entry.
    if (s.preguntar && !ctx_.notify().Confirm(DetailText::sinPagoQ1, QStringLiteral("ATENCION !!!"))) {
        FormKit::SetFocus(txtPago_);
        return false;
    }
    // A failure to store the totals is told, and the form closes anyway.
    if (auto r = guardoTotalesPer(ctx_.appDb, ctx_.currentKey, esMensual(), importeDe(txtPago_), comp)) tellRefusal(*r);
    return true;
}

// Emptying a filled compensation also refreshes the amount to deposit, through textChanged.
void frmPer::alVaciar()
{
    txtComp_->setValue(QVariant());
    txtPago_->setValue(QVariant());
}

PerceptionsForm::Result frmPer::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

} // namespace kivar
