#include "store/schema.h"

#include "store/data_session.h"
#include "store/detail_sums.h"
#include "store/sql_name.h"
#include "store/transaction.h"

#include <QSet>

namespace kivar {

namespace {

using K = ColumnKind;

QList<ColumnDef> keyColumns()
{
    return {{"cuit", K::Text, 11}, {"año", K::Int32}, {"periodo", K::Int16}, {"secuencia", K::Int16},
            {"quincena", K::Int16}, {"nroReg", K::Int16}, {"retencion", K::Bool}};
}

// A table that belongs to a declaration: the key columns first, then `rest`.
// Its rows are found by the key through an index that starts with the key
// columns: the key alone, or the longer indexes in `extra` (a separate key
// index beside them would only slow every insert down).
TableDef keyed(const QString& name, const QList<ColumnDef>& rest, QList<IndexDef> extra = {},
               bool uniqueKey = false)
{
    TableDef t{name, keyColumns() + rest, {}};
    bool keyPrefixed = false;
    for (const auto& ix : extra) keyPrefixed = keyPrefixed || ix.columns.mid(0, 7) == declarationKeyColumns();
    if (!keyPrefixed || uniqueKey) t.indexes.append({declarationKeyColumns(), uniqueKey});
    t.indexes += extra;
    return t;
}

// A detail table (retentions, perceptions) and its indexes. Every
// comparison an insert or an index build makes walks the columns two entries
// share, so each index puts early a column that tells rows apart:
//  1. year and month, then the row number, then the rest of the key, the
//     amount, the date and the contributor's CUIT: the rows of a declaration
//     in number order (the grid, the next number, the submission file), and
//     a recount of its totals read from the index alone, among the few
//     declarations of the same month;
//  2. branch and issue: the repeated-voucher check, which finds the few rows
//     of any declaration with that voucher and checks their key;
//  3. year and month, the contributor's CUIT, then the rest of the key: the
//     grid's opening order, read a page at a time from either end of the
//     declaration (the engine puts the few rows of one CUIT in rowid order).
// Rows numbered in order (an import, the form) are appended to the first.
TableDef detalle(const QString& name, const QString& nro, const QString& fecha, const QString& cuitAg,
                 const QList<ColumnDef>& rest)
{
    const QStringList resto{"cuit", "secuencia", "quincena", "nroReg", "retencion"};
    return {name,
            keyColumns() + rest,
            {{QStringList{"año", "periodo", nro} + resto + QStringList{"importe", fecha, cuitAg}, false},
             {QStringList{"sucursal", "emision"}, false},
             {QStringList{"año", "periodo", cuitAg} + resto, false}}};
}

QList<ColumnDef> liqColumns()
{
    return {{"fchVenc", K::Date}, {"fchDep", K::Date}, {"vencManual", K::Bool}, {"coefManual", K::Bool},
            {"coefInteres", K::Decimal8}, {"totRetPer", K::Money}, {"pagCuentas", K::Money}};
}

QList<ColumnDef> sumColumns()
{
    return {{"filas", K::Int32}, {"total", K::Money}, {"q1", K::Money}, {"q2", K::Money}, {"huella", K::Int64}};
}

QList<TableDef> appTables()
{
    return {
        keyed("ddjj", {{"semana", K::Int16}, {"desde", K::Date}, {"hasta", K::Date},
                       {"genero", K::Bool}, {"percibido", K::Bool}}, {}, true),
        detalle("retenciones", "nroRet", "fechaRet", "cuitAgRet",
                {{"nroRet", K::Int32}, {"cuitAgRet", K::Text, 11}, {"fechaRet", K::Date}, {"sucursal", K::Int32},
                 {"emision", K::Int32}, {"importe", K::Money}}),
        detalle("percepciones", "nroPer", "fechaPer", "cuitAgPer",
                {{"nroPer", K::Int32}, {"cuitAgPer", K::Text, 11}, {"fechaPer", K::Date},
                 {"tipoComprobante", K::Text, 1}, {"letraComprobante", K::Text, 1}, {"sucursal", K::Int32},
                 {"emision", K::Int32}, {"baseImp", K::Money}, {"importe", K::Money}}),
        // The kept count and totals of each declaration's retentions and
        // perceptions (see detail_sums.h): one row per declaration.
        keyed("sumasRet", sumColumns(), {}, true),
        keyed("sumasPer", sumColumns(), {}, true),
        keyed("totalesRet", {{"pagoQ1", K::Money}}),
        keyed("totalesPer", {{"pagoQ1", K::Money}, {"compensacion", K::Money}}),
        keyed("pagCuentas", {{"nroPCuenta", K::Int32}, {"fecha", K::Date}, {"importe", K::Money}},
              {{{"nroPCuenta"}, false}}),
        keyed("liqImpuesto", liqColumns()),
        // The filed copies: what each generation delivered (see filed_copy.h).
        // A declaration's carry its key; a regime liquidation's (forms 5014
        // and 5015) carry no sequence, fortnight kind or kind (null), so that
        // no declaration's delete or copy reaches them.
        keyed("presentaciones",
              {{"formulario", K::Int16}, {"fechaHora", K::Text}, {"archivo", K::Text}, {"sha256", K::Text, 64},
               {"verificador", K::Int32}, {"cantReg", K::Int32}, {"registros", K::Text}, {"numeros", K::Text},
               {"huella", K::Text}, {"destino", K::Text}, {"entregada", K::Bool}}),
        keyed("liqImpuestoQ2", liqColumns() + QList<ColumnDef>{
                  {"fchVencQ1", K::Date}, {"fchDepQ1", K::Date}, {"coefInteresQ1", K::Decimal8},
                  {"coefManualQ1", K::Bool}, {"vencManualQ1", K::Bool}}),
        {"liqIntereses",
         {{"cuit", K::Text, 11}, {"nroReg", K::Int16}, {"año", K::Int32}, {"periodo", K::Int16},
          {"quincena", K::Int16}, {"vencimiento", K::Date}, {"vencimientoManual", K::Bool},
          {"pago", K::Date}, {"interes", K::Money}, {"recargo", K::Money}},
         {{{"cuit", "nroReg"}, false}}},
        {"liqMulta",
         {{"cuit", K::Text, 11}, {"nroReg", K::Int16}, {"año", K::Int32}, {"mes", K::Int16},
          {"quincena", K::Int16}, {"tipo", K::Text, 1}, {"nroRes", K::Text, 8}, {"caract", K::Text, 5},
          {"tipoExp", K::Text, 1}, {"nroExp", K::Text, 7}, {"añoExp", K::Text, 4}, {"alcance", K::Text, 4},
          {"doble", K::Text, 2}, {"fechaPago", K::Date}, {"importe", K::Money}},
         {{{"cuit", "nroReg"}, false}}},
        {"datosEmpresa",
         {{"cuit", K::Text, 11}, {"nomApe", K::Text, 24}, {"caracterDe", K::Text, 15},
          {"tipoDoc", K::Int32}, {"nroDoc", K::Text, 15}},
         {{{"cuit"}, true}}},
        {"regsInscripto",
         {{"cuit", K::Text, 11}, {"idReg", K::Int16}, {"retencion", K::Bool}},
         {{{"cuit", "idReg", "retencion"}, true}}},
    };
}

QList<TableDef> systemTables()
{
    return {
        {"Regimenes",
         {{"idReg", K::Int16}, {"descrip", K::Text}, {"ret", K::Bool}, {"per", K::Bool},
          {"mensual", K::Bool}, {"tributo", K::Bool}},
         {{{"idReg"}, true}}},
        {"tipoDocumento",
         {{"idTipoDoc", K::Int32}, {"descrip", K::Text}, {"controlCUIT", K::Bool}, {"nacPF", K::Bool},
          {"nacPJ", K::Bool}, {"extPF", K::Bool}, {"extPJ", K::Bool}, {"soloNumeros", K::Bool},
          {"largoMaximo", K::Int32}, {"mascara", K::Text}},
         {{{"idTipoDoc"}, true}}},
        {"secuencias", {{"codigo", K::Int16}, {"descrip", K::Text}}, {{{"codigo"}, true}}},
        {"perComp", {{"nroReg", K::Int16}}, {}},
        {"vencimientos",
         {{"nroReg", K::Int16}, {"percibido", K::Bool}, {"año", K::Int16}, {"mes", K::Int16},
          {"quincena", K::Int16}, {"fechaVenc", K::Date}},
         {{{"nroReg", "percibido", "año", "mes", "quincena"}, false}}},
        {"Interes", {{"fechaIni", K::Date}, {"fechaFin", K::Date}, {"interes", K::Decimal8}},
         {{{"fechaIni"}, false}}},
        {"consolidado", {{"FechaVenc", K::Text, 6}, {"Indice", K::Decimal8}}, {}},
        {"recargo", {{"hasta", K::Int16}, {"recargo", K::Decimal8}}, {}},
        {"MsgConfig", {{"NombreAplicativo", K::Text}, {"Mensaje", K::Text}, {"Activo", K::Bool}}, {}},
        {"TipoRegistro",
         {{"idtiporegi", K::Int16}, {"nombre", K::Text}, {"tabla", K::Text}, {"necesario", K::Bool},
          {"repetible", K::Bool}},
         {}},
        {"importacion",
         {{"idTipoReg", K::Int16}, {"orden", K::Int16}, {"NoSeImporta", K::Bool}, {"rubro", K::Text},
          {"subrubro", K::Text}, {"conCepto", K::Text}, {"tipo", K::Text}, {"longitud", K::Int16},
          {"desde", K::Int16}, {"hasta", K::Int16}, {"esindice", K::Int16}, {"valorMi", K::Decimal8},
          {"valorMa", K::Decimal8}, {"campo", K::Text}},
         {{{"idTipoReg", "orden"}, false}}},
        {"Tindices", {{"IDTabPar", K::Int16}, {"valorposible", K::Text}, {"descripcion", K::Text}},
         {{{"IDTabPar"}, false}}},
    };
}

QList<TableDef> hostTables()
{
    return {
        {"contribs",
         {{"cuit", K::Text, 11}, {"descrip", K::Text, 50}, {"nContrib", K::Int32}, {"tipoPersona", K::Int16}},
         {{{"cuit"}, false}}},
        {"domicilio",
         {{"ncontrib", K::Int32}, {"domFiscal", K::Bool}, {"calle", K::Text, 20}, {"nro", K::Text, 6},
          {"sector", K::Text, 5}, {"torre", K::Text, 5}, {"piso", K::Text, 5}, {"Dtoofloc", K::Text, 5},
          {"manzana", K::Text, 5}, {"barrio", K::Text, 20}, {"tipoBarrio", K::Text, 1},
          {"localidad", K::Text, 15}, {"partido", K::Text, 50}, {"codProv", K::Int16},
          {"codPostal", K::Text, 8}},
         {{{"ncontrib"}, false}}},
    };
}

QString sqlType(ColumnKind k)
{
    switch (k) {
    case K::Text: case K::Date: return QStringLiteral("TEXT");
    default: return QStringLiteral("INTEGER");
    }
}


} // namespace

const ColumnDef* TableDef::column(const QString& n) const
{
    for (const auto& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const QStringList& declarationKeyColumns()
{
    static const QStringList cols{"cuit", "año", "periodo", "secuencia", "quincena", "nroReg", "retencion"};
    return cols;
}

const QList<TableDef>& tablesOf(DatabaseKind db)
{
    static const QList<TableDef> app = appTables();
    static const QList<TableDef> sys = systemTables();
    static const QList<TableDef> host = hostTables();
    switch (db) {
    case DatabaseKind::App: return app;
    case DatabaseKind::System: return sys;
    case DatabaseKind::Host: break;
    }
    return host;
}

const ColumnDef* findColumn(const QString& table, const QString& column)
{
    for (auto db : {DatabaseKind::App, DatabaseKind::System, DatabaseKind::Host})
        for (const auto& t : tablesOf(db))
            if (t.name.compare(table, Qt::CaseInsensitive) == 0) return t.column(column);
    return nullptr;
}

int currentSchemaVersion(DatabaseKind db) { return db == DatabaseKind::App ? 8 : 1; }

namespace {

QString indexName(const TableDef& t, int n) { return t.name + QStringLiteral("_ix") + QString::number(n); }

// Creates index `n` (1-based) of `t` as the table's definition has it.
void createIndex(DataSession& session, const TableDef& t, int n)
{
    const IndexDef& ix = t.indexes.at(n - 1);
    QStringList cols;
    for (const auto& c : ix.columns) cols << quoted(c);
    const QString partial = ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where;
    session.Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                        .arg(ix.unique ? "UNIQUE " : "", quoted(indexName(t, n)), quoted(t.name), cols.join(", "), partial));
}

void createTable(DataSession& session, const TableDef& t)
{
    QStringList cols;
    for (const auto& c : t.columns) cols << quoted(c.name) + QLatin1Char(' ') + sqlType(c.kind);
    session.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), cols.join(", ")));
    for (int n = 1; n <= t.indexes.size(); ++n) createIndex(session, t, n);
}

