/*
 * Reads the declarations of one agent, regime and kind and adds two display columns, formatoGenero
 * and formatoQuincena. The sort order travels as ORDER BY text: ordenInicial and ordenPorColumna
 * build it, and consultoDDJJ throws on any other text before it queries.
 */
#include "declarations/declaration_list.h"

#include "declarations/declaration_texts.h"
#include "presentation/filed_copy.h"
#include "declarations/declaration_entry.h"

#include <QStringList>

namespace kivar {

QString ordenInicial() { return QStringLiteral("año,periodo,secuencia,quincena,genero"); }

// Columns outside the switch, 4 among them, give nullopt. ordenPorColumna(3, 1) gives "secuencia
// ASC,año,periodo,genero"; a state of 0 sorts descending like a negative one.
std::optional<QString> ordenPorColumna(int column, int sortState)
{
    const QString dir = sortState > 0 ? QStringLiteral("ASC") : QStringLiteral("DESC");
    switch (column) {
    case 1: return "año " + dir + ",periodo,secuencia,genero";
    case 2: return "periodo " + dir + ",año,secuencia,genero";
    case 3: return "secuencia " + dir + ",año,periodo,genero";
    case 5: return "genero " + dir + ",año,periodo,secuencia";
    default: break;
    }
    return std::nullopt;
}

namespace {
// Only the orders built above reach the query text.
bool knownOrder(const QString& orden)
{
    if (orden == ordenInicial()) return true;
    for (int col : {1, 2, 3, 5})
        for (int state : {1, -1})
            if (ordenPorColumna(col, state) == orden) return true;
    return false;
}
} // namespace

bool esRetencion(const QString& kind) { return kind == QLatin1String("ret"); }

Recordset consultoDDJJ(DataSession& appDb, const QString& cuit, int nroReg, bool retencion, const QString& orden)
{
    // Column names and directions cannot be bound as parameters, so the order is joined to the SQL
    // and has to be checked first.
    if (!knownOrder(orden))
        throw Error(DbErrorNumber::General, QStringLiteral("Orden de la lista desconocido: %1").arg(orden));
    // The year is bound first because its mark stands in the SELECT list, before the three of the
    // WHERE clause.
    Recordset rs = appDb.OpenRecordset(
        QStringLiteral("SELECT ddjj.*, CASE WHEN genero=1 THEN 'Si' ELSE 'No' END AS formatoGenero, "
                       "CASE WHEN percibido=1 OR año<? THEN CAST(quincena AS TEXT) ELSE ' ' END AS formatoQuincena "
                       "FROM ddjj WHERE cuit=? AND nroReg=? AND retencion=? ORDER BY ")
            + orden,
        {primerAñoSinSemanas, cuit, nroReg, retencion});
    // The mark beside "Si": the declaration's fingerprint against its last
    // filed copy's, a few lookups each, whatever the size of its detail.
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.value(i, "genero").toBool() && modificadaDesdePresentacion(appDb, DeclarationKey::fromRecord(rs.record(i))))
            rs.setValue(i, "formatoGenero", DeclarationText::generadaModificada);
    return rs;
}

} // namespace kivar
