/*
 * Reads and stores an agent's regime registrations and its signer through the database sessions
 * passed in, keeping no state between calls. A full save enters through guardarDatosAgente, which
 * checks and normalises the signer and then runs guardarRegimenes and guardarFirmante inside its
 * own transaction. Those two also open a transaction each, so they work alone or nested. Saving
 * does not compare regime numbers with the regime lists; a caller whose numbers were not picked
 * from a list has to run verificarRegimenes first.
 */
#include "agent/agent_data.h"

#include "agent/document_type.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <algorithm>

namespace kivar {

// The order by idReg is more than presentation: reglaDevengadoPercibido works on positions in the
// perception list, so another order would make it test other regimes.
QString regimeListSql(bool retention)
{
    return retention ? QStringLiteral("SELECT idReg, descrip FROM Regimenes WHERE ret<>0 ORDER BY idReg")
                     : QStringLiteral("SELECT idReg, descrip FROM Regimenes WHERE per<>0 ORDER BY idReg");
}

QList<RegimeItem> regimeList(DataSession& appDb, bool retention)
{
    const Recordset rs = appDb.OpenRecordset(regimeListSql(retention));
    QList<RegimeItem> out;
    for (int i = 0; i < rs.recordCount(); ++i)
        out.append({rs.value(i, "idReg").toInt(), rs.value(i, "descrip").toString()});
    return out;
}

QList<int> registeredRegimes(DataSession& appDb, const QString& cuit, bool retention)
{
    // A column name cannot be a bound parameter, so it is placed in the text from one of two fixed
    // words, while the CUIT and the kind are bound. The inner join leaves out a registration whose
    // regime is gone from Regimenes or is not of the requested kind.
    const QString kindColumn = retention ? QStringLiteral("ret") : QStringLiteral("per");
    const Recordset rs = appDb.OpenRecordset(
        QStringLiteral("SELECT r.idReg FROM regsInscripto AS i INNER JOIN Regimenes AS r ON r.idReg = i.idReg "
                       "WHERE i.cuit=? AND r.%1<>0 AND i.retencion=? ORDER BY r.idReg")
            .arg(kindColumn),
        {cuit, retention});
    QList<int> out;
    for (int i = 0; i < rs.recordCount(); ++i) out.append(rs.value(i, "idReg").toInt());
    return out;
}

std::optional<QString> reglaDevengadoPercibido(const QList<bool>& perceptionChecked)
{
    constexpr int accrual = 3;
    constexpr int cash = 4;
    // Positions count from 0, so the size test covers both reads. Checks of no, no, no, yes, yes
    // are refused; a list of four entries or fewer passes.
    if (perceptionChecked.size() > cash && perceptionChecked.at(accrual) && perceptionChecked.at(cash))
        return AgentText::bothBases;
    return std::nullopt;
}

std::optional<QString> verificarRegimenes(DataSession& appDb, const QList<int>& retIds, const QList<int>& perIds)
{
    const auto check = [&](const QList<int>& ids, bool retention) -> std::optional<QString> {
        const QList<RegimeItem> list = regimeList(appDb, retention);
        for (int id : ids) {
            const bool listed = std::any_of(list.begin(), list.end(), [id](const RegimeItem& r) { return r.idReg == id; });
            if (!listed)
                return QStringLiteral("El régimen %1 no es un régimen de %2.")
                    .arg(id)
                    .arg(retention ? QStringLiteral("retención") : QStringLiteral("percepción"));
        }
        if (retention) return std::nullopt;
        // Turns the chosen numbers into the check state of each list position, which is what the
        // rule expects. With a list of 10, 20, 30, 40, 50 and a choice of 50 and 40, positions 3
        // and 4 are set and the choice is refused, whatever order the numbers came in.
        QList<bool> checked;
        for (const RegimeItem& r : list) checked.append(ids.contains(r.idReg));
        return reglaDevengadoPercibido(checked);
    };
    // Retention is checked first, so its message is the one returned when both lists have a fault.
    if (auto refusal = check(retIds, true)) return refusal;
    return check(perIds, false);
}

std::optional<QString> guardarRegimenes(DataSession& appDb, const QString& cuit, const QList<int>& retIds,
                                        const QList<int>& perIds)
{
    // Tested before the delete, so an empty choice cannot wipe the stored registrations.
    if (retIds.isEmpty() && perIds.isEmpty()) return AgentText::noRegime;
    try {
        Transaction tx(appDb);
        appDb.Execute(QStringLiteral("DELETE FROM regsInscripto WHERE cuit=?"), {cuit});
        QList<int> done;
        for (int id : retIds) {
            // A repeated number is stored once: 5, 5, 7 gives rows for 5 and 7.
            if (done.contains(id)) continue;
            done.append(id);
            appDb.Insert(QStringLiteral("regsInscripto"), {{"cuit", cuit}, {"idReg", id}, {"retencion", true}});
        }
        // Duplicates count per kind only. The same regime may be stored once as retention and once
        // as perception, so the list starts empty again.
        done.clear();
        for (int id : perIds) {
            if (done.contains(id)) continue;
            done.append(id);
            appDb.Insert(QStringLiteral("regsInscripto"), {{"cuit", cuit}, {"idReg", id}, {"retencion", false}});
        }
        tx.commit();
    } catch (const Error& e) {
        // The exception ends here as text, so a caller with a transaction of its own must look at
        // the returned message to know that it should not commit.
        return AgentText::regimesNotStored + e.description();
    }
    return std::nullopt;
}

std::optional<Record> cargarFirmante(DataSession& appDb, const QString& cuit)
{
    const Recordset rs = appDb.OpenRecordset(QStringLiteral("SELECT * FROM datosEmpresa WHERE cuit=?"), {cuit});
    if (rs.isEmpty()) return std::nullopt;
    return rs.record(0);
}

void guardarFirmante(DataSession& appDb, const QString& cuit, const Record& values)
{
    // Only the four named fields are copied, so a cuit inside values cannot redirect the write;
    // the key comes from the argument alone.
    Record row;
    for (const char* field : {"nomApe", "caracterDe", "tipoDoc", "nroDoc"}) {
        const QString name = QString::fromLatin1(field);
        if (values.contains(name)) row.setValue(name, values.value(name));
    }
    Transaction tx(appDb);
    const Recordset existing = appDb.OpenRecordset(QStringLiteral("SELECT cuit FROM datosEmpresa WHERE cuit=?"), {cuit});
    // A new row is added even when no signer field was given, holding just the CUIT. For an
    // existing row an empty set of fields means there is nothing to update.
    if (existing.isEmpty()) {
        row.setValue(QStringLiteral("cuit"), cuit);
        appDb.Insert(QStringLiteral("datosEmpresa"), row);
    } else if (!row.isEmpty()) {
        appDb.Update(QStringLiteral("datosEmpresa"), row, Condition{QStringLiteral("cuit=?"), {cuit}});
    }
    tx.commit();
}

int anchoCampoFirmante(const QString& field)
{
    const ColumnDef* column = findColumn(QStringLiteral("datosEmpresa"), field);
    // A field the schema does not know gives 0, which the length checks of the signer treat as a
    // limit of no characters.
    return column ? column->width : 0;
}

std::optional<Refusal> guardarDatosAgente(DataSession& appDb, DataSession& systemDb, const QString& cuit,
                                          bool storeRegimes, const QList<int>& retIds, const QList<int>& perIds,
                                          const Record& signer)
{
    try {
        // Must come before firmanteNormalizado, which uses the document type without testing that
        // it was found. A refusal here returns before any transaction is opened.
        if (auto refusal = validarFirmante(systemDb, signer)) return refusal;
        const Record row = firmanteNormalizado(systemDb, signer);
        Transaction tx(appDb);
        if (storeRegimes) {
            // Returning from here leaves the outer transaction uncommitted, and the signer has not
            // been written yet.
            if (auto refusal = guardarRegimenes(appDb, cuit, retIds, perIds))
                return Refusal{MessageKind::Message, *refusal};
        }
        guardarFirmante(appDb, cuit, row);
        tx.commit();
    } catch (const Error& e) {
        return Refusal{MessageKind::Error, e.description()};
    }
    return std::nullopt;
}

} // namespace kivar
