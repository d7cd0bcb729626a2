#include "store/detail_sums.h"

#include "store/cursor.h"
#include "store/data_session.h"
#include "store/schema.h"
#include "store/sql_name.h"
#include "store/transaction.h"

#include <QSet>

#include <map>

namespace kivar {

namespace {

// The key columns, quoted, each with `prefix` ("NEW.", "OLD." or none).
QString keyList(const QString& prefix = {})
{
    QStringList out;
    for (const auto& c : declarationKeyColumns()) out << prefix + quoted(c);
    return out.join(QLatin1Char(','));
}

// "k1 IS prefix.k1 AND ...": the row of the totals table that `prefix`'s row belongs to.
QString sameKey(const QString& prefix)
{
    QStringList out;
    // IS also matches when both sides are null, where = would give null and leave the row unfound.
    for (const auto& c : declarationKeyColumns()) out << quoted(c) + QStringLiteral(" IS ") + prefix + quoted(c);
    return out.join(QStringLiteral(" AND "));
}

// The amount of a row (`prefix` "NEW.", "OLD." or none), and its part in
// each fortnight of its declared month: days 1 to 15, 16 to the end. Dates
// are stored as "yyyy-MM-dd", so the comparison is on the text. The
// triggers and the recount use these same expressions.
QString amount(const QString& prefix) { return QStringLiteral("coalesce(%1importe,0)").arg(prefix); }
// A row dated 2024-03-15 of año 2024, periodo 3 lies between '2024-03-01' and '2024-03-15', so it
// counts in the first fortnight and gives 0 in the second. A null date gives 0 in both. The limit
// 31 serves short months too, because it is only compared as text.
QString fortnight(const DetalleSumado& t, const QString& prefix, int first, int last)
{
    // The day's text of the row's year and month (built by concatenation:
    // the engine's format holds '%' signs).
    const auto day = [&](int d) {
        return QStringLiteral("printf('%04d-%02d-") + QString::number(d).rightJustified(2, QLatin1Char('0'))
               + QStringLiteral("',") + prefix + quoted(QStringLiteral("año")) + QLatin1Char(',') + prefix
               + QStringLiteral("periodo)");
    };
    // The pieces go in through one arg() call, which does not scan inserted text again; a chained
    // call would take the %04 and %02 of the day's format for place markers.
    return QStringLiteral("CASE WHEN %1%2 BETWEEN %3 AND %4 THEN %5 ELSE 0 END")
        .arg(prefix, quoted(t.fecha), day(first), day(last), amount(prefix));
}

// The amount of the row `prefix` names when it falls in each fortnight of its declared month.
QString firstHalf(const DetalleSumado& t, const QString& prefix) { return fortnight(t, prefix, 1, kUltimoDiaPrimeraQuincena); }
QString secondHalf(const DetalleSumado& t, const QString& prefix)
{
    return fortnight(t, prefix, kUltimoDiaPrimeraQuincena + 1, 31);
}

// The digest of the row `prefix` names: each field as a whole number,
// reduced modulo a prime and weighted by its own prime, the whole reduced
// again. Whole-number arithmetic, the same for every writer; every term
// stays below 2^58, so the sum of the terms and of a declaration's digests
// never overflows.
QString rowDigest(const DetalleSumado& t, const QString& prefix)
{
    static const qint64 weights[] = {1000003, 999983, 999979, 999961, 999959, 999953, 999931, 999917, 999907, 999883};
    QStringList terms;
    int i = 0;
    for (const CampoHuella& c : t.huella) {
        const QString col = prefix + quoted(c.columna);
        QString value;
        switch (c.tipo) {
        case CampoHuella::Numero: value = QStringLiteral("coalesce(%1,0)").arg(col); break;
        case CampoHuella::Cuit: value = QStringLiteral("coalesce(CAST(%1 AS INTEGER),0)").arg(col); break;
        case CampoHuella::Fecha: value = QStringLiteral("coalesce(CAST(replace(%1,'-','') AS INTEGER),0)").arg(col); break;
        case CampoHuella::Letra: value = QStringLiteral("coalesce(unicode(%1),0)").arg(col); break;
        }
        terms << QStringLiteral("(%1 % 2147483647) * %2").arg(value).arg(weights[i++ % 10]);
    }
    return QStringLiteral("((%1) % 2147483647)").arg(terms.join(QStringLiteral(" + ")));
}

QString triggerName(const DetalleSumado& t, const char* what) { return quoted(t.sumas + QLatin1String(what)); }

// Adds the row `prefix` names to its declaration's totals (creating them).
QString addRow(const DetalleSumado& t, const QString& prefix)
{
    return QStringLiteral("INSERT INTO %1 (%2,filas,total,q1,q2,huella) VALUES (%3,1,%4,%5,%6,%7) "
                          "ON CONFLICT (%2) DO UPDATE SET filas=filas+1, total=total+excluded.total, "
                          "q1=q1+excluded.q1, q2=q2+excluded.q2, huella=huella+excluded.huella;")
        .arg(quoted(t.sumas), keyList(), keyList(prefix), amount(prefix), firstHalf(t, prefix),
             secondHalf(t, prefix), rowDigest(t, prefix));
}

QString removeRow(const DetalleSumado& t, const QString& prefix)
{
    return QStringLiteral("UPDATE %1 SET filas=filas-1, total=total-%2, q1=q1-%3, q2=q2-%4, huella=huella-%5 WHERE %6;")
        .arg(quoted(t.sumas), amount(prefix), firstHalf(t, prefix), secondHalf(t, prefix), rowDigest(t, prefix),
             sameKey(prefix));
}

void dropTriggers(DataSession& db, const DetalleSumado& t)
{
    for (const char* what : {"_alta", "_baja", "_cambio"})
        db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(t, what));
}

// Builds the triggers of `t` (again, when it has them).
void createTriggers(DataSession& db, const DetalleSumado& t)
{
    dropTriggers(db, t);
    const QString tabla = quoted(t.tabla);
    db.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                   .arg(triggerName(t, "_alta"), tabla, addRow(t, QStringLiteral("NEW."))));
    db.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
                   .arg(triggerName(t, "_baja"), tabla, removeRow(t, QStringLiteral("OLD."))));
    // Any column the totals or the digest read.
    QStringList watched{keyList(), QStringLiteral("importe"), quoted(t.fecha)};
    for (const CampoHuella& c : t.huella)
        if (c.columna != QLatin1String("importe") && c.columna != t.fecha) watched << quoted(c.columna);
    db.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
                   .arg(triggerName(t, "_cambio"), watched.join(QLatin1Char(',')), tabla,
                        removeRow(t, QStringLiteral("OLD.")), addRow(t, QStringLiteral("NEW."))));
}

