/*
 * Works out the figures of a liquidation in place on a Liquidacion and turns amounts, percentages
 * and day counts into display text. The overload taking the system database derives the balance,
 * the days late and the surcharge percentage, then hands over to the arithmetic overload. Neither
 * sets the coefficient, so the caller must fill it in beforehand.
 */
#include "liquidation/liquidation_chain.h"

#include "store/form_kit.h"

namespace kivar {

void liquidar(Liquidacion& l)
{
    const Money S = l.saldo;
    const bool numero = l.coeficiente && !l.coeficiente->esMarcador();
    // K multiplies the whole balance, so ST already contains the principal: S 1000.00 with K
    // 1.0525 gives ST 1052.5 and I 52.5; R 30 then gives MR 315.7 (315.75 cut) and TD 1368.2.
    l.subtotal = S.isNegative() || !numero ? Money() : trunc1(exacto(S) * l.coeficiente->valor());
    l.interes = !S.isNegative() && S < l.subtotal ? l.subtotal - trunc1(S) : Money();
    if (S.isNegative()) l.recargo = Coefficient();
    l.montoRecargo = S.isNegative() ? Money() : trunc1(exacto(l.recargo) / 100 * exacto(l.subtotal));
    l.aDepositar = l.subtotal + l.montoRecargo;
}

void liquidar(DataSession& systemDb, Liquidacion& l)
{
    l.saldo = l.total - l.pagos;
    l.dias = diasTranscurridos(l.vencimiento, l.deposito);
    l.recargo = porcentajeRecargo(systemDb, l.dias);
    liquidar(l);
}

int diasTranscurridos(const std::optional<QDate>& vencimiento, const std::optional<QDate>& deposito)
{
    if (!vencimiento || !deposito || !vencimiento->isValid() || !deposito->isValid()) return 0;
    const qint64 n = vencimiento->daysTo(*deposito);
    return n > 0 ? int(n) : 0;
}

QString textoDias(int dias)
{
    if (dias <= 0) return {};
    return formatMask(int64_t(dias), QStringLiteral("#,###,###,###,##0")) + QLatin1Char(' ')
           + (dias < 2 ? QStringLiteral("día") : QStringLiteral("días"));
}

Coefficient porcentajeRecargo(DataSession& systemDb, int dias)
{
    if (dias <= 0) return {};
    // Day 180 still belongs to the ascending brackets; the row with hasta 0 can never satisfy
    // hasta>=? for a late deposit, so it needs its own condition.
    const Condition where = dias <= 180 ? Condition{"hasta>=?", {dias}} : Condition{"hasta=0", {}};
    const Recordset rs = systemDb.OpenRecordset(
        QStringLiteral("SELECT recargo FROM recargo%1 ORDER BY hasta ASC LIMIT 1").arg(where.whereClause()),
        where.params);
    if (rs.isEmpty() || rs.value(0, "recargo").isNull()) return {};
    return rs.value(0, "recargo").value<Coefficient>();
}

bool cabeEnDoceCaracteres(Money total) { return textoImporte(total).size() <= 12; }

QString textoImporte(Money amount) { return formatMask(amount, QStringLiteral("#,###,##0.00")); }

QString textoPorcentaje(Coefficient percent)
{
    QString t = formatMask(percent, QStringLiteral("0.00000000"));
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    // The loop stops at the comma, so "30,00000000" becomes "30," and then "30", keeping the zero
    // of the integer part.
    if (t.endsWith(QLatin1Char(','))) t.chop(1);
    return t;
}

} // namespace kivar
