/*
 * Builds the controls for one liquidated amount and carries values between them and the
 * calculation, which happens elsewhere. A window loads the panel with cargo, reads it with
 * entrada, and hands the computed Liquidacion back to muestro. Edits to the dates or the
 * coefficient emit cambio, which asks the owner to repeat that read and show. While cargando is
 * set, text changes are ignored, so that filling the controls does not look like user input.
 * Whether the coefficient is typed or computed is held in the visibility of its entry box.
 */
#include "liquidation/ui/liquidation_panel.h"

#include "liquidation/coefficient_display.h"
#include "shell/ui/shell_widgets.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kivar {

namespace {

std::optional<QDate> dateOf(const DateField* d)
{
    return d->value().isValid() ? std::optional<QDate>(d->value()) : std::nullopt;
}

} // namespace

// The button carries no text, so the tooltip is what tells the user its purpose.
void botonRestaurar(QPushButton* button)
{
    button->setText(QString());
    button->setIcon(FormKit::actionIcon(QStringLiteral("restaurar")));
    button->setToolTip(FormKit::actionCaption(QStringLiteral("restaurar")));
    botonAuxiliar(button, QStringLiteral("Restaurar el vencimiento"));
}

// Call this once the contents exist, since they are measured here. Width and height are compared
// separately: 9000 by 6000 twips gives 600 by 400 pixels, and contents needing 640 by 380 make the
// window 640 by 400.
void tamañoLiquidacion(QDialog* form, int anchoTwips, int altoTwips)
{
    // 15 twips to a pixel; never smaller than what the contents need with
    // this screen's fonts, in whichever state needs the most.
    form->setFixedSize(QSize(anchoTwips / 15, altoTwips / 15).expandedTo(FormKit::SizeForAllStates(form)));
}

QLabel* figuraLiquidacion(QWidget* parent, const QString& name, bool bold)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps the column steady while a figure is blank or short.
    l->setMinimumWidth(110);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel* leyendaLiquidacion(QWidget* parent, const QString& name, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (buddy) l->setBuddy(buddy);
    return l;
}

