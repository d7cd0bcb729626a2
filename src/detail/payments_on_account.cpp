/*
 * Stores, deletes and totals payments on account. Adding and changing share one path: the entry
 * checks run first, then a transaction covers the remaining checks, the drawing of the number and
 * the write. The first check that fails decides the refusal, and a database error is turned into a
 * refusal as well. Walking the rows is left to the general detail functions, which get this
 * table's names through a TablaDetalle.
 */
#include "detail/payments_on_account.h"

#include "detail/detail_texts.h"
#include "store/form_kit.h"
#include "store/transaction.h"

namespace kivar {

namespace {

// Says nothing of the declaration, so it is always joined to the key condition; that keeps a
// number belonging to another declaration out of reach.
Condition numero(int nro) { return {tablaPagosCuenta().nro + QStringLiteral("=?"), {nro}}; }

Aceptacion acepto(DataSession& db, const DeclarationKey& d, std::optional<int> nro, const PagoCuenta& p,
                  const QDate& hoy)
{
    if (auto refusal = controlesPagoCuenta(p)) return {refusal, 0};
    const TablaDetalle& t = tablaPagosCuenta();
    Aceptacion out;
    try {
        Transaction tx(db);
        const Condition mine = condicionDDJJ(d);
        // An SQL update that matches no row is not an error, so a missing payment has to be found
        // beforehand.
        if (nro && !FormKit::Exists(db, t.tabla, mine && numero(*nro))) {
            out.refusal = Refusal{MessageKind::Error,
                                  QStringLiteral("No existe el pago a cuenta número %1 en la declaración.").arg(*nro), {}};
            // The refusals inside the transaction return before anything is written, so leaving
            // without a commit loses nothing.
            return out;
        }
        // A changed payment's old amount must not count beside its new one. In raw units, with
        // others at 900000000, an old 50000000 and a new 99999999, the sum is 999999999 and just
        // fits.
        const Condition others = nro ? (mine && Condition{t.nro + QStringLiteral("<>?"), {*nro}}) : mine;
        if (FormKit::SumMoney(db, t.tabla, QStringLiteral("importe"), others) + p.importe > kTotalMaximo) {
            out.refusal = Refusal{MessageKind::Message, DetailText::pagosTotalMaximo, QStringLiteral("txtTotalImp")};
            return out;
        }
        if (p.fecha > hoy) {
            out.refusal = Refusal{MessageKind::Message, DetailText::pagoFechaFutura, QStringLiteral("txtFechaPago")};
            return out;
        }
        // The number is drawn from the whole table, on adding and on changing.
        out.nro = FormKit::MaxValue(db, t.nro, t.tabla, 0, Condition::all()).toInt() + 1;
        // The record holds only date and amount at first; the declaration's key and the number are
        // added before it is written.
        Record row = registroDe(p);
        d.writeTo(row);
        row.setValue(t.nro, out.nro);
        // The row is found by its old number but receives the new one: changing payment 3 when the
        // table's highest is 8 turns it into 9. The caller must go on with the returned number.
        if (nro) db.Update(t.tabla, row, mine && numero(*nro));
        else db.Insert(t.tabla, row);
        tx.commit();
    } catch (const Error& e) {
        // A fresh result is returned, so a number drawn before the failure does not reach the
        // caller.
        return {Refusal{MessageKind::Error, e.description(), {}}, 0};
    }
    return out;
}

} // namespace

const TablaDetalle& tablaPagosCuenta()
{
    // The CUIT and totals names are empty, so cuitSugerido, which puts the CUIT column in its
    // query, cannot be used with this table.
    static const TablaDetalle pagos{QStringLiteral("pagCuentas"), QStringLiteral("nroPCuenta"), QStringLiteral("fecha"),
                                    {}, {}};
    return pagos;
}

std::optional<Refusal> controlesPagoCuenta(const PagoCuenta& p)
{
    // The date is checked first, so a payment wrong in both reports the date.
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
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tablaPagosCuenta().tabla, where.sql), where.params);
    return db.Changes() > 0;
}

Money totalPagosCuenta(DataSession& db, const DeclarationKey& d)
{
    return FormKit::SumMoney(db, tablaPagosCuenta().tabla, QStringLiteral("importe"), condicionDDJJ(d));
}

void recorroPagosCuenta(DataSession& db, const DeclarationKey& d, const std::function<void(const Record&)>& fila)
{
    recorroFilas(db, tablaPagosCuenta(), d, fila);
}

} // namespace kivar
