/*
 * Reads from the database which regimes an agent is registered in and which of them already hold
 * work, and converts between regimes and their node keys. regimenesInscriptos builds the list for
 * one kind, and regimenDeclarable ends by searching that same list, so a regime is declarable
 * exactly when it is listed. Nothing is cached: each question runs its queries again.
 */
#include "presentation/regime_chooser.h"

#include "store/form_kit.h"

namespace kivar {

QList<RegisteredRegime> regimenesInscriptos(DataSession& appDb, const QString& cuit, bool retention)
{
    const QString sql = retention
        ? QStringLiteral("SELECT Regimenes.idReg AS idReg, Regimenes.descrip AS descrip FROM Regimenes "
                         "INNER JOIN regsInscripto ON Regimenes.idReg = regsInscripto.idReg "
                         "WHERE regsInscripto.cuit=? AND Regimenes.ret<>0 AND regsInscripto.retencion<>0 "
                         "ORDER BY Regimenes.idReg")
        : QStringLiteral("SELECT Regimenes.idReg AS idReg, Regimenes.descrip AS descrip FROM Regimenes "
                         "INNER JOIN regsInscripto ON Regimenes.idReg = regsInscripto.idReg "
                         "WHERE regsInscripto.cuit=? AND Regimenes.per<>0 AND regsInscripto.retencion=0 "
                         "ORDER BY Regimenes.idReg");
    const Recordset rs = appDb.OpenRecordset(sql, {cuit});
    QList<RegisteredRegime> out;
    for (int i = 0; i < rs.recordCount(); ++i)
        out.append({rs.value(i, "idReg").toInt(), rs.value(i, "descrip").toString()});
    return out;
}

std::optional<QString> regimenDeclarable(DataSession& appDb, const QString& cuit, int idReg, bool retention)
{
    const QString kind = retention ? QStringLiteral("retención") : QStringLiteral("percepción");
    // The checks go from the regime itself to its kind to the agent's registration, so the text
    // returned names the first cause that applies.
    const Recordset regime = appDb.OpenRecordset(QStringLiteral("SELECT ret, per FROM Regimenes WHERE idReg=?"), {idReg});
    if (regime.isEmpty()) return QStringLiteral("No existe el régimen %1.").arg(idReg);
    if (!regime.value(retention ? "ret" : "per").toBool())
        return QStringLiteral("El régimen %1 no es un régimen de %2.").arg(idReg).arg(kind);
    for (const RegisteredRegime& r : regimenesInscriptos(appDb, cuit, retention))
        if (r.idReg == idReg) return std::nullopt;
    return QStringLiteral("El agente no está inscripto en el régimen %1 como agente de %2.").arg(idReg).arg(kind);
}

RegimeWork trabajoDelRegimen(DataSession& appDb, const QString& cuit, int idReg, bool retention)
{
    RegimeWork w;
    // Shared by the three lookups. Only the ddjj one adds the kind, so interest and fines come out
    // the same for retention and perception.
    const Condition regime{QStringLiteral("cuit=? and nroReg=?"), {cuit, idReg}};
    w.deposits = FormKit::Exists(appDb, QStringLiteral("ddjj"),
                                 regime && Condition{QStringLiteral("retencion=?"), {retention}});
    w.interest = FormKit::Exists(appDb, QStringLiteral("liqIntereses"), regime);
    w.fines = FormKit::Exists(appDb, QStringLiteral("liqMulta"), regime);
    return w;
}

QString imagenTrabajo(bool hasData) { return hasData ? QStringLiteral("lleno") : QStringLiteral("vacio"); }

QString claveRegimen(int idReg, bool retention)
{
    // Regime 217 gives "c217r" for retention and "c217p" for perception.
    return QStringLiteral("c%1%2").arg(idReg).arg(retention ? QLatin1Char('r') : QLatin1Char('p'));
}

std::optional<int> idRegDeClave(const QString& key)
{
    // Below three characters there is nothing between the first and last ones. For "c217r", mid(1,
    // 3) yields "217"; text that is not a whole number gives nullopt.
    if (key.size() < 3) return std::nullopt;
    bool ok = false;
    const int id = key.mid(1, key.size() - 2).toInt(&ok);
    if (!ok) return std::nullopt;
    return id;
}

bool claveEsRetencion(const QString& key) { return !key.endsWith(QLatin1Char('p')); }

} // namespace kivar