// The parent widget owns the three frames and, as QObject parent, the panel too. The frames are
// not placed in any layout here; that is left to the window. systemDb is kept by reference, so the
// session must outlive the panel.
PanelLiquidacion::PanelLiquidacion(DataSession& systemDb, QWidget* parent, const QString& s)
    : QObject(parent), systemDb_(systemDb)
{
    // Appends the suffix so that two panels can share a window without clashing names: "txtVence"
    // with "Q1" becomes "txtVenceQ1".
    const auto n = [&](const char* base) { return QString::fromUtf8(base) + s; };
    fmeDatos = new QGroupBox(parent);
    fmeDatos->setObjectName(n("fmeDatos"));
    auto* g = new QGridLayout(fmeDatos);
    txtVence = new DateField(fmeDatos);
    txtVence->setObjectName(n("txtVence"));
    txtVence->setProperty("tag", ";REQ=NO;ENABLED=3;");
    txtVence->fechamin = kVencimientoMinimo;
    txtVence->mensajeerrmin = QStringLiteral("La fecha ingresada no alcanza el mínimo permitido");
    cmdRest = new QPushButton(fmeDatos);
    cmdRest->setObjectName(n("cmdRest"));
    botonRestaurar(cmdRest);
    cmdRest->setProperty("tag", ";ENABLED=3;");
    lblVenceSist = new QLabel(fmeDatos);
    // This name breaks the pattern: with a suffix it starts with "lblVenc", giving "lblVencQ1" and
    // not "lblVenceSistQ1".
    lblVenceSist->setObjectName(s.isEmpty() ? QStringLiteral("lblVenceSist") : QStringLiteral("lblVenc") + s);
    lblVenceSist->setToolTip(QStringLiteral("Valor mínimo por defecto"));
    txtDep = new DateField(fmeDatos);
    txtDep->setObjectName(n("txtDep"));
    txtDep->setProperty("tag", ";REQ=NO;ENABLED=3;");
    txtDep->fechamin = kDepositoMinimo;
    txtDep->mensajeerrmin = QStringLiteral("La fecha de depósito ingresada no alcanza el mínimo permitido");
    txtDep->mensajeerrmax = QStringLiteral("La fecha de depósito ingresada supera el máximo permitido");
    lblTextoDifDias_ = leyendaLiquidacion(fmeDatos, n("lblTextoDifDias"), "Tiempo transcurrido entre ambas fechas");
    lblDifDias_ = figuraLiquidacion(fmeDatos, n("lblDifDias"));
    txtCoefInteres = new CoefficientField(fmeDatos);
    txtCoefInteres->setObjectName(n("txtCoefInteres"));
    txtCoefInteres->setProperty("tag", ";DTA=NO;");
    lblTextoCoefInteres_ = leyendaLiquidacion(fmeDatos, n("lblTextoCoefInteres"), "&Coeficiente de interés", txtCoefInteres);
    lblCoefInteres_ = figuraLiquidacion(fmeDatos, n("lblCoefInteres"));
    lblInteres_ = figuraLiquidacion(fmeDatos, n("lblInteres"));
    lblSubtotalSaldo_ = figuraLiquidacion(fmeDatos, n("lblSubtotalSaldo"), true);
    auto* vence = new QHBoxLayout;
    vence->addWidget(txtVence);
    vence->addWidget(cmdRest);
    vence->addWidget(lblVenceSist);
    g->addWidget(leyendaLiquidacion(fmeDatos, n("lblInfo(3)"), "Fecha de &vencimiento", txtVence), 0, 0);
    g->addLayout(vence, 0, 1);
    g->addWidget(leyendaLiquidacion(fmeDatos, n("lblInfo(4)"), "Fecha de &depósito", txtDep), 1, 0);
    g->addWidget(txtDep, 1, 1);
    g->addWidget(lblTextoDifDias_, 2, 0);
    g->addWidget(lblDifDias_, 2, 1);
    g->addWidget(lblTextoCoefInteres_, 3, 0);
    g->addWidget(txtCoefInteres, 3, 1);
    // Shares its grid cell with the entry box above. cargo and refrescoCoeficiente decide which of
    // the two shows.
    g->addWidget(lblCoefInteres_, 3, 1);
    g->addWidget(leyendaLiquidacion(fmeDatos, n("lblInfo(7)"), "Interés por pago fuera de término"), 4, 0);
    g->addWidget(lblInteres_, 4, 1);
    QLabel* sub = leyendaLiquidacion(fmeDatos, n("Label1"), s.isEmpty() ? QStringLiteral("Subtotal saldo más intereses")
                                                                        : QStringLiteral("Subtotal dif. primera quincena e intereses"));
    sub->setFont(lblSubtotalSaldo_->font());
    g->addWidget(sub, 5, 0);
    g->addWidget(lblSubtotalSaldo_, 5, 1);

    fmeRecargo = new QGroupBox(QStringLiteral("Más"), parent);
    fmeRecargo->setObjectName(n("fmeRecargo"));
    auto* g3 = new QGridLayout(fmeRecargo);
    lblRec_ = figuraLiquidacion(fmeRecargo, n("lblRec"));
    lblMontoRec_ = figuraLiquidacion(fmeRecargo, n("lblMontoRec"));
    // The figures are their buddies so that "&" reads as a mnemonic, not as itself.
    g3->addWidget(leyendaLiquidacion(fmeRecargo, n("lblInfo(5)"), "&% recargo", lblRec_), 0, 0);
    g3->addWidget(lblRec_, 0, 1);
    g3->addWidget(leyendaLiquidacion(fmeRecargo, n("lblInfo(6)"), "&Monto recargo", lblMontoRec_), 1, 0);
    g3->addWidget(lblMontoRec_, 1, 1);

    fmeTotal = new QGroupBox(QStringLiteral("Total"), parent);
    fmeTotal->setObjectName(n("fmeTotal"));
    auto* g4 = new QGridLayout(fmeTotal);
    lblDepositar_ = figuraLiquidacion(fmeTotal, n("lblDepositar"), true);
    lblDepositar_->setStyleSheet(QStringLiteral("color: white; background-color: #000080;"));
    g4->addWidget(leyendaLiquidacion(fmeTotal, n("lblInfo(8)"), "A depositar"), 0, 0);
    g4->addWidget(lblDepositar_, 0, 1);

    connect(txtCoefInteres, &QLineEdit::textChanged, this, [this] { if (!cargando) emit cambio(); });
    // textEdited fires for the user's typing but not for setText, so loading a date or restoring
    // the default does not mark the due date as manual.
    connect(txtVence, &QLineEdit::textEdited, this, [this] { vencManual = true; });
    for (DateField* d : {txtVence, txtDep}) {
        // The coefficient depends on both dates, so it is refreshed before cambio goes out; a
        // listener that calls entrada then reads the one that matches the new dates.
        connect(d, &QLineEdit::textChanged, this, [this] {
            if (cargando) return;
            refrescoCoeficiente();
            emit cambio();
        });
        connect(d, &DateField::lostFocus, this, [this] { refrescoCoeficiente(); emit cambio(); });
    }
    // Copies the default as text. That setText raises textChanged, so the coefficient and the
    // figures follow without a further call here.
    connect(cmdRest, &QPushButton::clicked, this, [this] {
        txtVence->setText(lblVenceSist->text());
        vencManual = false;
        txtVence->setFocus();
    });
}