// count, total, q1, q2 and the digest of the rows matching `where`, grouped by declaration.
QString recountSql(const DetalleSumado& t, const QString& where)
{
    return QStringLiteral("SELECT %1, count(*), sum(%2), sum(%3), sum(%4), sum(%5) FROM %6 WHERE %7 GROUP BY %1")
        .arg(keyList(), amount({}), firstHalf(t, {}), secondHalf(t, {}), rowDigest(t, {}), quoted(t.tabla), where);
}

TotalesDetalle totalsAt(const Cursor& c, int first)
{
    TotalesDetalle out;
    out.filas = c.int32(first);
    out.total = Money::fromRaw(c.int64(first + 1));
    out.q1 = Money::fromRaw(c.int64(first + 2));
    out.q2 = Money::fromRaw(c.int64(first + 3));
    out.huella = c.int64(first + 4);
    return out;
}

DeclarationKey keyAt(const Cursor& c)
{
    return {c.text(0), c.int32(1), c.int32(2), c.int32(3), c.int32(4), c.int32(5), c.int64(6) != 0};
}

QVariantList keyValues(const DeclarationKey& d)
{
    return {d.cuit, d.año, d.periodo, d.secuencia, d.quincena, d.nroReg, d.retencion};
}

QVariantList totalValues(const TotalesDetalle& v)
{
    return {v.filas, qlonglong(v.total.raw()), qlonglong(v.q1.raw()), qlonglong(v.q2.raw()), qlonglong(v.huella)};
}

void storeTotals(DataSession& db, const DetalleSumado& t, const DeclarationKey& d, const TotalesDetalle& v)
{
    db.Execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2,filas,total,q1,q2,huella) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
                   .arg(quoted(t.sumas), keyList()),
               keyValues(d) + totalValues(v));
}

