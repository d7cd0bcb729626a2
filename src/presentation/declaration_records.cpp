/*
 * Turns one declaration, read from the database through the run context, into fixed-width records
 * on a RecordsFile. registrosDeclaracion sets the order: heading, detail rows, their totals,
 * payments on account, liquidation. Detail rows are added up in a TotalesDetalle while they are
 * written; those sums are checked against the ones kept in the database and then feed the totals
 * records and the liquidation. The queries use ctx.currentKey and ctx.currentWhere, so the current
 * declaration must be set in the context first. filed_diff.cpp reads several records back by
 * column position, so a change of width or order here must be matched there.
 */
#include "presentation/declaration_records.h"

#include "detail/detail_row.h"
#include "detail/detail_table.h"
#include "detail/payments_on_account.h"
#include "presentation/submission_field.h"
#include "store/cursor.h"
#include "store/decimal.h"
#include "store/detail_sums.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

using FormKit::Lookup;

// The first digit is 1 for sequence 0 and 2 for any other; the kind digit is 1 for retentions and
// 2 for perceptions. The week and its two dates are not in the key, so each is looked up in ddjj,
// with 0 as the fallback.
void record03(RecordsFile& out, RunContext& ctx)
{
    const DeclarationKey& k = ctx.currentKey;
    const auto ddjj = [&](const char* field) { return Lookup(ctx.appDb, QStringLiteral("ddjj"), QLatin1String(field), ctx.currentWhere, 0); };
    out.line("03")
        .num(k.secuencia == 0 ? 1 : 2, 1)
        .num(k.secuencia, 2)
        .num(k.año, 4)
        .num(k.periodo, 2)
        .num(k.retencion ? 1 : 2, 1)
        .num(k.nroReg, 2)
        .num(k.quincena, 1)
        .formatted(ddjj("semana"), "NUMERO", 1)
        .formatted(ddjj("desde"), "FECHA", 8)
        .formatted(ddjj("hasta"), "FECHA", 8)
        .end();
}

// The rows of a detail table of the current declaration, in their order.
Cursor detail(RunContext& ctx, const QStringList& columns, const QString& table, const QString& order)
{
    // The clause is joined to the table name with no space between them, so whereClause() has to
    // bring its own. The key's values are not in the text but go along as parameters.
    return Cursor(ctx.appDb,
                  QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                      .arg(columns.join(QStringLiteral(", ")), table, ctx.currentWhere.whereClause(), order),
                  ctx.currentWhere.params);
}

// A retention's or perception's columns in their order, then its number.
Cursor detailRows(RunContext& ctx, bool retencion)
{
    // The number goes last so that its index equals columnasDetalle(retencion).size(), which
    // records04 and records05 rely on. Sorting by it also matters to compareRows in
    // filed_diff.cpp, which merges two lists ordered by number.
    const TablaDetalle& t = tablaDe(retencion);
    return detail(ctx, columnasDetalle(retencion) + QStringList{t.nro}, t.tabla, t.nro);
}

// A stored date ("yyyy-MM-dd") as a date; invalid for anything else, which
// the totals' date ranges do not take either.
QDate storedDate(QByteArrayView s)
{
    // The length is checked first, so the fixed offsets below stay inside the text. "2024-03-15"
    // gives 2024, 3 and 15 from offsets 0, 5 and 8.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return {};
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part)
        for (int i = 0; i < lengths[part]; ++i) {
            const char c = s[starts[part] + i];
            if (c < '0' || c > '9') return {};
            v[part] = v[part] * 10 + (c - '0');
        }
    // Ten well-placed characters can still name no real day: "2023-02-30" also ends as an invalid
    // date, because QDate rejects it.
    return QDate(v[0], v[1], v[2]);
}

