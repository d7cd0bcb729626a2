/*
 * Builds a declaration's liquidation from the database: montos gathers the amounts by kind,
 * coeficienteGuardado settles the coefficient, and liquidar computes the figures from both. A
 * second fortnight goes through this twice, once for each fortnight, and adds the two deposits.
 * Both public liquidacionDeclaracion overloads share one path and differ only in whether the
 * detail totals are summed here or supplied.
 */
#include "liquidation/declaration_liquidation.h"

#include "detail/payments_on_account.h"
#include "liquidation/declaration_totals.h"

namespace kivar {

namespace {

// The amounts of the declaration; its detail totals summed here unless `known`
// holds them already.
Montos montos(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& stored, const TotalesDetalle* known)
{
    // Called only by the kinds that use the detail, so the other two never sum its rows.
    const auto detalle = [&] { return known ? *known : totalesDetalle(appDb, tablaDe(key.retencion), key); };
    Montos m;
    switch (tipoLiquidacion(key)) {
    case TipoLiq::Anterior2000:
        m.total = stored.totRetPer.value_or(Money());
        m.pagos = stored.pagCuentas.value_or(Money());
        break;
    case TipoLiq::PrimeraQuincena:
        m.total = stored.totRetPer.value_or(Money());
        m.pagos = totalPagosCuenta(appDb, key);
        break;
    case TipoLiq::Mensual:
        m.total = detalle().total - compensacion(appDb, key);
        m.pagos = totalPagosCuenta(appDb, key);
        break;
    case TipoLiq::SegundaQuincena: {
        // Held in a local because both fortnights' totals are needed; calling detalle twice would
        // sum the rows twice.
        const TotalesDetalle t = detalle();
        m.total = t.q2 - compensacion(appDb, key);
        m.pagos = totalPagosCuenta(appDb, key);
        m.diferenciaQ1 = diferenciaPrimeraQuincena(key.retencion, t.q1, pagoPrimeraQuincena(appDb, key));
        break;
    }
    }
    return m;
}

} // namespace

Money diferenciaPrimeraQuincena(bool retencion, Money primeraQuincena, Money pagoQ1)
{
    const Money a1 = primeraQuincena - pagoQ1;
    // With a tax of 80 and 100 paid, a1 is -20: a retention declaration returns -20, a perception
    // one 0.
    return !retencion && a1.isNegative() ? Money() : a1;
}

Montos montosDeclaracion(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& stored)
{
    return montos(appDb, key, stored, nullptr);
}

Coeficiente coeficienteGuardado(DataSession& systemDb, const std::optional<QDate>& vencimiento,
                                const std::optional<QDate>& deposito, bool manual,
                                const std::optional<Coefficient>& typed)
{
    // A coefficient flagged as typed but with no value stored gives the marker; it is not replaced
    // by a computed one.
    if (manual) return typed ? Coeficiente::de(*typed) : Coeficiente::marcador();
    Coeficiente k;
    QString faltaTasa;
    // Only a missing rate throws. Any other failure, such as a due date without a consolidated
    // index, leaves k at 1.
    if (vencimiento && deposito && !coeficienteInteres(systemDb, *vencimiento, *deposito, k, false, nullptr, &faltaTasa)
        && !faltaTasa.isEmpty())
        throw Error(0, faltaTasa);
    return k;
}

namespace {

Liquidacion liquidacionGuardada(DataSession& systemDb, Money total, Money pagos, const std::optional<QDate>& venc,
                                const std::optional<QDate>& dep, bool vencManual, bool coefManual,
                                const std::optional<Coefficient>& typed)
{
    Liquidacion l;
    l.total = total;
    l.pagos = pagos;
    l.vencimiento = venc;
    l.deposito = dep;
    l.vencManual = vencManual;
    l.coefManual = coefManual;
    l.coeficiente = coeficienteGuardado(systemDb, venc, dep, coefManual, typed);
    liquidar(systemDb, l);
    return l;
}

} // namespace

namespace {

LiquidacionDeclaracion liquidacion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                   const TotalesDetalle* known)
{
    const LiqGuardada g = leerLiquidacion(appDb, key);
    const Montos m = montos(appDb, key, g, known);
    LiquidacionDeclaracion r;
    r.tipo = tipoLiquidacion(key);
    r.guardada = g.existe;

    // The dates are passed as stored, with no default filled in, so without a row the coefficient
    // is 1.
    r.liquidacion = liquidacionGuardada(systemDb, m.total, m.pagos, g.fchVenc, g.fchDep, g.vencManual, g.coefManual,
                                        g.coefInteres);
    r.totalADepositar = r.liquidacion.aDepositar;
    if (r.tipo == TipoLiq::SegundaQuincena) {
        // Payments go in as 0 because diferenciaQ1 is already net of the first fortnight's
        // payment.
        r.primeraQuincena = liquidacionGuardada(systemDb, m.diferenciaQ1, Money(), g.fchVencQ1, g.fchDepQ1,
                                                g.vencManualQ1, g.coefManualQ1, g.coefInteresQ1);
        r.totalADepositar = r.primeraQuincena->aDepositar + r.liquidacion.aDepositar;
    }
    return r;
}

} // namespace

LiquidacionDeclaracion liquidacionDeclaracion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key)
{
    return liquidacion(appDb, systemDb, key, nullptr);
}

LiquidacionDeclaracion liquidacionDeclaracion(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                              const TotalesDetalle& detalle)
{
    return liquidacion(appDb, systemDb, key, &detalle);
}

} // namespace kivar
