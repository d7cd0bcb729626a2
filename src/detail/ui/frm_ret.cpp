/*
 * Supplies what retentions add to the shared form frmDetalle: the entry panel, a monthly and a
 * fortnightly totals frame, the writing of a row and the checks on leaving. The labels are filled
 * from totales_, while the first-fortnight payment is typed by the user, loaded by cargoTotales
 * and stored by salgo. acepto gathers the entries into a Retencion and hands it to the rules,
 * which answer with an Aceptacion. esMensual picks the frame and is passed on wherever the payment
 * is loaded, checked or stored.
 */
#include "detail/ui/frm_ret.h"

#include "detail/detail_leaving.h"
#include "detail/detail_texts.h"
#include "detail/retention_rules.h"
#include "detail/ui/detail_widgets.h"
#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kivar {


namespace {
const QString kTotales = QStringLiteral("#,###,###,###,##0.00");
using C = CampoDetalle;
// The column a field of the row is stored in.
QString col(CampoDetalle campo) { return columnaDetalle(true, campo); }
}

frmRet::frmRet(RunContext& ctx, QWidget* parent)
    : frmDetalle(ctx, parent, tablaRetenciones(),
                 {{"CUIT contrib.", col(C::Cuit)},
                  {"Importe", col(C::Importe), "#,###,###,##0.00", Qt::AlignRight},
                  {"Fecha retención", col(C::Fecha)},
                  {"Sucursal", col(C::Sucursal), mascaraDetalle(C::Sucursal), Qt::AlignHCenter},
                  {"Emisión", col(C::Emision), mascaraDetalle(C::Emision), Qt::AlignHCenter}},
                 {1200, 1400, 1000, 800, 1000}, {}, "fmeDatos(0)")
{
    // Called once the base part is complete: during frmDetalle's own constructor the overrides
    // below could not be reached by a virtual call.
    build("frmRet");
}

void frmRet::buildEntries(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    txtCUIT_ = new CuitField(panel);
    txtCUIT_->mensajeerr = DetailText::cuitInvalido;
    filaEntrada(grid, 0, QStringLiteral("C&UIT del contribuyente retenido"), txtCUIT_, "txtCUIT", ";ENABLED=%2%3%;DEF=;",
                col(C::Cuit));
    txtFechaRet_ = new DateField(panel);
    entradaFecha(txtFechaRet_, DetailText::fechaMinima);
    filaEntrada(grid, 1, QStringLiteral("&Fecha de retención"), txtFechaRet_, "txtFechaRet", ";ENABLED=%2%3%;DEF=;",
                col(C::Fecha));
    // The branch and issue numbers sit in a box of their own inside the panel. They are created as
    // its children, and since filaEntrada gives a caption the parent of its entry, the captions
    // land in the same box.
    auto* fme2 = new QGroupBox(QStringLiteral("Comprobante único de retención"), panel);
    fme2->setObjectName("fmeDatos(2)");
    auto* g2 = new QGridLayout(fme2);
    txtNroSuc_ = new ValidatedField(fme2);
    entradaEntera(txtNroSuc_, kRangoSucursal);
    filaEntrada(g2, 0, QStringLiteral("Número de &sucursal"), txtNroSuc_, "txtNroSuc", ";ENABLED=%2%3%;DEF=;", col(C::Sucursal));
    txtNroEm_ = new ValidatedField(fme2);
    entradaEntera(txtNroEm_, kRangoEmision);
    filaEntrada(g2, 1, QStringLiteral("Número de &emisión"), txtNroEm_, "txtNroEm", ";ENABLED=%2%3%;DEF=;", col(C::Emision));
    // Spans both columns, captions and entries, so that the box takes the full width of row 2.
    grid->addWidget(fme2, 2, 0, 1, 2);
    txtImpRet_ = new ValidatedField(panel);
    entradaImporte(txtImpRet_, "#,###,##0.00", kRangoImporteRetencion);
    filaEntrada(grid, 3, QStringLiteral("&Importe de retención"), txtImpRet_, "txtImpRet", ";ENABLED=%2%3%;DEF=;",
                col(C::Importe));
}