using KeyText = std::tuple<QString, int, int, int, int, int, bool>;
KeyText ordered(const DeclarationKey& d) { return {d.cuit, d.año, d.periodo, d.secuencia, d.quincena, d.nroReg, d.retencion}; }

} // namespace

void TotalesDetalle::cuento(const DeclarationKey& d, const QDate& fecha, Money importe, int sign)
{
    const Money m = sign < 0 ? -importe : importe;
    filas += sign < 0 ? -1 : 1;
    total += m;
    if (!fecha.isValid() || fecha.year() != d.año || fecha.month() != d.periodo) return;
    (esPrimeraQuincena(fecha.day()) ? q1 : q2) += m;
}

void TotalesDetalle::suma(const TotalesDetalle& otros)
{
    filas += otros.filas;
    total += otros.total;
    q1 += otros.q1;
    q2 += otros.q2;
    huella += otros.huella;
}

const QList<DetalleSumado>& detallesSumados()
{
    using C = CampoHuella;
    static const QList<DetalleSumado> all{
        {"retenciones", "fechaRet", "sumasRet", "nroRet",
         {{"nroRet", C::Numero}, {"cuitAgRet", C::Cuit}, {"fechaRet", C::Fecha}, {"sucursal", C::Numero},
          {"emision", C::Numero}, {"importe", C::Numero}}},
        {"percepciones", "fechaPer", "sumasPer", "nroPer",
         {{"nroPer", C::Numero}, {"cuitAgPer", C::Cuit}, {"fechaPer", C::Fecha}, {"tipoComprobante", C::Letra},
          {"letraComprobante", C::Letra}, {"sucursal", C::Numero}, {"emision", C::Numero}, {"baseImp", C::Numero},
          {"importe", C::Numero}}}};
    return all;
}

const DetalleSumado& detalleSumado(const QString& tabla)
{
    for (const auto& t : detallesSumados())
        if (t.tabla.compare(tabla, Qt::CaseInsensitive) == 0) return t;
    throw Error(DbErrorNumber::NoTable, QStringLiteral("La tabla %1 no lleva totales.").arg(tabla));
}

TotalesDetalle sumasGuardadas(DataSession& db, const DetalleSumado& t, const DeclarationKey& d)
{
    const Condition where = condicionDDJJ(d);
    Cursor c(db, QStringLiteral("SELECT filas, total, q1, q2, huella FROM %1 WHERE %2").arg(quoted(t.sumas), where.sql),
             where.params);
    return c.next() ? totalsAt(c, 0) : TotalesDetalle{};
}

TotalesDetalle recuento(DataSession& db, const DetalleSumado& t, const DeclarationKey& d)
{
    const Condition where = condicionDDJJ(d);
    Cursor c(db, recountSql(t, where.sql), where.params);
    return c.next() ? totalsAt(c, 7) : TotalesDetalle{};
}

qint64 huellaDeFilas(DataSession& db, const DetalleSumado& t, const DeclarationKey& d, qint64 desde, qint64 hasta)
{
    const Condition where = condicionDDJJ(d);
    Cursor c(db, QStringLiteral("SELECT coalesce(sum(%1),0) FROM %2 WHERE %3 AND %4 BETWEEN ? AND ?")
                     .arg(rowDigest(t, {}), quoted(t.tabla), where.sql, quoted(t.nro)),
             where.params + QVariantList{desde, hasta});
    return c.next() ? c.int64(0) : 0;
}

void agregoASumas(DataSession& db, const DetalleSumado& t, const DeclarationKey& d, const TotalesDetalle& delta)
{
    db.Execute(QStringLiteral("INSERT INTO %1 (%2,filas,total,q1,q2,huella) VALUES (?,?,?,?,?,?,?,?,?,?,?,?) "
                              "ON CONFLICT (%2) DO UPDATE SET filas=filas+excluded.filas, total=total+excluded.total, "
                              "q1=q1+excluded.q1, q2=q2+excluded.q2, huella=huella+excluded.huella")
                   .arg(quoted(t.sumas), keyList()),
               keyValues(d) + totalValues(delta));
}