// The tables of the kept totals made again from their definitions, with
// their triggers, and every declaration's totals counted from its rows.
void rebuildKeptTotals(DataSession& s)
{
    for (const auto& t : tablesOf(DatabaseKind::App))
        for (const auto& d : detallesSumados())
            if (t.name == d.sumas) {
                s.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(t.name));
                createTable(s, t);
            }
    creoDisparadoresSumas(s);
    llenoSumas(s);
}

// Drops index `n` of the named table and builds it again from its definition.
void rebuildIndex(DataSession& session, DatabaseKind db, const QString& table, int n)
{
    for (const auto& t : tablesOf(db)) {
        if (t.name != table) continue;
        session.Execute(QStringLiteral("DROP INDEX IF EXISTS ") + quoted(indexName(t, n)));
        createIndex(session, t, n);
    }
}

} // namespace

void dropIndexes(DataSession& session, DatabaseKind db, const QString& table)
{
    for (const auto& t : tablesOf(db))
        if (t.name == table)
            for (int n = 1; n <= t.indexes.size(); ++n)
                session.Execute(QStringLiteral("DROP INDEX IF EXISTS ") + quoted(indexName(t, n)));
}

void createIndexes(DataSession& session, DatabaseKind db, const QString& table)
{
    for (const auto& t : tablesOf(db))
        if (t.name == table)
            for (int n = 1; n <= t.indexes.size(); ++n) createIndex(session, t, n);
}

