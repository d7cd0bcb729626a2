/*
 * Takes a liquidation from window entries to a stored row. entradaGuardada opens the entries from
 * the row, or from default dates, and refrescarEntrada brings their coefficient in line with the
 * two dates. The accepting functions then run their checks one by one, hand back the first
 * Refusal, and write a LiqGuardada only after all of them pass, so a refused entry leaves the
 * stored row as it was. liquidacionVentana computes the figures, here needed just to measure the
 * total, since the row keeps entries and not results. The printing checks only read.
 */
#include "liquidation/accept_liquidation.h"

#include "liquidation/coefficient_display.h"
#include "liquidation/liquidation_texts.h"
#include "liquidation/payments_check.h"

namespace kivar {

namespace {

Refusal message(const QString& text, const QString& field = {}) { return {MessageKind::Message, text, field}; }

Refusal depositoAnterior(const QDate& hoy, const QString& field)
{
    return message(LiquidationText::depositoAnterior + hoy.toString(QStringLiteral("dd/MM/yyyy")), field);
}

// A QDate can be present and still invalid, so both are tested. Callers dereference the optional
// only after a true result.
bool fechaValida(const std::optional<QDate>& d) { return d && d->isValid(); }

// The coefficient the due and deposit dates give, messages off: nullopt
// when there is one; else the refusal, a month without a rate named.
std::optional<Refusal> coeficienteInvalido(DataSession& systemDb, const EntradaVentana& e, const QString& q = {})
{
    const Refusal vencimiento{MessageKind::Warning, kVencimientoNoValido, QStringLiteral("txtVence") + q};
    if (!fechaValida(e.vencimiento) || !fechaValida(e.deposito)) return vencimiento;
    Coeficiente k;
    QString faltaTasa;
    // Success includes a deposit not later than the due date, which gives 1, and a due date too
    // old for a computed coefficient, which gives the marker and relies on the typed one.
    if (coeficienteInteres(systemDb, *e.vencimiento, *e.deposito, k, false, nullptr, &faltaTasa)) return std::nullopt;
    // Only a missing monthly rate fills faltaTasa. Other failures, such as a due date absent from
    // the consolidated table, leave it empty and are reported on the due date entry.
    if (!faltaTasa.isEmpty()) return Refusal{MessageKind::Warning, faltaTasa, QStringLiteral("txtDep") + q};
    return vencimiento;
}

// The stored form of a window's dates and coefficient (the shown one, to eight decimals).
LiqGuardada filaDe(const EntradaVentana& e)
{
    LiqGuardada row;
    row.fchVenc = e.vencimiento;
    row.fchDep = e.deposito;
    row.vencManual = e.vencManual;
    row.coefManual = e.coefManual;
    // With no coefficient entered, coefInteres stays unset. The amounts are left unset too, for
    // the caller to fill in where its kind types them.
    if (e.coeficiente) row.coefInteres = e.coeficiente->redondeado();
    return row;
}

// What the entries of one liquidation take, as their masks and limits take
// it: dates within their minimums, and a typed coefficient that is there
// and greater than 0. `q` is the suffix of the entries' names.
std::optional<Refusal> chequeoEntrada(const EntradaVentana& e, const QString& q = {})
{
    const auto field = [&](const char* name) { return QString::fromUtf8(name) + q; };
    // Absent or invalid dates pass here; later checks refuse them. The minimum itself is accepted:
    // a due date of 01/01/1970 passes and 31/12/1969 does not.
    if (fechaValida(e.vencimiento) && *e.vencimiento < kVencimientoMinimo)
        return Refusal{MessageKind::Warning, LiquidationText::vencimientoBajoMinimo, field("txtVence")};
    if (fechaValida(e.deposito) && *e.deposito < kDepositoMinimo)
        return Refusal{MessageKind::Warning, LiquidationText::depositoBajoMinimo, field("txtDep")};
    // Must come before the next check, which dereferences the coefficient.
    if (e.coefManual && !e.coeficiente) return message(LiquidationText::faltaCoeficiente, field("txtCoefInteres"));
    if (e.coefManual && e.coeficiente->valor() <= 0)
        return message(LiquidationText::coeficienteNoPositivo, field("txtCoefInteres"));
    return std::nullopt;
}

// Turns a storage Error into a Refusal with no entry named, so callers handle a failed write like
// any refused check.
std::optional<Refusal> guardar(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& row)
{
    try {
        escribirLiquidacion(appDb, key, row);
    } catch (const Error& e) {
        return Refusal{MessageKind::Error, e.description(), {}};
    }
    return std::nullopt;
}

} // namespace

Liquidacion liquidacionVentana(DataSession& systemDb, TipoLiq tipo, const Montos& montos, const EntradaVentana& e)
{
    Liquidacion l;
    // A first fortnight types its total but takes its payments from montos; Anterior2000 types
    // both; the remaining kinds take both from montos, whatever the entries hold.
    const bool totalTipeado = tipo == TipoLiq::PrimeraQuincena || tipo == TipoLiq::Anterior2000;
    l.total = totalTipeado ? e.total.value_or(Money()) : montos.total;
    l.pagos = tipo == TipoLiq::Anterior2000 ? e.pagos.value_or(Money()) : montos.pagos;
    l.vencimiento = e.vencimiento;
    l.deposito = e.deposito;
    l.vencManual = e.vencManual;
    l.coefManual = e.coefManual;
    l.coeficiente = e.coeficiente;
    liquidar(systemDb, l);
    // Looks at the entries, not at l, because value_or has already turned a missing number into 0
    // there, and a typed 0 must stay distinct from no number.
    const bool sinNumero = totalTipeado && (!e.total || (tipo == TipoLiq::Anterior2000 && !e.pagos));
    if (sinNumero) {  // a balance with an operand that is not a number is 0
        l.saldo = Money();
        liquidar(l);
    }
    return l;
}

Liquidacion liquidacionVentanaQ1(DataSession& systemDb, const Montos& montos, const EntradaVentana& e)
{
    // pagos stays at 0 because diferenciaQ1 already has the first fortnight's payment deducted;
    // passing it again would deduct it twice. Mensual is given as the kind so that nothing is read
    // from the typed amounts.
    Montos q1;
    q1.total = montos.diferenciaQ1;
    return liquidacionVentana(systemDb, TipoLiq::Mensual, q1, e);
}

EntradaVentana entradaGuardada(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key, const QDate& hoy,
                               bool primeraQuincena)
{
    const LiqGuardada g = leerLiquidacion(appDb, key);
    EntradaVentana e;
    // The key carries the declaration's own fortnight, so the first fortnight's official due date
    // has to be asked for as 1 explicitly.
    const int quincena = primeraQuincena ? 1 : key.quincena;
    const auto porDefecto = buscarVencimiento(systemDb, key.nroReg, esPercibido(appDb, key), key.año, key.periodo, quincena);
    const auto& fchVenc = primeraQuincena ? g.fchVencQ1 : g.fchVenc;
    if (!fchVenc && !porDefecto) e.sinVencimiento = textoSinVencimiento(key.nroReg, key.año, key.periodo, quincena);
    const auto& fchDep = primeraQuincena ? g.fchDepQ1 : g.fchDep;
    e.vencimiento = fchVenc ? fchVenc : porDefecto;
    e.deposito = fchDep ? fchDep : std::optional<QDate>(hoy);
    // The stored flag counts only along with a stored date; a due date that came from the official
    // table is never marked as typed.
    e.vencManual = g.existe && fchVenc && (primeraQuincena ? g.vencManualQ1 : g.vencManual);
    // Amounts not stored open as 0 rather than empty, since liquidacionVentana takes an empty one
    // as not a number.
    e.total = g.totRetPer.value_or(Money());
    e.pagos = g.pagCuentas.value_or(Money());
    const bool manual = primeraQuincena ? g.coefManualQ1 : g.coefManual;
    const auto& typed = primeraQuincena ? g.coefInteresQ1 : g.coefInteres;
    if (manual && typed) e.coeficiente = Coeficiente::de(*typed);
    // Has to be set before the refresh, which reads it to decide whether the coefficient loaded
    // above may stay. A stored coefficient that was not typed is not loaded; the refresh computes
    // it again.
    e.coefManual = manual;
    refrescarEntrada(systemDb, e);
    return e;
}

void refrescarEntrada(DataSession& systemDb, EntradaVentana& e)
{
    const VistaCoeficiente v = refrescarCoeficiente(systemDb, e.vencimiento, e.deposito, false);
    if (!v.cambia) return;
    // Read before coefManual is overwritten, as it depends on the previous state. With a due date
    // in 1975 and a later deposit, a typed 1.5 stays if coefManual was already true; if it was
    // false, the value was a computed one and is emptied.
    const VistaCoeficiente::Valor valor = v.valorDesde(e.coefManual);
    e.coefManual = v.entradaVisible;
    // Conservar matches neither test, so the coefficient is left untouched.
    if (valor == VistaCoeficiente::Valor::Poner) e.coeficiente = v.coeficiente;
    if (valor == VistaCoeficiente::Valor::Vaciar) e.coeficiente.reset();
}

std::optional<Refusal> aceptarLiquidacion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                          const EntradaVentana& e, const QDate& hoy)
{
    const TipoLiq tipo = tipoLiquidacion(key);
    if (auto r = chequeoEntrada(e)) return r;
    // For the kinds with a typed total, these amounts hold the stored total, not the one now in
    // the window; that is why the checks below take T from the entries.
    const Montos montos = montosDeclaracion(appDb, key, leerLiquidacion(appDb, key));
    if (tipo == TipoLiq::Mensual)
        if (auto r = chequeoPagosACuenta(appDb, key)) return r;
    if (tipo == TipoLiq::Anterior2000 || tipo == TipoLiq::PrimeraQuincena) {
        const Money T = e.total.value_or(Money());
        const bool typedPayments = tipo == TipoLiq::Anterior2000;
        // A negative total is accepted only with zero payments: -50 with 10 is refused, -50 with 0
        // passes. Otherwise payments may reach the total but not exceed it: 100 with 100 passes,
        // 100 with 120 is refused.
        const Money P = typedPayments ? e.pagos.value_or(Money()) : montos.pagos;
        if (T.isNegative() && !P.isZero())
            return message(key.retencion ? LiquidationText::retNegativaConPagos : LiquidationText::perNegativaConPagos,
                           typedPayments ? QStringLiteral("txtCuentas") : QString());
        if (!T.isNegative() && T < P) return message(LiquidationText::pagosMayores, QStringLiteral("txtTotRetPer"));
    }
    // A deposit dated today is accepted. A missing or invalid one skips this test and is refused
    // by the next.
    if (fechaValida(e.deposito) && *e.deposito < hoy) return depositoAnterior(hoy, QStringLiteral("txtDep"));
    if (auto r = coeficienteInvalido(systemDb, e)) return r;
    const Liquidacion l = liquidacionVentana(systemDb, tipo, montos, e);
    if (!cabeEnDoceCaracteres(l.aDepositar)) return message(LiquidationText::largoTotal);

    LiqGuardada row = filaDe(e);
    // Stored as entered: an amount that is not a number stays unset in the row, although the
    // checks above counted it as 0.
    row.totRetPer = e.total;
    row.pagCuentas = e.pagos;
    return guardar(appDb, key, row);
}

