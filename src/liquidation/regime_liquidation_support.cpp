/*
 * Gives the liquidations kept by agent and regime a common key condition, column reads that turn
 * unusable values into nullopt, and a single way to store a row. The readers look at row 0 of the
 * recordset.
 */
#include "liquidation/regime_liquidation_support.h"

#include "store/cuit.h"
#include "store/form_kit.h"
#include "store/transaction.h"

namespace kivar {

Condition condicionRegimen(const QString& cuit, int nroReg)
{
    return Condition{QStringLiteral("cuit=? and nroReg=?"), {cuit, nroReg}};
}

std::optional<int> columnaEntera(const Recordset& rs, const char* field)
{
    const QVariant v = rs.value(0, field);
    bool ok = false;
    const int n = v.toInt(&ok);
    // Null is tested apart from the conversion, so that an empty column is not taken for a real 0.
    return v.isNull() || !ok ? std::nullopt : std::optional<int>(n);
}

std::optional<QDate> columnaFecha(const Recordset& rs, const char* field)
{
    const QDate d = rs.value(0, field).toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<Money> columnaImporte(const Recordset& rs, const char* field)
{
    const QVariant v = rs.value(0, field);
    return v.isNull() || !v.canConvert<Money>() ? std::nullopt : std::optional<Money>(v.value<Money>());
}

void guardarFilaRegimen(DataSession& appDb, const QString& table, const QString& cuit, int nroReg, Record row)
{
    const Condition where = condicionRegimen(cuit, nroReg);
    Transaction tx(appDb);
    if (FormKit::Exists(appDb, table, where)) {
        appDb.Update(table, row, where);
    } else {
        // The key columns are added only for an insert; an update finds them through the
        // condition. The row is a by-value copy, so the caller's record stays unchanged.
        row.setValue("cuit", cuit);
        row.setValue("nroReg", nroReg);
        appDb.Insert(table, row);
    }
    tx.commit();
}

// Eleven digits exceed the range of a 32-bit integer, hence qint64.
qint64 digitosCuit(const QString& cuit) { return cuitDigits(cuit).toLongLong(); }

} // namespace kivar