QString newerSchemaText() { return QStringLiteral("la base de datos pertenece a una versión más nueva del programa"); }

void createSchema(DataSession& session, DatabaseKind db)
{
    Transaction tx(session);
    for (const auto& t : tablesOf(db)) createTable(session, t);
    if (db == DatabaseKind::App) creoDisparadoresSumas(session);
    session.SetSchemaVersion(currentSchemaVersion(db));
    tx.commit();
}

void upgradeSchema(DataSession& session, DatabaseKind db)
{
    // Each step takes a file of one kind from version n to n + 1.
    struct Step { DatabaseKind kind; int from; void (*apply)(DataSession&); };
    static const QList<Step> steps{
        // The indexes of the detail tables changed at versions 2, 3 and 4:
        // every step rebuilds them from the current definitions, so the last
        // step does it for all (1 -> 2: the amount and the date joined the
        // row-number index; 2 -> 3: both indexes led with year and month;
        // 3 -> 4: see detalle()).
        {DatabaseKind::App, 1, [](DataSession&) {}},
        {DatabaseKind::App, 2, [](DataSession&) {}},
        {DatabaseKind::App, 3, [](DataSession& s) {
             for (const char* t : {"retenciones", "percepciones"})
                 for (int n : {1, 2, 3}) rebuildIndex(s, DatabaseKind::App, QString::fromUtf8(t), n);
         }},
        // 4 -> 5: each declaration's detail count and totals, kept from now
        // on by triggers, counted once from the rows already stored; and the
        // index of the grid's opening order.
        {DatabaseKind::App, 4, [](DataSession& s) {
             for (const char* t : {"retenciones", "percepciones"}) rebuildIndex(s, DatabaseKind::App, QString::fromUtf8(t), 3);
             rebuildKeptTotals(s);
         }},
        // 5 -> 6: the filed copies of each generation.
        {DatabaseKind::App, 5, [](DataSession& s) {
             for (const auto& t : tablesOf(DatabaseKind::App))
                 if (t.name == QLatin1String("presentaciones")) {
                     s.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(t.name));
                     createTable(s, t);
                 }
         }},
        // 6 -> 7: the kept totals also keep a digest of the rows' own fields
        // (what tells a filed declaration changed when its totals did not):
        // the totals tables and their triggers made again, counted once.
        {DatabaseKind::App, 6, [](DataSession& s) {
             rebuildKeptTotals(s);
         }},
        // 7 -> 8: an import is one transaction, so no row is ever left
        // flagged by one: the flag and its index go, and the grid's index
        // takes the third place.
        {DatabaseKind::App, 7, [](DataSession& s) {
             for (const char* t : {"retenciones", "percepciones"}) {
                 const QString table = QString::fromUtf8(t);
                 for (const char* ix : {"_ix3", "_ix4"})
                     s.Execute(QStringLiteral("DROP INDEX IF EXISTS ") + quoted(table + QLatin1String(ix)));
                 if (!s.OpenRecordset(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name='importando'"), {table}).isEmpty())
                     s.Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN importando").arg(quoted(table)));
                 rebuildIndex(s, DatabaseKind::App, table, 3);
             }
         }},
    };
    int version = session.SchemaVersion();
    for (const auto& step : steps) {
        if (step.kind != db || step.from != version) continue;
        Transaction tx(session);
        step.apply(session);
        session.SetSchemaVersion(++version);
        tx.commit();
    }
    if (version > currentSchemaVersion(db)) throw DbError(DbErrorNumber::BadFormat, newerSchemaText());
}

void healSchema(DataSession& session, DatabaseKind db)
{
    QSet<QString> indexes;
    const Recordset present = session.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
    for (int i = 0; i < present.recordCount(); ++i) indexes.insert(present.value(i, "name").toString());
    for (const auto& t : tablesOf(db))
        for (int n = 1; n <= t.indexes.size(); ++n)
            if (!indexes.contains(indexName(t, n))) createIndex(session, t, n);
    if (db == DatabaseKind::App) reparoDisparadoresSumas(session);
}

} // namespace kivar