// The label is more than display: its text is what the restore button writes into the due date
// box, so the format must remain one that box can read. Without a default, the label and the
// button both hide, leaving nothing to restore.
void PanelLiquidacion::vencimientoPorDefecto(const std::optional<QDate>& fecha)
{
    lblVenceSist->setText(fecha ? fecha->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lblVenceSist->setVisible(fecha.has_value());
    cmdRest->setVisible(fecha.has_value());
}

// A missing deposit date becomes today's date, while a missing due date stays blank. vencManual is
// not touched, so the caller sets it.
void PanelLiquidacion::cargo(const std::optional<QDate>& venc, const std::optional<QDate>& dep, bool coefManual,
                             const std::optional<Coefficient>& coefInteres)
{
    // Holds back the handlers until both dates are in place. Otherwise the first setValue would
    // refresh the coefficient from one new date and one old one. The single refresh at the end
    // works on the complete pair, and the visibility set in between tells it which mode applies.
    cargando = true;
    txtVence->setValue(venc.value_or(QDate()));
    txtDep->setValue(dep.value_or(QDate::currentDate()));
    txtCoefInteres->setVisible(coefManual);
    lblCoefInteres_->setVisible(!coefManual);
    txtCoefInteres->setValue(coefInteres ? QVariant::fromValue(*coefInteres) : QVariant());
    cargando = false;
    refrescoCoeficiente();
}

// Asks the core what the current dates imply and applies the answer. When cambia is false, the
// controls and the kept coefficient stay exactly as they were.
void PanelLiquidacion::refrescoCoeficiente()
{
    const VistaCoeficiente v = refrescarCoeficiente(systemDb_, dateOf(txtVence), dateOf(txtDep), false);
    if (!v.cambia) return;
    faltaTasa_ = v.faltaTasa;
    // Has to be read before the visibility changes below, because the answer depends on the mode
    // the panel was in. isHidden is used because isVisible would also be false while the window
    // itself is not yet shown, as during loading.
    const VistaCoeficiente::Valor valor = v.valorDesde(!txtCoefInteres->isHidden());
    txtCoefInteres->setVisible(v.entradaVisible);
    lblCoefInteres_->setVisible(v.etiquetaVisible);
    lblTextoCoefInteres_->setEnabled(v.leyendaHabilitada);
    // Saves the earlier value instead of ending with false, so a refresh inside a larger load does
    // not lift that load's guard.
    const bool was = cargando;
    cargando = true;
    if (valor == VistaCoeficiente::Valor::Poner) {
        // The kept coefficient is the one the core returned, while the box receives a rounded
        // copy. In computed mode entrada passes on the kept one, so the rounding for display does
        // not enter the calculation.
        coef_ = v.coeficiente;
        txtCoefInteres->setValue(QVariant::fromValue(v.coeficiente.redondeado()));
    } else if (valor == VistaCoeficiente::Valor::Vaciar) {
        coef_.reset();
        txtCoefInteres->setValue(QVariant());
    }
    cargando = was;
}

// In typed mode a blank box leaves the coefficient unset. In computed mode the value is the one
// kept by the last refrescoCoeficiente, so that must have run for the present dates.
EntradaVentana PanelLiquidacion::entrada() const
{
    EntradaVentana e;
    e.vencimiento = dateOf(txtVence);
    e.deposito = dateOf(txtDep);
    e.vencManual = vencManual;
    e.coefManual = !txtCoefInteres->isHidden();
    if (e.coefManual) {
        const QVariant typed = txtCoefInteres->value();
        if (typed.isValid()) e.coeficiente = Coeficiente::de(typed.value<Coefficient>());
    } else {
        e.coeficiente = coef_;
    }
    return e;
}

// Writes to labels alone, so it raises no cambio and can be called from a handler of that signal
// without looping.
void PanelLiquidacion::muestro(const Liquidacion& l)
{
    const QString dias = textoDias(l.dias);
    lblDifDias_->setText(dias);
    // With no text for the days, the figure disappears and its caption is greyed, which keeps the
    // row in place.
    lblDifDias_->setVisible(!dias.isEmpty());
    lblTextoDifDias_->setEnabled(!dias.isEmpty());
    // There are three outcomes: the coefficient's text, a notice when a rate is missing, or a
    // blank when there is neither. The tooltip gives the reason for the notice and is cleared once
    // a coefficient exists.
    lblCoefInteres_->setText(l.coeficiente ? l.coeficiente->texto()
                             : faltaTasa_.isEmpty() ? QString() : QStringLiteral("Sin tasa de interés"));
    lblCoefInteres_->setToolTip(l.coeficiente ? QString() : faltaTasa_);
    lblSubtotalSaldo_->setText(textoImporte(l.subtotal));
    lblInteres_->setText(textoImporte(l.interes));
    lblRec_->setText(textoPorcentaje(l.recargo));
    lblMontoRec_->setText(textoImporte(l.montoRecargo));
    lblDepositar_->setText(textoImporte(l.aDepositar));
}

} // namespace kivar
