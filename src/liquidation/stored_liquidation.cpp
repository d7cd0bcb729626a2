/*
 * Loads and saves the single row that holds a declaration's liquidation. The declaration key
 * drives everything: it gives the table, the row condition and, through tipoLiquidacion, the set
 * of columns that apply. Reading turns the row into a LiqGuardada, and writing turns one back into
 * a record that is updated or inserted. Absent values travel as empty optionals in memory and as
 * empty variants on the way to the table.
 */
#include "liquidation/stored_liquidation.h"

#include "store/form_kit.h"
#include "store/transaction.h"

namespace kivar {

namespace {

std::optional<QDate> fecha(const Recordset& rs, const char* field)
{
    const QDate d = rs.value(0, field).toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

template <typename T>
std::optional<T> decimal(const Recordset& rs, const char* field)
{
    // A null column must be told apart first: canConvert looks at the type, so a null would
    // otherwise come back as a default amount.
    const QVariant v = rs.value(0, field);
    return v.isNull() || !v.canConvert<T>() ? std::nullopt : std::optional<T>(v.value<T>());
}

template <typename T>
QVariant almacenable(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace

TipoLiq tipoLiquidacion(const DeclarationKey& key)
{
    switch (declarationKind(key)) {
    case DeclarationKind::Weekly: return TipoLiq::Anterior2000;
    case DeclarationKind::Monthly: return TipoLiq::Mensual;
    case DeclarationKind::FirstFortnight: return TipoLiq::PrimeraQuincena;
    // Breaks out to the final return, which also gives every path through the function a value.
    case DeclarationKind::SecondFortnight: break;
    }
    return TipoLiq::SegundaQuincena;
}

bool esPercibido(DataSession& appDb, const DeclarationKey& key)
{
    return FormKit::Lookup(appDb, "ddjj", "percibido", condicionDDJJ(key), false).toBool();
}

LiqGuardada leerLiquidacion(DataSession& appDb, const DeclarationKey& key)
{
    const Condition where = condicionDDJJ(key);
    const Recordset rs = appDb.OpenRecordset(
        QStringLiteral("SELECT * FROM \"%1\"%2 LIMIT 1").arg(tablaLiquidacion(key), where.whereClause()), where.params);
    LiqGuardada g;
    // The field readers take row 0, so an empty result has to leave here, with existe still false.
    if (rs.isEmpty()) return g;
    g.existe = true;
    g.fchVenc = fecha(rs, "fchVenc");
    g.fchDep = fecha(rs, "fchDep");
    g.vencManual = rs.value(0, "vencManual").toBool();
    g.coefManual = rs.value(0, "coefManual").toBool();
    g.coefInteres = decimal<Coefficient>(rs, "coefInteres");
    g.totRetPer = decimal<Money>(rs, "totRetPer");
    g.pagCuentas = decimal<Money>(rs, "pagCuentas");
    if (tipoLiquidacion(key) == TipoLiq::SegundaQuincena) {
        g.fchVencQ1 = fecha(rs, "fchVencQ1");
        g.fchDepQ1 = fecha(rs, "fchDepQ1");
        g.vencManualQ1 = rs.value(0, "vencManualQ1").toBool();
        g.coefManualQ1 = rs.value(0, "coefManualQ1").toBool();
        g.coefInteresQ1 = decimal<Coefficient>(rs, "coefInteresQ1");
    }
    return g;
}

void escribirLiquidacion(DataSession& appDb, const DeclarationKey& key, const LiqGuardada& row)
{
    const TipoLiq tipo = tipoLiquidacion(key);
    const QString table = tablaLiquidacion(key);
    const Condition where = condicionDDJJ(key);
    Record r;
    r.setValue("fchVenc", row.fchVenc ? QVariant(*row.fchVenc) : QVariant());
    r.setValue("fchDep", row.fchDep ? QVariant(*row.fchDep) : QVariant());
    r.setValue("vencManual", row.vencManual);
    r.setValue("coefManual", row.coefManual);
    r.setValue("coefInteres", almacenable(row.coefInteres));
    // For a monthly declaration totRetPer never enters the record, which is different from setting
    // it to an empty value.
    if (tipo == TipoLiq::PrimeraQuincena || tipo == TipoLiq::Anterior2000) r.setValue("totRetPer", almacenable(row.totRetPer));
    if (tipo == TipoLiq::Anterior2000) r.setValue("pagCuentas", almacenable(row.pagCuentas));
    if (tipo == TipoLiq::SegundaQuincena) {
        r.setValue("fchVencQ1", row.fchVencQ1 ? QVariant(*row.fchVencQ1) : QVariant());
        r.setValue("fchDepQ1", row.fchDepQ1 ? QVariant(*row.fchDepQ1) : QVariant());
        r.setValue("vencManualQ1", row.vencManualQ1);
        r.setValue("coefManualQ1", row.coefManualQ1);
        r.setValue("coefInteresQ1", almacenable(row.coefInteresQ1));
    }
    // The existence test and the write that depends on it share one transaction.
    Transaction tx(appDb);
    if (FormKit::Exists(appDb, table, where)) {
        appDb.Update(table, r, where);
    } else {
        // Only a new row needs the key columns; an update finds its row through the condition.
        key.writeTo(r);
        appDb.Insert(table, r);
    }
    tx.commit();
}

} // namespace kivar