// Records 04, one per retention; `totals` counts each row written.
void records04(RecordsFile& out, RunContext& ctx, TotalesDetalle& totals)
{
    const auto at = [](CampoDetalle campo) { return posicionDetalle(true, campo); };
    const int cuit = at(CampoDetalle::Cuit), fechaRet = at(CampoDetalle::Fecha), sucursal = at(CampoDetalle::Sucursal),
              emision = at(CampoDetalle::Emision), monto = at(CampoDetalle::Importe),
              nro = int(columnasDetalle(true).size());
    Cursor c = detailRows(ctx, true);
    while (c.next()) {
        Line line = out.line("04");
        const QByteArrayView fecha = c.utf8(fechaRet);
        line.cuit(c.utf8(cuit)).fecha(fecha).num(c.int64(sucursal), 4).num(c.int64(emision), 8);
        const Money importe = c.money(monto);
        // Record 04 has no sign column, unlike 05, so a negative amount goes to negativeAmount,
        // labelled with the row's number, before its digits are written.
        if (importe.isNegative())
            line.negativeAmount(QStringLiteral("el importe de la retención número %1").arg(c.int64(nro)), importe);
        line.money(importe, 7, 2).end();
        // Must be called once per detail line, in the same order as the lines: the comparison in
        // filed_diff.cpp pairs the n-th number with the n-th detail line, and one missing call
        // would shift all later pairs.
        out.numbered(c.int64(nro));
        // The date goes along with the amount because the totals are also kept per fortnight.
        totals.cuento(ctx.currentKey, storedDate(fecha), importe, 1);
    }
}

// Records 05, one per perception; `totals` counts each row written.
void records05(RecordsFile& out, RunContext& ctx, TotalesDetalle& totals)
{
    const auto at = [](CampoDetalle campo) { return posicionDetalle(false, campo); };
    const int cuit = at(CampoDetalle::Cuit), fechaPer = at(CampoDetalle::Fecha), tipo = at(CampoDetalle::TipoComprobante),
              letra = at(CampoDetalle::LetraComprobante), sucursal = at(CampoDetalle::Sucursal),
              emision = at(CampoDetalle::Emision), baseImp = at(CampoDetalle::BaseImp), monto = at(CampoDetalle::Importe);
    const int nro = int(columnasDetalle(false).size());
    Cursor c = detailRows(ctx, false);
    while (c.next()) {
        const Money base = c.money(baseImp), importe = c.money(monto);
        const QByteArrayView fecha = c.utf8(fechaPer);
        // Base and amount may be negative here, so each has a sign column just before it. Counting
        // from 0, the widths 2+11+8+1+1+4+8 put the first sign at 35, and 1+10 more put the second
        // at 46; detailValues in filed_diff.cpp reads them there.
        out.line("05")
            .cuit(c.utf8(cuit))
            .fecha(fecha)
            .txt(c.utf8(tipo), 1)
            .txt(c.utf8(letra), 1)
            .num(c.int64(sucursal), 4)
            .num(c.int64(emision), 8)
            .sign(base)
            .money(base, 8, 2)
            .sign(importe)
            .money(importe, 7, 2)
            .end();
        out.numbered(c.int64(nro));
        totals.cuento(ctx.currentKey, storedDate(fecha), importe, 1);
    }
}

// The amounts have seven whole digits and two decimals and no sign column, and the row count comes
// second, right after the total.
void record06(RecordsFile& out, const DetailRecordTotals& t)
{
    out.line("06")
        .amount(t.t, 7, 2, QStringLiteral("el total retenido"))
        .num(t.count, 10)
        .amount(t.h1, 7, 2, QStringLiteral("lo retenido en los días 1 a 15"))
        .amount(t.h2, 7, 2, QStringLiteral("lo retenido desde el día 16"))
        .amount(t.pagoQ1, 7, 2, QStringLiteral("el pago de la primera quincena"))
        .end();
}

// Unlike record06, the total, t.tc and both fortnight sums have a sign column before them. The
// compensation and the first fortnight's payment have none and go through amount().
void record07(RecordsFile& out, const DetailRecordTotals& t)
{
    out.line("07")
        .sign(t.t)
        .money(t.t, 7, 2)
        .amount(t.c, 7, 2, QStringLiteral("la compensación"))
        .sign(t.tc)
        .money(t.tc, 7, 2)
        .num(t.count, 10)
        .sign(t.h1)
        .money(t.h1, 7, 2)
        .sign(t.h2)
        .money(t.h2, 7, 2)
        .amount(t.pagoQ1, 7, 2, QStringLiteral("el pago de la primera quincena"))
        .end();
}

