#include "liquidation/declaration_liquidation.h"

#include "liquidation/declaration_totals.h"

namespace kivar {

namespace {

// The amounts of the declaration; its detail totals summed here unless `known`
// holds them already.
Montos montos(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& stored, const TotalesDetalle* known)
{
    const auto detalle = [&] { return known ? *known : totalesDeclaracion(appDb, key); };
    Montos m;
    switch (tipoLiquidacion(key)) {
    case TipoLiq::Anterior2000:
        m.total = stored.totRetPer.value_or(Money());
        m.pagos = stored.pagCuentas.value_or(Money());
        break;
    case TipoLiq::PrimeraQuincena:
        m.total = stored.totRetPer.value_or(Money());
        m.pagos = pagosACuenta(appDb, key);
        break;
    case TipoLiq::Mensual:
        m.total = detalle().total - compensacion(appDb, key);
        m.pagos = pagosACuenta(appDb, key);
        break;
    case TipoLiq::SegundaQuincena: {
        const TotalesDetalle t = detalle();
        m.total = t.q2 - compensacion(appDb, key);
        m.pagos = pagosACuenta(appDb, key);
        const Money q1 = t.q1 - pagoPrimeraQuincena(appDb, key);
        m.diferenciaQ1 = q1.isNegative() ? Money() : q1;
        break;
    }
    }
    return m;
}

} // namespace

Montos montosDeclaracion(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& stored)
{
    return montos(appDb, key, stored, nullptr);
}

Coeficiente coeficienteGuardado(DataSession& systemDb, const std::optional<QDate>& vencimiento,
                                const std::optional<QDate>& deposito, bool manual,
                                const std::optional<Coefficient>& typed)
{
    if (manual) return typed ? Coeficiente::de(*typed) : Coeficiente::marcador();
    Coeficiente k;
    if (vencimiento && deposito) coeficienteInteres(systemDb, *vencimiento, *deposito, k, false);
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

    r.liquidacion = liquidacionGuardada(systemDb, m.total, m.pagos, g.fchVenc, g.fchDep, g.vencManual, g.coefManual,
                                        g.coefInteres);
    r.totalADepositar = r.liquidacion.aDepositar;
    if (r.tipo == TipoLiq::SegundaQuincena) {
        r.primeraQuincena = liquidacionGuardada(systemDb, m.diferenciaQ1, Money(), g.fchVencQ1, g.fchDepQ1,
                                                g.vencManualQ1, g.coefManualQ1, g.coefInteresQ1);
        r.totalADepositar = r.primeraQuincena->aDepositar + r.liquidacion.aDepositar;
    }
    return r;
}

FigurasRegistro10 figuras(const LiquidacionDeclaracion& liq);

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

Money FigurasRegistro10::impuesto98() const { return trunc1(A1 + D); }

FigurasRegistro10 figurasRegistro10(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key)
{
    return figuras(liquidacionDeclaracion(appDb, systemDb, key));
}

FigurasRegistro10 figurasRegistro10(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key,
                                    const TotalesDetalle& detalle)
{
    return figuras(liquidacionDeclaracion(appDb, systemDb, key, detalle));
}

namespace {

FigurasRegistro10 figuras(const LiquidacionDeclaracion& liq)
{
    const Liquidacion& l = liq.liquidacion;
    FigurasRegistro10 f;
    f.S = l.total;
    f.P = l.pagos;
    f.D = l.saldo;
    f.V = l.vencimiento;
    f.E = l.deposito;
    f.K = l.coeficiente.value_or(Coeficiente());
    f.I = l.interes;
    f.U = l.subtotal;
    f.R = l.recargo;
    f.G = l.montoRecargo;
    f.vencManual = l.vencManual;
    f.coefManual = l.coefManual;
    f.B = liq.primeraQuincena ? l.aDepositar : Money();
    f.W = liq.totalADepositar;
    if (const auto& q1 = liq.primeraQuincena) {
        f.A1 = q1->saldo;
        f.V1 = q1->vencimiento;
        f.E1 = q1->deposito;
        f.K1 = q1->coeficiente.value_or(Coeficiente());
        f.I1 = q1->interes;
        f.U1 = q1->subtotal;
        f.R1 = q1->recargo;
        f.G1 = q1->montoRecargo;
        f.T1 = q1->aDepositar;
        f.vencManualQ1 = q1->vencManual;
        f.coefManualQ1 = q1->coefManual;
    } else {
        f.K1 = Coeficiente(mpq_class(0));
    }
    return f;
}

} // namespace

} // namespace kivar
