/*
 * Copies a declaration by inserting its rows again, table by table, under a key that differs only
 * in the sequence. chequeoDatos vets the typed destination first; copioDDJJ then goes through the
 * tables declarationTables lists, leaves out those tablasExcluidas names, and does the whole copy
 * in one transaction. Bad input and store errors both come back in CopyResult::refusal, so a
 * caller tests that field before it uses the rest.
 */
#include "declarations/declaration_copy.h"
#include "store/sql_name.h"

#include "declarations/declaration_entry.h"
#include "declarations/declaration_store.h"
#include "store/detail_sums.h"
#include "store/form_kit.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <memory>
#include <vector>

namespace kivar {

namespace {

// Gives nullopt for text that is not a whole number, so " 12 " yields 12 while "1a" and an empty
// text yield nothing.
std::optional<int> destinoDe(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

SemanaDDJJ semanaDe(DataSession& appDb, const DeclarationKey& decl)
{
    SemanaDDJJ s;
    // Years without weeks get the default result, and the database is not asked.
    if (!esPeriodoSemanal(decl.año)) return s;
    const Condition where = condicionDDJJ(decl);
    const Recordset rs = appDb.OpenRecordset(QStringLiteral("SELECT semana, desde, hasta FROM ddjj") + where.whereClause(),
                                             where.params);
    if (rs.isEmpty()) return s;
    const QVariant semana = rs.value(0, "semana");
    // A null week also turns into 0 through toInt(), so this flag is what tells a stored week 0
    // from no week.
    s.tieneSemana = !semana.isNull();
    s.semana = semana.toInt();
    s.desde = rs.value(0, "desde").toDate();
    s.hasta = rs.value(0, "hasta").toDate();
    s.conSemana = !semana.isNull() && s.desde.isValid() && s.hasta.isValid();
    return s;
}

QStringList tablasExcluidas(bool incluirDetalle)
{
    // A copy is a new declaration: nothing of it was filed yet.
    QStringList out{"liqImpuesto", "liqImpuestoQ2", "presentaciones"};
    // Totals are left out together with the rows they sum, or the copy would show totals of a
    // detail it does not have.
    if (!incluirDetalle) out << "percepciones" << "retenciones" << "totalesPer" << "totalesRet" << "pagCuentas";
    if (!incluirDetalle)
        for (const auto& d : detallesSumados()) out << d.sumas;
    return out;
}

std::optional<Refusal> chequeoDatos(DataSession& appDb, const DeclarationKey& origen, const QString& destinoText)
{
    if (destinoText.trimmed().isEmpty()) return Refusal{MessageKind::Warning, DeclarationText::faltaDestino, "cboSecuencia"};
    const auto destino = destinoDe(destinoText);
    // The empty optional is tested first because the comparisons read its value. "0", "100" and
    // "x" are refused here; "1" and "99" pass.
    if (!destino || *destino < 1 || *destino > 99)
        return Refusal{MessageKind::Warning, DeclarationText::destinoFueraDeRango, "txtNroSec"};
    if (!FormKit::Exists(appDb, QStringLiteral("ddjj"), condicionDDJJ(origen)))
        return Refusal{MessageKind::Error, DeclarationText::origenNoExiste, {}};

    // The destination: same period, fortnight, regime and kind, the new
    // sequence, and the origin's week (or no week).
    DeclarationKey dest = origen;
    dest.secuencia = *destino;
    Condition where = condicionDDJJ(dest);
    const SemanaDDJJ semana = semanaDe(appDb, origen);
    if (semana.conSemana)
        where = where && Condition{QStringLiteral("desde=? and hasta=? and semana=?"), {semana.desde, semana.hasta, semana.semana}};
    else
        where = where && Condition{QStringLiteral("semana=?"), {0}};
    if (FormKit::Exists(appDb, QStringLiteral("ddjj"), where))
        return Refusal{MessageKind::Warning, DeclarationText::destinoExiste, "cboSecuencia"};
    return std::nullopt;
}

CopyResult copioDDJJ(DataSession& appDb, const DeclarationKey& origen, const QString& destinoText, bool incluirDetalle)
{
    CopyResult out;
    try {
        // The check runs inside the try, so a store error in its lookups also ends as a refusal.
        out.refusal = chequeoDatos(appDb, origen, destinoText);
        if (out.refusal) return out;
        out.destino = origen;
        out.destino.secuencia = destinoText.trimmed().toInt();

        const QStringList excluded = tablasExcluidas(incluirDetalle);
        const QStringList keyColumns = declarationKeyColumns();
        const Condition from = condicionDDJJ(origen);
        QStringList keyCols;
        for (const auto& c : declarationKeyColumns()) keyCols << quoted(c);
        // Names and values are paired by position: this list must follow the order of
        // declarationKeyColumns() and keep seven entries, one for each mark in `marks`.
        QVariantList keyValues{out.destino.cuit,    out.destino.año,    out.destino.periodo, out.destino.secuencia,
                               out.destino.quincena, out.destino.nroReg, out.destino.retencion};

        Transaction tx(appDb);
        // The copied rows bring their kept totals with them: the copy of the
        // totals row stands for a count per copied row.
        std::vector<std::unique_ptr<SumasSuspendidas>> sinDisparadores;
        // Being declared after tx, these objects are destroyed before it when an exception leaves
        // the block. Without the detail neither rows nor totals are copied, so nothing is
        // suspended.
        if (incluirDetalle)
            for (const auto& d : detallesSumados()) sinDisparadores.push_back(std::make_unique<SumasSuspendidas>(appDb, d));
        for (const auto& table : declarationTables(appDb)) {
            if (excluded.contains(table.name, Qt::CaseInsensitive)) continue;
            // The columns one by one: a name may hold any character, a comma too.
            QStringList others;
            // The key columns are left out here because the new key's bound values fill them;
            // naming them again would list a column twice.
            for (const auto& f : table.fields)
                if (!keyColumns.contains(f.name, Qt::CaseInsensitive)) others << quoted(f.name);
            const QString rest = others.isEmpty() ? QString() : QStringLiteral(",") + others.join(QLatin1Char(','));
            const QString marks = QStringLiteral("?,?,?,?,?,?,?");
            // The key values are bound first because their marks stand in the SELECT list, ahead
            // of those in the WHERE clause. The single arg() call replaces all places in one pass,
            // so a "%1" inside a column name stays as it is.
            appDb.Execute(QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4%3 FROM %1%5")
                              .arg(quoted(table.name), keyCols.join(QLatin1Char(',')), rest, marks, from.whereClause()),
                          keyValues + from.params);
        }
        // The ddjj row was copied with the origin's genero, so it is reset once the inserts are
        // done.
        Record genero;
        genero.setValue("genero", false);
        appDb.Update(QStringLiteral("ddjj"), genero, condicionDDJJ(out.destino));
        // Restored before the commit, so that this belongs to the same transaction as the inserts.
        for (auto& s : sinDisparadores) s->restablezco();
        tx.commit();
        out.sentenciaPos = criterioDe(out.destino);
    } catch (const DbError& e) {
        // A duplicate key raised by an insert gives the same refusal as the check in chequeoDatos.
        // By then out.destino is already filled, so only `refusal` tells whether the copy was
        // made.
        out.refusal = e.number() == DbErrorNumber::DuplicateKey
                          ? Refusal{MessageKind::Warning, DeclarationText::destinoExiste, "cboSecuencia"}
                          : Refusal{MessageKind::Error, e.description(), {}};
    } catch (const Error& e) {
        out.refusal = Refusal{MessageKind::Error, e.description(), {}};
    }
    return out;
}

} // namespace kivar
