#include "detail/payments_on_account.h"

#include "detail/detail_texts.h"
#include "store/form_kit.h"
#include "store/transaction.h"

namespace kivar {

namespace {

const QString kTabla = QStringLiteral("pagCuentas");

Condition numero(int nro) { return {QStringLiteral("nroPCuenta=?"), {nro}}; }

Aceptacion acepto(DataSession& db, const DeclarationKey& d, std::optional<int> nro, const PagoCuenta& p,
                  const QDate& hoy)
{
    if (auto refusal = controlesPagoCuenta(p)) return {refusal, 0};
    Aceptacion out;
    try {
        Transaction tx(db);
        const Condition mine = condicionDDJJ(d);
        if (nro && !FormKit::Exists(db, kTabla, mine && numero(*nro))) {
            out.refusal = Refusal{MessageKind::Error,
                                  QStringLiteral("No existe el pago a cuenta número %1 en la declaración.").arg(*nro), {}};
            return out;
        }
        const Condition others = nro ? (mine && Condition{QStringLiteral("nroPCuenta<>?"), {*nro}}) : mine;
        if (FormKit::SumMoney(db, kTabla, QStringLiteral("importe"), others) + p.importe > kTotalMaximo) {
            out.refusal = Refusal{MessageKind::Message, DetailText::pagosTotalMaximo, QStringLiteral("txtTotalImp")};
            return out;
        }
        if (p.fecha > hoy) {
            out.refusal = Refusal{MessageKind::Message, DetailText::pagoFechaFutura, QStringLiteral("txtFechaPago")};
            return out;
        }
        // The number is drawn from the whole table, on adding and on changing.
        out.nro = FormKit::MaxValue(db, QStringLiteral("nroPCuenta"), kTabla, 0, Condition::all()).toInt() + 1;
        Record row = registroDe(p);
        d.writeTo(row);
        row.setValue(QStringLiteral("nroPCuenta"), out.nro);
        if (nro) db.Update(kTabla, row, mine && numero(*nro));
        else db.Insert(kTabla, row);
        tx.commit();
    } catch (const Error& e) {
        return {Refusal{MessageKind::Error, e.description(), {}}, 0};
    }
    return out;
}

} // namespace

std::optional<Refusal> controlesPagoCuenta(const PagoCuenta& p)
{
    if (auto x = fechaAdmitida(p.fecha, "Fecha del pago a cuenta", "txtFechaPago")) return x;
    return importeAdmitido(p.importe, kRangoPago, "Importe del pago a cuenta", "txtTotalImp");
}

Aceptacion agregoPagoCuenta(DataSession& db, const DeclarationKey& d, const PagoCuenta& p, const QDate& hoy)
{
    return acepto(db, d, std::nullopt, p, hoy);
}

Aceptacion modificoPagoCuenta(DataSession& db, const DeclarationKey& d, int nroPCuenta, const PagoCuenta& p,
                              const QDate& hoy)
{
    return acepto(db, d, nroPCuenta, p, hoy);
}

bool eliminoPagoCuenta(DataSession& db, const DeclarationKey& d, int nroPCuenta)
{
    const Condition where = condicionDDJJ(d) && numero(nroPCuenta);
    db.Execute(QStringLiteral("DELETE FROM pagCuentas WHERE ") + where.sql, where.params);
    return db.Changes() > 0;
}

Money totalPagosCuenta(DataSession& db, const DeclarationKey& d)
{
    return FormKit::SumMoney(db, kTabla, QStringLiteral("importe"), condicionDDJJ(d));
}

void recorroPagosCuenta(DataSession& db, const DeclarationKey& d, const std::function<void(const Record&)>& fila)
{
    static const TablaDetalle pagos{kTabla, QStringLiteral("nroPCuenta"), QStringLiteral("fecha"), {}, {}};
    recorroFilas(db, pagos, d, fila);
}

} // namespace kivar
