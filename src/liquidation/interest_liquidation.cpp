/*
 * Validates, stores, reads back and totals the interest and surcharge row kept per CUIT and
 * regime. Input given to aceptarLiqInteres passes the completeness, payment day and coefficient
 * checks before guardarFilaRegimen writes it; leerLiqInteres later rebuilds the same structure for
 * printing and generation. No state is held between calls: the row lives in appDb, while regimes,
 * due dates and rates are read from systemDb. totalADepositar is the one place where the two
 * amounts are added, so the shown total, the length check and the verification number agree.
 */
#include "liquidation/interest_liquidation.h"

#include "liquidation/exact.h"
#include "liquidation/interest_coefficient.h"
#include "liquidation/liquidation_chain.h"
#include "liquidation/liquidation_texts.h"
#include "liquidation/regime_liquidation_support.h"
#include "shell/general.h"
#include "store/form_kit.h"
#include "store/form_number.h"
#include "store/transaction.h"

namespace kivar {

namespace {

const QString kTabla = QStringLiteral("liqIntereses");

Refusal falta(const QString& etiqueta, const char* campo)
{
    return Refusal(MessageKind::Warning, QStringLiteral("Debe ingresar %1.").arg(etiqueta), QString::fromUtf8(campo));
}

// The checks the entries make before Aceptar: each one filled, the month valid.
std::optional<Refusal> entradasCompletas(bool quincenal, const LiqInteres& l)
{
    // The first empty entry decides the refusal, so this order is the order in which the user is
    // sent to the fields. Amounts are tested for presence, not value: an interest of 0 passes.
    if (!l.vencimiento) return falta(QStringLiteral("Fecha de vencimiento"), "txtVence");
    if (!l.pago) return falta(QStringLiteral("Fecha de pago"), "txtPago");
    if (!l.interes) return falta(QStringLiteral("Total de intereses a pagar"), "txtTotInteres");
    if (!l.recargo) return falta(QStringLiteral("Recargo"), "txtRecargo");
    if (!l.año) return falta(QStringLiteral("Año"), "txtAño");
    if (!l.periodo) return falta(QStringLiteral("Mes"), "cboPeriodo");
    if (quincenal && l.quincena == 0) return falta(QStringLiteral("Quincena"), "cboQuincena");
    const MonthCheck mes = validarMes(QString::number(*l.periodo));
    if (!mes.ok) return Refusal(MessageKind::Message, mes.message, QStringLiteral("cboPeriodo"));
    return std::nullopt;
}

// A due date for which an interest coefficient can be computed up to the
// payment date: nullopt; else the refusal, a month without a rate named.
std::optional<Refusal> vencimientoInvalido(DataSession& systemDb, const LiqInteres& l)
{
    Coeficiente k;
    QString faltaTasa;
    // The coefficient is discarded; what matters is whether it can be obtained. Messages are off
    // because the reason goes back to the caller as a Refusal. With either date missing the call
    // is skipped and faltaTasa stays empty, so the refusal points to the due date.
    if (l.vencimiento && l.pago && coeficienteInteres(systemDb, *l.vencimiento, *l.pago, k, false, nullptr, &faltaTasa))
        return std::nullopt;
    if (!faltaTasa.isEmpty()) return Refusal(MessageKind::Warning, faltaTasa, QStringLiteral("txtPago"));
    return Refusal(MessageKind::Warning, kVencimientoNoValido, QStringLiteral("txtVence"));
}

} // namespace

bool regimenQuincenal(DataSession& systemDb, int nroReg)
{
    // A regime without a Regimenes row gives false and is handled as monthly.
    return FormKit::Exists(systemDb, QStringLiteral("Regimenes"),
                           Condition{QStringLiteral("idReg=? and mensual=?"), {nroReg, false}});
}

std::optional<LiqInteres> leerLiqInteres(DataSession& appDb, const QString& cuit, int nroReg)
{
    const Condition where = condicionRegimen(cuit, nroReg);
    const Recordset rs =
        appDb.OpenRecordset(QStringLiteral("SELECT * FROM liqIntereses%1 LIMIT 1").arg(where.whereClause()), where.params);
    if (rs.isEmpty()) return std::nullopt;
    LiqInteres l;
    l.año = columnaEntera(rs, "año");
    l.periodo = columnaEntera(rs, "periodo");
    // A fortnight without a value becomes 0, which entradasCompletas treats as none selected.
    l.quincena = columnaEntera(rs, "quincena").value_or(0);
    l.vencimiento = columnaFecha(rs, "vencimiento");
    l.vencimientoManual = rs.value(0, "vencimientoManual").toBool();
    l.pago = columnaFecha(rs, "pago");
    l.interes = columnaImporte(rs, "interes");
    l.recargo = columnaImporte(rs, "recargo");
    return l;
}

std::optional<QDate> vencimientoPorDefecto(DataSession& systemDb, int nroReg, const LiqInteres& l)
{
    const bool quincenal = regimenQuincenal(systemDb, nroReg);
    if (quincenal && l.quincena == 0) return std::nullopt;
    if (!l.periodo || !l.año) return std::nullopt;
    return buscarVencimiento(systemDb, nroReg, quincenal, *l.año, *l.periodo, quincenal ? l.quincena : 0);
}

Money totalADepositar(const std::optional<Money>& interes, const std::optional<Money>& recargo)
{
    if (!interes || !recargo) return Money();
    // Each amount is cut before the addition, which is not the same as cutting the sum: 100,19 and
    // 20,19 give 100,1 + 20,1 = 120,2, while their sum 120,38 would be cut to 120,3.
    const Money total = trunc1(*interes) + trunc1(*recargo);
    return total.isNegative() ? Money() : total;
}

CifrasLiqInteres cifrasLiqInteres(const LiqInteres& l)
{
    // A missing amount counts as 0 in its own figure but makes the whole total 0: an interest of
    // 50 without a surcharge gives 50, 0 and 0.
    return {trunc1(l.interes.value_or(Money())), trunc1(l.recargo.value_or(Money())), totalADepositar(l.interes, l.recargo)};
}

QString textoTotalADepositar(const LiqInteres& l) { return textoImporte(totalADepositar(l.interes, l.recargo)); }

int estadoLiqInteres(const LiqInteres& l)
{
    // A missing amount yields 0, not 5: both have to be present and zero.
    return l.interes && l.recargo && l.interes->isZero() && l.recargo->isZero() ? 5 : 0;
}

std::optional<Refusal> aceptarLiqInteres(DataSession& appDb, DataSession& systemDb, const QString& cuit, int nroReg,
                                         const LiqInteres& l, const QDate& hoy)
{
    // This check has to come first, because the lines below dereference the optionals it requires.
    if (auto r = entradasCompletas(regimenQuincenal(systemDb, nroReg), l)) return r;
    // A payment on the day `hoy` itself is accepted; only earlier dates are refused.
    if (*l.pago < hoy)
        return Refusal(MessageKind::Message, LiquidationText::depositoAnterior + hoy.toString(QStringLiteral("dd/MM/yyyy")),
                       QStringLiteral("txtPago"));
    if (auto r = vencimientoInvalido(systemDb, l)) return r;

    Record r;
    r.setValue("año", *l.año);
    r.setValue("periodo", *l.periodo);
    r.setValue("quincena", l.quincena);
    r.setValue("vencimiento", *l.vencimiento);
    r.setValue("vencimientoManual", l.vencimientoManual);
    r.setValue("pago", *l.pago);
    r.setValue("interes", QVariant::fromValue(*l.interes));
    r.setValue("recargo", QVariant::fromValue(*l.recargo));
    guardarFilaRegimen(appDb, kTabla, cuit, nroReg, r);
    return std::nullopt;
}

std::optional<Refusal> puedeEmitirLiqInteres(DataSession& appDb, DataSession& systemDb, const QString& cuit,
                                             int nroReg, bool imprimir)
{
    const auto l = leerLiqInteres(appDb, cuit, nroReg);
    if (!l) return Refusal(MessageKind::Message, InteresText::sinLiquidacion);
    // Generation skips these date checks. For printing, the stored dates are tested against the
    // reference tables as they are now.
    if (imprimir) {
        if (!l->vencimiento) return falta(QStringLiteral("Fecha de vencimiento"), "txtVence");
        if (!l->pago) return falta(QStringLiteral("Fecha de pago"), "txtPago");
        if (auto r = vencimientoInvalido(systemDb, *l)) return r;
    }
    // Separators count toward the length: 999.999,90 takes 10 characters and passes, 1.000.000,00
    // takes 12 and is refused.
    if (textoTotalADepositar(*l).size() > 11)
        return Refusal(MessageKind::Message, LiquidationText::largoTotal, QStringLiteral("txtTotInteres"));
    return std::nullopt;
}

qint64 operandoPeriodoInteres(const LiqInteres& stored, int nroReg)
{
    // Month 3 of 2004, regime 12, fortnight 1 gives "032004121", which becomes 32004121 as a
    // number. The widths are minimums: a longer regime number is not cut and shifts the digits
    // before it.
    const QString digits = QStringLiteral("%1%2%3%4")
                               .arg(stored.periodo.value_or(0), 2, 10, QLatin1Char('0'))
                               .arg(stored.año.value_or(0), 4, 10, QLatin1Char('0'))
                               .arg(nroReg, 2, 10, QLatin1Char('0'))
                               .arg(stored.quincena, 1, 10, QLatin1Char('0'));
    return digits.toLongLong();
}

int verificadorLiqInteres(const QString& cuit, int nroReg, const LiqInteres& stored)
{
    // The total enters, not its two parts: 100 + 20 and 110 + 10 give the same number for the same
    // period.
    return numeroVerificador(Money::fromInt(digitosCuit(cuit)), totalADepositar(stored.interes, stored.recargo),
                             Money::fromInt(formNumberValue(FormNumber::InterestAndSurcharge)),
                             Money::fromInt(operandoPeriodoInteres(stored, nroReg)));
}

} // namespace kivar
