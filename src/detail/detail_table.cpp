/*
 * Finds, numbers, deletes and walks the detail rows of one declaration. The same SQL serves
 * retentions and perceptions: TablaDetalle supplies the table and column names, while
 * condicionDDJJ confines each query to the declaration's key through bound parameters. Totals are
 * taken from kept sums instead of being added up here, and a deletion refreshes the caller's copy.
 * Rows can be walked as full records in pages or as chosen columns on an open cursor, in the same
 * order either way.
 */
#include "detail/detail_table.h"

#include "detail/detail_row.h"
#include "store/cursor.h"
#include "store/form_kit.h"
#include "store/sql_name.h"

namespace kivar {

namespace {

const QString kImporte = QStringLiteral("importe");
constexpr int kPagina = 500;  // rows read per query when walking a declaration

} // namespace

const TablaDetalle& tablaRetenciones()
{
    // Built on the first call, so it does not depend on the order in which other files initialise
    // their statics. The returned reference stays valid until the program ends.
    static const TablaDetalle t{"retenciones", "nroRet", columnaDetalle(true, CampoDetalle::Fecha),
                                columnaDetalle(true, CampoDetalle::Cuit), "totalesRet"};
    return t;
}

const TablaDetalle& tablaPercepciones()
{
    static const TablaDetalle t{"percepciones", "nroPer", columnaDetalle(false, CampoDetalle::Fecha),
                                columnaDetalle(false, CampoDetalle::Cuit), "totalesPer"};
    return t;
}

const TablaDetalle& tablaDe(bool retencion) { return retencion ? tablaRetenciones() : tablaPercepciones(); }

bool ContextoDetalle::enPeriodo(const QDate& fecha) const
{
    // Only year and month are compared, so both fortnights of the month count as inside the
    // period.
    return fecha.isValid() && fecha.year() == key.año && fecha.month() == key.periodo;
}

bool ContextoDetalle::posteriorAlPeriodo(const QDate& fecha) const
{
    // A missing date counts as too late, so a check that refuses later dates refuses this one as
    // well.
    if (!fecha.isValid()) return true;
    int año = 0, mes = 0;
    fecha.getDate(&año, &mes, nullptr);  // one conversion from the day number, not one per part
    // Year and month become one comparable number: January 2024 gives 202401, which is above
    // 202312 for December 2023. A date in the declared month itself is not later.
    return año * 100 + mes > key.año * 100 + key.periodo;
}


TotalesDetalle totalesDetalle(DataSession& db, const TablaDetalle& t, const DeclarationKey& d)
{
    return sumasGuardadas(db, detalleSumado(t.tabla), d);
}

int siguienteNumero(DataSession& db, const TablaDetalle& t, const DeclarationKey& d)
{
    // The default of 0 makes the first row number 1. Gaps are not filled: with rows 1, 2 and 3,
    // deleting 2 still gives 4 next, but deleting 3 gives 3 again.
    return FormKit::MaxValue(db, t.nro, t.tabla, 0, condicionDDJJ(d)).toInt() + 1;
}

QString cuitSugerido(DataSession& db, const TablaDetalle& t, const DeclarationKey& d)
{
    const Condition where = condicionDDJJ(d);
    // Table and column names cannot be bound as parameters, so they are put into the text, while
    // the key's values travel in where.params.
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT %1 AS c FROM %2 WHERE %3 ORDER BY %4 DESC LIMIT 1").arg(t.cuit, t.tabla, where.sql, t.nro),
        where.params);
    return r.isEmpty() ? QString() : r.value(0, "c").toString();
}

qint64 rowidDe(DataSession& db, const TablaDetalle& t, const DeclarationKey& d, int nro)
{
    // The number's condition comes after the key's, and its value follows theirs in the parameter
    // list, matching the order of the question marks.
    const Condition where = condicionDDJJ(d) && Condition{t.nro + QStringLiteral("=?"), {nro}};
    const Recordset r =
        db.OpenRecordset(QStringLiteral("SELECT rowid AS r FROM %1 WHERE %2 LIMIT 1").arg(t.tabla, where.sql), where.params);
    return r.isEmpty() ? -1 : r.value(0, "r").toLongLong();
}

std::optional<Record> filaDe(DataSession& db, const TablaDetalle& t, const DeclarationKey& d, int nro)
{
    const Condition where = condicionDDJJ(d) && Condition{t.nro + QStringLiteral("=?"), {nro}};
    const Recordset r =
        db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 LIMIT 1").arg(t.tabla, where.sql), where.params);
    if (r.isEmpty()) return std::nullopt;
    return r.record(0);
}

bool eliminoFila(DataSession& db, const TablaDetalle& t, const ContextoDetalle& c, int nro)
{
    const Condition where = condicionDDJJ(c.key) && Condition{t.nro + QStringLiteral("=?"), {nro}};
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.tabla, where.sql), where.params);
    // Read straight after the DELETE, before the totals query runs another statement. The totals
    // are read again only if a row went, and only when the context points to some.
    const bool deleted = db.Changes() > 0;
    if (deleted && c.totales) *c.totales = totalesDetalle(db, t, c.key);
    return deleted;
}

void recorroFilas(DataSession& db, const TablaDetalle& t, const DeclarationKey& d,
                  const std::function<void(const Record&)>& fila)
{
    const Condition where = condicionDDJJ(d);
    // Keyset pages over the (key, number) index: each page starts after the
    // last row of the one before, so every page costs the same.
    const QString sql = QStringLiteral("SELECT rowid AS fila_, * FROM %1 WHERE %2 AND (%3, rowid) > (?, ?) "
                                       "ORDER BY %3, rowid LIMIT %4")
                            .arg(t.tabla, where.sql, t.nro)
                            .arg(kPagina);
    // The lowest possible pair makes the first page start at the first row, so no separate query
    // is needed for it.
    qint64 lastNro = std::numeric_limits<qint64>::min();
    qint64 lastRow = std::numeric_limits<qint64>::min();
    for (;;) {
        // The last two parameters fill the (number, rowid) comparison. The rowid settles equal
        // numbers: if two rows numbered 7 fall on either side of a page border, the second is
        // neither skipped nor given twice.
        const Recordset page = db.OpenRecordset(sql, where.params + QVariantList{lastNro, lastRow});
        for (int i = 0; i < page.recordCount(); ++i) {
            Record r = page.record(i);
            lastNro = r.value(t.nro).toLongLong();
            lastRow = r.value(QStringLiteral("fila_")).toLongLong();
            // The rowid was selected under this alias only to mark the position, so it is removed
            // and the caller sees just the table's own columns.
            r.remove(QStringLiteral("fila_"));
            fila(r);
        }
        // A short page is the last one. 1200 rows come as 500, 500 and 200; exactly 500 rows take
        // a second query, which returns nothing and ends the loop.
        if (page.recordCount() < kPagina) break;
    }
}

void recorroFilas(DataSession& db, const TablaDetalle& t, const DeclarationKey& d, const QStringList& columnas,
                  const std::function<void(const Cursor&)>& fila)
{
    const Condition where = condicionDDJJ(d);
    QStringList cols;
    // The columns keep the caller's order, so fila can read them by their position in columnas.
    for (const auto& c : columnas) cols << quoted(c);
    // The (key, number) index delivers the order: one pass, no sort.
    Cursor c(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4, rowid").arg(cols.join(','), t.tabla, where.sql, t.nro),
             where.params);
    while (c.next()) fila(c);
}

} // namespace kivar