void frmRet::buildTotals(QVBoxLayout* area)
{
    fmeTotal_ = new QGroupBox(QStringLiteral("Totales"), this);
    fmeTotal_->setObjectName("fmeTotal");
    auto* g = new QGridLayout(fmeTotal_);
    lblTotal_ = etiquetaTotal(fmeTotal_, "lblTotal");
    g->addWidget(new QLabel(QStringLiteral("Total de retenciones"), fmeTotal_), 0, 0);
    g->addWidget(lblTotal_, 0, 1);

    fmeTotQ_ = new QGroupBox(QStringLiteral("Totales"), this);
    fmeTotQ_->setObjectName("fmeTotQ");
    auto* q = new QGridLayout(fmeTotQ_);
    lblTotQ1_ = etiquetaTotal(fmeTotQ_, "lblTotQ1");
    lblTotQ2_ = etiquetaTotal(fmeTotQ_, "lblTotQ2");
    q->addWidget(new QLabel(QStringLiteral("Total ret. de quincena 1"), fmeTotQ_), 0, 0);
    q->addWidget(lblTotQ1_, 0, 1);
    q->addWidget(new QLabel(QStringLiteral("Total ret. de quincena 2"), fmeTotQ_), 1, 0);
    q->addWidget(lblTotQ2_, 1, 1);
    txtPagQ1_ = new ValidatedField(fmeTotQ_);
    entradaImporte(txtPagQ1_, "###,###,###,##0.00", kRangoPago);
    // No record field is given, so filaEntrada sets no dataField; cargoTotales fills this entry
    // directly.
    filaEntrada(q, 2, QStringLiteral("&Pago quincena 1"), txtPagQ1_, "txtPagQ1", ";DTA=pp;ENABLED=%0%1%4%;");
    area->addWidget(fmeTotal_);
    area->addWidget(fmeTotQ_);
}

// Uses the same test as muestroTotales, so the frame returned is the one that method shows.
QGroupBox* frmRet::marcoTotalesVisible() const { return esMensual() ? fmeTotal_ : fmeTotQ_; }

// Returns the texts as displayed. The members for compensation and amount to deposit keep their
// defaults, because this form has no such controls.
DetailTotals frmRet::totalesMostrados() const
{
    DetailTotals t;
    t.total = lblTotal_->text();
    t.totalQ1 = lblTotQ1_->text();
    t.totalQ2 = lblTotQ2_->text();
    t.pagoQ1 = txtPagQ1_->text();
    return t;
}

// Both frames are filled from totales_ whichever is visible, so the hidden one does not keep old
// figures.
void frmRet::muestroTotales()
{
    fmeTotal_->setVisible(esMensual());
    fmeTotQ_->setVisible(!esMensual());
    lblTotal_->setText(formatMask(totales_.total, kTotales));
    lblTotQ1_->setText(formatMask(totales_.q1, kTotales));
    lblTotQ2_->setText(formatMask(totales_.q2, kTotales));
}

void frmRet::cargoTotales()
{
    const auto pago = cargoPagoQ1Ret(ctx_.appDb, ctx_.currentKey, esMensual());
    // A payment that was not found empties the entry instead of showing zero, which pagoQ1 later
    // reports as no value.
    txtPagQ1_->setValue(pago ? QVariant::fromValue(*pago) : QVariant());
}

// Only a variant holding a Money counts as a payment. An entry of 0.00 gives a zero amount and an
// empty one gives nullopt, and controloSalidaRet receives that difference.
std::optional<Money> frmRet::pagoQ1() const
{
    const QVariant v = txtPagQ1_->value();
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    return std::nullopt;
}

Aceptacion frmRet::acepto(std::optional<int> nro)
{
    const Retencion r{txtCUIT_->value(), txtFechaRet_->value(), txtNroSuc_->value().toLongLong(),
                      txtNroEm_->value().toLongLong(), txtImpRet_->value().value<Money>()};
    // With `nro` that row is changed; without it the retention is added as a new one.
    return nro ? modificoRetencion(ctx_.appDb, contexto(), *nro, r) : agregoRetencion(ctx_.appDb, contexto(), r);
}

// Returning false keeps the form open. The steps run from cheapest to final: commit the typed
// payment, check it against the first fortnight's total, ask if the rules call for it, and only
// then store.
bool frmRet::salgo()
{
    // Without this, a payment still being typed might not be in the value that pagoQ1 reads below.
    if (!txtPagQ1_->commitEntry()) return false;
    const Salida s = controloSalidaRet(esMensual(), pagoQ1(), totales_.q1, totales_.filas > 0);
    if (s.refusal) {
        tellRefusal(*s.refusal);
        return false;
    }
    if (s.preguntar && !ctx_.notify().Confirm(DetailText::sinPagoQ1, QStringLiteral("ATENCION !!!"))) {
        FormKit::SetFocus(txtPagQ1_);
        return false;
    }
    // A failure to store keeps this form open, whereas frmPer reports it and closes.
    if (auto r = guardoPagoQ1Ret(ctx_.appDb, ctx_.currentKey, esMensual(), pagoQ1(), totales_.q1)) {
        tellRefusal(*r);
        return false;
    }
    return true;
}

void frmRet::alVaciar()
{
    // In a monthly declaration the payment's frame is hidden, and its entry is left alone.
    if (!esMensual()) txtPagQ1_->setValue(QVariant());
}

RetentionsForm::Result frmRet::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

} // namespace kivar
