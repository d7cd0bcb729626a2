/*
 * Reads the import layout from the system database and writes back edited positions. leoCampos
 * loads the fields of a record type in layout order, camposImportados keeps those that are
 * imported, and largoEsperado derives a line length from such a list. guardoPosiciones pairs
 * positions with fields by index and does not validate them, so verificoPosiciones has to run
 * first, on rows in that same order.
 */
#include "import/import_layout.h"

#include "store/transaction.h"

namespace kivar {

// The whole text must match, case and accents included. Anything else becomes Desconocido, which
// verificoCampo lets through without a type check.
TipoDato tipoDato(const QString& tipo)
{
    static const QList<QPair<QString, TipoDato>> tipos{
        {QStringLiteral("Numerico(Entero Largo)"), TipoDato::EnteroLargo},
        {QStringLiteral("Numerico(Entero)"), TipoDato::Entero},
        {QStringLiteral("Numerico(Doble)"), TipoDato::Doble},
        {QStringLiteral("Texto"), TipoDato::Texto},
        {QStringLiteral("Número"), TipoDato::Numero},
        {QStringLiteral("Booleano"), TipoDato::Booleano},
        {QStringLiteral("Fecha"), TipoDato::Fecha},
        {QStringLiteral("CUIT"), TipoDato::Cuit}};
    for (const auto& [texto, clase] : tipos)
        if (texto == tipo) return clase;
    return TipoDato::Desconocido;
}

QString CampoImportacion::textoTipo() const
{
    // Only these two types have their length checked by verificoCampo, so only they show it: a
    // Texto of length 8 gives "Texto (8)".
    if (clase == TipoDato::Numero || clase == TipoDato::Texto)
        return tipo + QStringLiteral(" (") + QString::number(longitud) + QLatin1Char(')');
    return tipo;
}

TiposRegistro leoTiposRegistro(DataSession& systemDb)
{
    // The index is the record type number itself. Value-initialised, so a number without a row
    // keeps an empty entry; existe marks those that were read.
    TiposRegistro tipos{};
    const Recordset rs = systemDb.OpenRecordset(
        QStringLiteral("SELECT idtiporegi, nombre, tabla, necesario, repetible FROM TipoRegistro ORDER BY rowid"));
    for (int i = 0; i < rs.recordCount(); ++i) {
        bool ok = false;
        const int n = rs.value(i, "idtiporegi").toString().trimmed().toInt(&ok);
        // Rows whose number is not an integer or falls outside the array are skipped, which keeps
        // the index below in range. If a number is repeated, the later row overwrites the earlier
        // one.
        if (!ok || n < 0 || n >= int(tipos.size())) continue;
        TipoRegistro& t = tipos[size_t(n)];
        t.existe = true;
        t.nombre = rs.value(i, "nombre").toString().trimmed();
        t.tabla = rs.value(i, "tabla").toString().trimmed();
        t.necesario = rs.value(i, "necesario").toBool();
        t.repetible = rs.value(i, "repetible").toBool();
    }
    return tipos;
}

QList<CampoImportacion> leoCampos(DataSession& systemDb, int tipo)
{
    // The rowid breaks ties in orden, so repeated reads of an unchanged table give the same
    // sequence; guardoPosiciones depends on that. It is also the id its UPDATE looks for.
    const Recordset rs = systemDb.OpenRecordset(
        QStringLiteral("SELECT rowid AS id, * FROM importacion WHERE idTipoReg=? ORDER BY orden, rowid"), {tipo});
    QList<CampoImportacion> campos;
    for (int i = 0; i < rs.recordCount(); ++i) {
        CampoImportacion c;
        c.id = rs.value(i, "id").toLongLong();
        c.orden = rs.value(i, "orden").toInt();
        c.noSeImporta = rs.value(i, "NoSeImporta").toBool();
        c.rubro = rs.value(i, "rubro").toString();
        c.subrubro = rs.value(i, "subrubro").toString();
        c.concepto = rs.value(i, "conCepto").toString();
        c.tipo = rs.value(i, "tipo").toString();
        c.clase = tipoDato(c.tipo);
        c.longitud = rs.value(i, "longitud").toInt();
        c.desde = rs.value(i, "desde").toInt();
        c.hasta = rs.value(i, "hasta").toInt();
        c.esindice = rs.value(i, "esindice").toInt();
        // A null bound stays absent and is not checked, whereas a stored 0 is a real limit.
        const QVariant mi = rs.value(i, "valorMi"), ma = rs.value(i, "valorMa");
        if (!mi.isNull()) c.valorMi = mi.value<Coefficient>();
        if (!ma.isNull()) c.valorMa = ma.value<Coefficient>();
        // Trimmed because inserto looks it up as a column name; an empty one means the field is
        // checked but not stored.
        c.campo = rs.value(i, "campo").toString().trimmed();
        campos << c;
    }
    return campos;
}

QList<CampoImportacion> camposImportados(const QList<CampoImportacion>& campos)
{
    QList<CampoImportacion> leidos;
    for (const auto& c : campos)
        if (!c.noSeImporta) leidos << c;
    return leidos;
}

// Takes the furthest end, not the sum of the widths: fields 1 to 10 and 21 to 30 give 30. An empty
// list gives 0.
int largoEsperado(const QList<CampoImportacion>& campos)
{
    int largo = 0;
    for (const auto& c : campos) largo = std::max(largo, c.hasta);
    return largo;
}

QList<ValorIndice> leoIndice(DataSession& systemDb, int lista)
{
    // Values are kept untrimmed because verificoCampo compares them exactly; the rowid order is
    // the one its message lists them in.
    const Recordset rs = systemDb.OpenRecordset(
        QStringLiteral("SELECT valorposible, descripcion FROM Tindices WHERE IDTabPar=? ORDER BY rowid"), {lista});
    QList<ValorIndice> valores;
    for (int i = 0; i < rs.recordCount(); ++i)
        valores << ValorIndice{rs.value(i, "valorposible").toString(), rs.value(i, "descripcion").toString()};
    return valores;
}

// Works in three sweeps (numbers, limits, overlaps) and returns the first fault found, with the
// row and column it belongs to. Each sweep relies on the previous one having passed.
std::optional<FalloPosicion> verificoPosiciones(const QList<FilaPosicion>& filas)
{
    // An empty text does not convert, so a blank position is reported as missing instead of being
    // read as 0.
    auto numero = [](const QString& t, int& v) {
        bool ok = false;
        v = t.trimmed().toInt(&ok);
        return ok;
    };
    QList<QPair<int, int>> pos;
    for (int i = 0; i < filas.size(); ++i) {
        int d = 0, h = 0;
        if (!numero(filas[i].desde, d))
            return FalloPosicion{QStringLiteral("(1) Debe delimitar el campo del concepto: ") + filas[i].concepto, i,
                                 ColumnaPosicion::Desde};
        if (!numero(filas[i].hasta, h))
            return FalloPosicion{QStringLiteral("(2) Debe delimitar el campo del concepto: ") + filas[i].concepto, i,
                                 ColumnaPosicion::Hasta};
        // Any failure has already returned, so pos[i] always belongs to filas[i].
        pos << qMakePair(d, h);
    }
    // Equal ends are valid: they delimit a field of one character.
    for (int i = 0; i < filas.size(); ++i)
        if (pos[i].second < pos[i].first || pos[i].first < 1)
            return FalloPosicion{QStringLiteral("(3) Debe delimitar correctamente el campo del concepto: ")
                                     + filas[i].concepto,
                                 i, ColumnaPosicion::Desde};
    // Each pair is tested once. Two ranges overlap exactly when the one starting first reaches the
    // start of the other: 1 to 10 with 10 to 12 share position 10 and give (4), 5 to 8 with 1 to 5
    // give (5), and 1 to 9 with 10 to 12 pass.
    for (int a = 0; a < filas.size(); ++a)
        for (int b = a + 1; b < filas.size(); ++b) {
            const auto [da, ha] = pos[a];
            const auto [db, hb] = pos[b];
            const QString pareja = QStringLiteral("Los campos de los conceptos '") + filas[a].concepto
                                   + QStringLiteral("' y '") + filas[b].concepto + QStringLiteral("' se superponen.");
            if (da <= db && db <= ha) return FalloPosicion{QStringLiteral("(4) ") + pareja, a, ColumnaPosicion::Desde};
            if (db < da && da <= hb) return FalloPosicion{QStringLiteral("(5) ") + pareja, a, ColumnaPosicion::Desde};
        }
    return std::nullopt;
}

void guardoPosiciones(DataSession& systemDb, int tipo, const QList<QPair<int, int>>& posiciones)
{
    // Position i goes to the i-th imported field, so fields marked as not imported must not be
    // counted in the list. Surplus entries on either side are ignored.
    const QList<CampoImportacion> campos = camposImportados(leoCampos(systemDb, tipo));
    // One transaction for all the updates: a failure halfway must not leave new positions mixed
    // with old ones that they may overlap.
    Transaction tx(systemDb);
    for (int i = 0; i < campos.size() && i < posiciones.size(); ++i)
        systemDb.Execute(QStringLiteral("UPDATE importacion SET desde=?, hasta=? WHERE rowid=?"),
                         {posiciones[i].first, posiciones[i].second, campos[i].id});
    tx.commit();
}

} // namespace kivar
