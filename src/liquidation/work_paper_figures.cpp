#include "liquidation/work_paper_figures.h"

namespace kivar {

namespace {

QString fecha(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString coeficiente(const Liquidacion& l) { return l.coeficiente ? l.coeficiente->texto() : QString(); }
// "R written 00": at least two digits.
QString porcentaje00(Coefficient r) { return formatMask(r, QStringLiteral("00")); }

} // namespace

QString FormulaPapel::formula() const
{
    QString quoted = texto;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return nombre + QStringLiteral("= toText('") + quoted + QStringLiteral("')");
}

QList<FormulaPapel> formulasPapelTrabajo(const LiquidacionDeclaracion& liq)
{
    QList<FormulaPapel> out;
    const auto add = [&](const QString& caption, const QString& value) {
        out.append({QStringLiteral("dat%1").arg(out.size() + 1), caption + value});
    };
    const Liquidacion& l = liq.liquidacion;
    if (!liq.primeraQuincena) {
        add("Total de retenciones o percepciones: ", textoImporte(l.total));
        add("Pagos a cuenta: ", textoImporte(l.pagos));
        add("Saldo: ", textoImporte(l.saldo));
        add("Fecha de vencimiento: ", fecha(l.vencimiento));
        add("Fecha de depósito: ", fecha(l.deposito));
        add("Coeficiente de interes: ", coeficiente(l));
        add("Subtotal saldo mas intereses: ", textoImporte(l.subtotal));
        add("Interes por pago fuera de término: ", textoImporte(l.interes));
        add("% Recargo: ", porcentaje00(l.recargo));
        add("Monto recargo: ", textoImporte(l.montoRecargo));
        add("Total a depositar: ", textoImporte(l.aDepositar));
        return out;
    }
    const Liquidacion& q1 = *liq.primeraQuincena;
    add("Fecha de vencimiento quincena 1: ", fecha(q1.vencimiento));
    add("Fecha de depósito quincena 1: ", fecha(q1.deposito));
    add("Diferencia quincena 1: ", textoImporte(q1.saldo));
    add("Coeficiente de interés quincena 1: ", coeficiente(q1));
    add("Interés quincena 1: ", textoImporte(q1.interes));
    add("Subtotal dif. quincena 1: ", textoImporte(q1.subtotal));
    add("% recargo quincena 1: ", textoPorcentaje(q1.recargo));
    add("Recargo quincena 1: ", textoImporte(q1.montoRecargo));
    add("Total a depositar por dif. quincena 1: ", textoImporte(q1.aDepositar));
    add("Total de retenciones o percepciones  quincena 2: ", textoImporte(l.total));
    add("Pagos a cuenta quincena 2: ", textoImporte(l.pagos));
    add("Saldo quincena 2: ", textoImporte(l.saldo));
    add("Fecha de vencimiento quincena 2: ", fecha(l.vencimiento));
    add("Fecha de depósito quincena 2: ", fecha(l.deposito));
    add("Coeficiente de interes quincena 2: ", coeficiente(l));
    add("Subtotal saldo  quincena 2: ", textoImporte(l.subtotal));
    add("Interes  quincena 2: ", textoImporte(l.interes));
    add("% Recargo quincena 2: ", porcentaje00(l.recargo));
    add("Monto recargo quincena 2: ", textoImporte(l.montoRecargo));
    add("Total a depositar quincena 2: ", textoImporte(l.aDepositar));
    add("Total a depositar: ", textoImporte(liq.totalADepositar));
    return out;
}

} // namespace kivar