std::optional<Refusal> chequeoImpresion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                        const EntradaVentana& e, Money pagosACuenta)
{
    // The stored row is asked only whether it exists; the dates and the total checked below are
    // those of the entries passed in.
    if (!leerLiquidacion(appDb, key).existe) return message(LiquidationText::sinLiquidacion);
    if (auto r = coeficienteInvalido(systemDb, e)) return r;
    if (e.total && e.total->isNegative() && !pagosACuenta.isZero())
        return message(LiquidationText::perNegativaAlImprimir);
    return std::nullopt;
}

std::optional<Refusal> chequeoImpresionQ2(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                          const EntradaVentana& q2, const EntradaVentana& q1, Money pagosACuenta)
{
    if (auto r = chequeoImpresion(appDb, systemDb, key, q2, pagosACuenta)) return r;
    if (auto r = coeficienteInvalido(systemDb, q1, QStringLiteral("Q1"))) return r;
    return std::nullopt;
}

std::optional<Refusal> aceptarLiquidacionQ2(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                            const EntradaVentana& q2, const EntradaVentana& q1, const QDate& hoy)
{
    // The order of this table decides which entry is reported when several dates are missing: the
    // second fortnight's come first. Once the loop ends all four dates are valid, and the deposit
    // checks below dereference them without asking again.
    const std::pair<const std::optional<QDate>*, const char*> required[] = {
        {&q2.vencimiento, "txtVence"}, {&q2.deposito, "txtDep"}, {&q1.vencimiento, "txtVenceQ1"},
        {&q1.deposito, "txtDepQ1"}};
    for (const auto& [date, field] : required)
        if (!fechaValida(*date))
            return Refusal{MessageKind::Warning,
                           QString::fromUtf8(field).startsWith("txtDep") ? LiquidationText::faltaDeposito : LiquidationText::faltaVencimiento,
                           QString::fromUtf8(field)};
    if (auto r = chequeoEntrada(q2)) return r;
    if (auto r = chequeoEntrada(q1, QStringLiteral("Q1"))) return r;
    if (auto r = chequeoPagosACuenta(appDb, key)) return r;
    if (*q2.deposito < hoy) return depositoAnterior(hoy, QStringLiteral("txtDep"));
    if (*q1.deposito < hoy) return depositoAnterior(hoy, QStringLiteral("txtDepQ1"));
    if (auto r = coeficienteInvalido(systemDb, q2)) return r;
    // The first fortnight's dates are held to the same: a due date the
    // consolidated table does not know gives no coefficient, not 1.
    if (auto r = coeficienteInvalido(systemDb, q1, QStringLiteral("Q1"))) return r;
    const Montos montos = montosDeclaracion(appDb, key, leerLiquidacion(appDb, key));
    // The limit applies to the sum of both fortnights, so two amounts that fit one by one can
    // still be refused together.
    const Money total = liquidacionVentanaQ1(systemDb, montos, q1).aDepositar
                        + liquidacionVentana(systemDb, TipoLiq::SegundaQuincena, montos, q2).aDepositar;
    if (!cabeEnDoceCaracteres(total)) return message(LiquidationText::largoTotalQ2);

    LiqGuardada row = filaDe(q2);
    // filaDe fills the main columns, which belong to the second fortnight here, so the first
    // fortnight's values go through a row of their own and are copied to the Q1 columns. totRetPer
    // and pagCuentas stay unset: this kind takes its amounts from the declaration.
    const LiqGuardada first = filaDe(q1);
    row.fchVencQ1 = first.fchVenc;
    row.fchDepQ1 = first.fchDep;
    // One flag for both due dates: typing either one makes both typed.
    row.vencManualQ1 = row.vencManual = q2.vencManual || q1.vencManual;
    // Unlike the due date flag, the typed coefficient flag is kept apart for each fortnight.
    row.coefManualQ1 = first.coefManual;
    row.coefInteresQ1 = first.coefInteres;
    return guardar(appDb, key, row);
}

} // namespace kivar