// Indexes 0, 1 and 2 are read as date, amount and payment number, which holds only while
// columnasPagoCuenta() gives the date and the amount, in that order. The number is used in the
// label alone and is not a field of the record.
void records08and09(RecordsFile& out, RunContext& ctx)
{
    const TablaDetalle& t = tablaPagosCuenta();
    Cursor c = detail(ctx, columnasPagoCuenta() + QStringList{t.nro}, t.tabla, t.nro);
    Money total;
    bool any = false;
    while (c.next()) {
        any = true;
        const Money importe = c.money(1);
        total += importe;
        out.line("08")
            .fecha(c.utf8(0))
            .amount(importe, 7, 2, QStringLiteral("el importe del pago a cuenta número %1").arg(c.int64(2)))
            .end();
    }
    // The presence of rows decides, not the sum: payments that add up to zero still get a record
    // 09, and a declaration without payments gets neither 08 nor 09.
    if (any) out.line("09").amount(total, 7, 2, QStringLiteral("el total de pagos a cuenta")).end();
}

// The surcharge percentage as the file carries it: a whole number, a half
// going to the even neighbour.
int wholePercent(Coefficient c)
{
    // Integer arithmetic on the raw value keeps an exact half exact. 2.5 leaves whole 2 and a
    // half; 2 is even, so the result is 2. 3.5 gives 4, and 2.51 gives 3.
    const int64_t unit = Coefficient::unit();
    int64_t whole = c.raw() / unit;
    const int64_t rest = c.raw() % unit;
    if (rest * 2 > unit || (rest * 2 == unit && whole % 2 != 0)) ++whole;
    return int(whole);
}

// A coefficient as the file carries it: to eight decimals.
Coefficient eightDecimals(const std::optional<Coeficiente>& k) { return k.value_or(Coeficiente()).redondeado(); }

// An absent date becomes a null QDate, so record10 can write the date column in either case.
QDate orEmpty(const std::optional<QDate>& d) { return d.value_or(QDate()); }

// Record 10: the liquidation (the second fortnight's for a second-fortnight
// declaration) and, for those, the first fortnight's; zeros without one.
void record10(RecordsFile& out, RunContext& ctx, const LiquidacionDeclaracion& liq)
{
    const Liquidacion& l = liq.liquidacion;
    const Liquidacion q1 = liq.primeraQuincena.value_or(Liquidacion{});
    // Besides the q1 columns, this decides two values: B takes l.aDepositar only when there are
    // two fortnights and is zero otherwise, and K1 is a default Coefficient without a first
    // fortnight.
    const bool fortnights = liq.primeraQuincena.has_value();
    // figuresOf in filed_diff.cpp reads the total at column 3, the interest at 63, the surcharge
    // at 81 and the total to deposit at 97. A field added or widened before those would break the
    // comparison with copies already filed.
    out.line("10")
        .sign(l.total)
        .money(l.total, 7, 2)
        .amount(l.pagos, 7, 2, QStringLiteral("P, los pagos a cuenta"))
        .sign(l.saldo)
        .money(l.saldo, 7, 2)
        .fecha(orEmpty(l.vencimiento))
        .fecha(orEmpty(l.deposito))
        .coefficient(eightDecimals(l.coeficiente), QStringLiteral("K, el coeficiente de interés"))
        .amount(l.interes, 7, 1, QStringLiteral("I, el interés"))
        .amount(l.subtotal, 7, 1, QStringLiteral("U, el impuesto actualizado"))
        .num(wholePercent(l.recargo), 2)
        .amount(l.montoRecargo, 7, 1, QStringLiteral("G, el recargo"))
        .amount(fortnights ? l.aDepositar : Money(), 7, 1, QStringLiteral("B, el total de la segunda quincena"))
        .amount(liq.totalADepositar, 7, 1, QStringLiteral("W, el total a depositar"))
        .flag(l.vencManual)
        .flag(l.coefManual)
        .sign(q1.saldo)
        .money(q1.saldo, 7, 2)
        .fecha(orEmpty(q1.vencimiento))
        .fecha(orEmpty(q1.deposito))
        .coefficient(fortnights ? eightDecimals(q1.coeficiente) : Coefficient(),
                     QStringLiteral("K1, el coeficiente de la primera quincena"))
        .amount(q1.interes, 7, 1, QStringLiteral("I1, el interés de la primera quincena"))
        .amount(q1.subtotal, 7, 1, QStringLiteral("U1, el saldo actualizado de la primera quincena"))
        .whole(q1.recargo, 2)
        .amount(q1.montoRecargo, 7, 1, QStringLiteral("G1, el recargo de la primera quincena"))
        .amount(q1.aDepositar, 7, 1, QStringLiteral("T1, el total de la primera quincena"))
        .flag(q1.vencManual)
        .flag(q1.coefManual)
        .num(ctx.verificationNumber, 6)
        .end();
}