QList<DiferenciaSumas> verificoSumas(DataSession& db, const QString& cuit, bool reparo)
{
    QList<DiferenciaSumas> out;
    Transaction tx(db);
    for (const auto& t : detallesSumados()) {
        // Both sides of the agent, by declaration; a missing side counts as zero.
        std::map<KeyText, DiferenciaSumas> seen;
        const auto side = [&](const QString& sql, bool kept) {
            Cursor c(db, sql, {cuit});
            while (c.next()) {
                const DeclarationKey k = keyAt(c);
                DiferenciaSumas& d = seen[ordered(k)];
                d.tabla = t.tabla;
                d.key = k;
                (kept ? d.guardadas : d.contadas) = totalsAt(c, 7);
            }
        };
        side(recountSql(t, QStringLiteral("cuit=?")), false);
        side(QStringLiteral("SELECT %1, filas, total, q1, q2, huella FROM %2 WHERE cuit=?").arg(keyList(), quoted(t.sumas)), true);
        for (const auto& [k, d] : seen) {
            if (d.guardadas == d.contadas) continue;
            out << d;
            if (reparo) storeTotals(db, t, d.key, d.contadas);
        }
    }
    tx.commit();
    return out;
}

void creoDisparadoresSumas(DataSession& db)
{
    for (const auto& t : detallesSumados()) createTriggers(db, t);
}

bool sumasCoincidenConFilas(DataSession& db)
{
    for (const auto& t : detallesSumados()) {
        // A declaration emptied of rows may keep a row of zeros.
        const QString kept = QStringLiteral("SELECT %1, filas, total, q1, q2, huella FROM %2 "
                                            "WHERE filas<>0 OR total<>0 OR q1<>0 OR q2<>0 OR huella<>0")
                                 .arg(keyList(), quoted(t.sumas));
        const QString counted = recountSql(t, QStringLiteral("1"));
        const Recordset differ = db.OpenRecordset(
            QStringLiteral("SELECT 1 FROM (%1 EXCEPT %2) UNION ALL SELECT 1 FROM (%2 EXCEPT %1) LIMIT 1").arg(counted, kept));
        if (!differ.isEmpty()) return false;
    }
    return true;
}

bool reparoDisparadoresSumas(DataSession& db)
{
    QSet<QString> present;
    const Recordset triggers = db.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'"));
    for (int i = 0; i < triggers.recordCount(); ++i) present.insert(triggers.value(i, "name").toString());
    bool complete = true;
    for (const auto& t : detallesSumados())
        for (const char* what : {"_alta", "_baja", "_cambio"})
            complete = complete && present.contains(t.sumas + QLatin1String(what));
    if (complete) return false;
    // Rows may have changed while a trigger was missing: the totals are
    // counted again with the triggers back, in one transaction.
    Transaction tx(db);
    creoDisparadoresSumas(db);
    llenoSumas(db);
    tx.commit();
    return true;
}

void llenoSumas(DataSession& db)
{
    for (const auto& t : detallesSumados()) {
        db.Execute(QStringLiteral("DELETE FROM ") + quoted(t.sumas));
        db.Execute(QStringLiteral("INSERT INTO %1 (%2,filas,total,q1,q2,huella) %3")
                       .arg(quoted(t.sumas), keyList(), recountSql(t, QStringLiteral("1"))));
    }
}

SumasSuspendidas::SumasSuspendidas(DataSession& db, const DetalleSumado& t) : db_(db), t_(t)
{
    // Outside a transaction the drop would be committed at once: a failure
    // before the triggers come back would leave the totals unkept.
    if (!db.InTransaction())
        throw Error(DbErrorNumber::General,
                    QStringLiteral("Los totales de %1 sólo pueden suspenderse dentro de una transacción.").arg(t.tabla));
    dropTriggers(db_, t_);
}

SumasSuspendidas::~SumasSuspendidas()
{
    if (restablecidas_) return;
    try {
        // Left early: the triggers come back whether the caller commits or
        // rolls back (a rollback would bring them back anyway).
        createTriggers(db_, t_);
    } catch (...) {
        // The connection failed: the caller's transaction rolls back, and with it the drop.
    }
}

void SumasSuspendidas::restablezco()
{
    createTriggers(db_, t_);
    // Set only once the triggers exist: if building them throws, the destructor tries again.
    restablecidas_ = true;
}

} // namespace kivar
