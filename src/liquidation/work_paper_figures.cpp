/*
 * Turns a computed liquidation into the numbered caption-and-value formulas of the work paper; it
 * formats figures and calculates none. The figures are appended one after another through a local
 * helper that numbers each from the length of the list, so the order of the calls ties a figure to
 * its name. The presence of a first fortnight decides between the short and the long series.
 */
#include "liquidation/work_paper_figures.h"

#include <array>

namespace kivar {

namespace {

// An absent date gives an empty value, so its caption is still appended and the later numbers do
// not shift.
QString fecha(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString coeficiente(const Liquidacion& l) { return l.coeficiente ? l.coeficiente->texto() : QString(); }
// "R written 00": at least two digits.
QString porcentaje00(Coefficient r) { return formatMask(r, QStringLiteral("00")); }

} // namespace

QString FormulaPapel::formula() const
{
    // The print service takes everything between the outer quotes as the value.
    return nombre + QStringLiteral("= toText('") + texto + QStringLiteral("')");
}

QList<FormulaPapel> formulasPapelTrabajo(const LiquidacionDeclaracion& liq)
{
    QList<FormulaPapel> out;
    const auto add = [&](const QString& caption, const QString& value) {
        // The name uses the length before the append: an empty list gives dat1, a list of twenty
        // gives dat21. A call inserted in the middle therefore renumbers all that follow it.
        out.append({QStringLiteral("dat%1").arg(out.size() + 1), caption + value});
    };
    // A single liquidation, or the second fortnight's: the same eleven figures under their captions.
    const auto simple = [&](const Liquidacion& l, const std::array<const char*, 11>& caption) {
        // Captions are matched by position alone, so both caption arrays below must keep exactly
        // this order.
        add(caption[0], textoImporte(l.total));
        add(caption[1], textoImporte(l.pagos));
        add(caption[2], textoImporte(l.saldo));
        add(caption[3], fecha(l.vencimiento));
        add(caption[4], fecha(l.deposito));
        add(caption[5], coeficiente(l));
        add(caption[6], textoImporte(l.subtotal));
        add(caption[7], textoImporte(l.interes));
        add(caption[8], porcentaje00(l.recargo));
        add(caption[9], textoImporte(l.montoRecargo));
        add(caption[10], textoImporte(l.aDepositar));
    };
    if (!liq.primeraQuincena) {
        simple(liq.liquidacion, {"Total de retenciones o percepciones: ", "Pagos a cuenta: ", "Saldo: ",
                                 "Fecha de vencimiento: ", "Fecha de depósito: ", "Coeficiente de interes: ",
                                 "Subtotal saldo mas intereses: ", "Interes por pago fuera de término: ", "% Recargo: ",
                                 "Monto recargo: ", "Total a depositar: "});
        return out;
    }
    // The first fortnight takes dat1 to dat9, which makes the second fortnight's eleven figures
    // dat10 to dat20 and the grand total dat21.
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
    simple(liq.liquidacion, {"Total de retenciones o percepciones  quincena 2: ", "Pagos a cuenta quincena 2: ",
                             "Saldo quincena 2: ", "Fecha de vencimiento quincena 2: ", "Fecha de depósito quincena 2: ",
                             "Coeficiente de interes quincena 2: ", "Subtotal saldo  quincena 2: ", "Interes  quincena 2: ",
                             "% Recargo quincena 2: ", "Monto recargo quincena 2: ", "Total a depositar quincena 2: "});
    add("Total a depositar: ", textoImporte(liq.totalADepositar));
    return out;
}

} // namespace kivar