// The rows written must give the totals the program keeps (the ones the
// window, liq-show and the printed forms show): a difference refuses the
// generation, so that the file never carries another figure than the rest.
void exigirSumasGuardadas(RunContext& ctx, const TotalesDetalle& escritas)
{
    const DeclarationKey& key = ctx.currentKey;
    // The kept sums are chosen by the declaration's kind, so `escritas` has to hold the sums of
    // that same kind.
    const TotalesDetalle guardadas = sumasGuardadas(ctx.appDb, detalleSumado(tablaDe(key.retencion).tabla), key);
    if (guardadas.mismasCifras(escritas)) return;
    const auto texto = [](const TotalesDetalle& t) {
        const QString mask = QStringLiteral("#,###,##0.00");
        return QStringLiteral("%1 filas, total %2 (quincena 1: %3; quincena 2: %4)")
            .arg(t.filas).arg(formatMask(t.total, mask), formatMask(t.q1, mask), formatMask(t.q2, mask));
    };
    stopGeneration(QStringLiteral("Los totales guardados de la declaración jurada (%1) no coinciden con sus %2 "
                                  "(%3). Repárelos con kivar-batch verify %4 --reparar y genere el archivo otra vez.")
                       .arg(texto(guardadas), key.retencion ? QStringLiteral("retenciones") : QStringLiteral("percepciones"),
                            texto(escritas), key.cuit));
}

} // namespace

// The sums are needed only as an argument of the two writers and are dropped here, with no check
// against the kept ones. The rows can therefore be listed even when those sums disagree.
void registrosDetalle(RecordsFile& out, RunContext& ctx)
{
    TotalesDetalle retenciones, percepciones;
    records04(out, ctx, retenciones);
    records05(out, ctx, percepciones);
}

// ctx.formNumber must be set as well as the current declaration. Both branches fill `liq`, so it
// holds a value when record 10 is written, and the caller gets exactly the liquidation that was
// written.
LiquidacionDeclaracion registrosDeclaracion(RecordsFile& out, RunContext& ctx)
{
    record03(out, ctx);
    std::optional<LiquidacionDeclaracion> liq;
    if (ctx.formNumber == FormNumber::DepositOnly) {
        liq = liquidacionAPresentar(ctx);
    } else {
        // The detail of the declaration's kind is counted as it is written:
        // its totals (records 06 or 07, and 10) need no second pass.
        TotalesDetalle retenciones, percepciones;
        // Rows of both kinds are written whatever the declaration's kind, but only the sums of its
        // own kind are checked and used below.
        records04(out, ctx, retenciones);
        records05(out, ctx, percepciones);
        const TotalesDetalle& detalle = ctx.currentKey.retencion ? retenciones : percepciones;
        // This runs when the rows are already in `out`, so a refusal leaves partial output that
        // the caller has to discard, as diferenciasDesdePresentacion does.
        exigirSumasGuardadas(ctx, detalle);
        const DetailRecordTotals totals = totalesRegistroDetalle(ctx, detalle);
        // Each totals record depends on rows of its own kind having been written; a declaration
        // without detail has neither 06 nor 07.
        if (retenciones.filas > 0) record06(out, totals);
        if (percepciones.filas > 0) record07(out, totals);
        liq = liquidacionAPresentar(ctx, detalle);
    }
    records08and09(out, ctx);
    record10(out, ctx, *liq);
    return *liq;
}

} // namespace kivar
