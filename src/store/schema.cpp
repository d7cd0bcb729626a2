#include "store/schema.h"
#include "store/sql_name.h"

#include "store/data_session.h"
#include "store/transaction.h"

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

IndexDef keyPlus(const QStringList& more) { return {declarationKeyColumns() + more, false}; }

QList<ColumnDef> liqColumns()
{
    return {{"fchVenc", K::Date}, {"fchDep", K::Date}, {"vencManual", K::Bool}, {"coefManual", K::Bool},
            {"coefInteres", K::Decimal8}, {"totRetPer", K::Money}, {"pagCuentas", K::Money}};
}

QList<TableDef> appTables()
{
    return {
        keyed("ddjj", {{"semana", K::Int16}, {"desde", K::Date}, {"hasta", K::Date},
                       {"genero", K::Bool}, {"percibido", K::Bool}}, {}, true),
        keyed("retenciones", {{"nroRet", K::Int32}, {"cuitAgRet", K::Text, 11}, {"fechaRet", K::Date},
                              {"sucursal", K::Int32}, {"emision", K::Int32}, {"importe", K::Money},
                              {"importando", K::Bool}},
              {keyPlus({"nroRet"}), keyPlus({"sucursal", "emision"})}),
        keyed("percepciones", {{"nroPer", K::Int32}, {"cuitAgPer", K::Text, 11}, {"fechaPer", K::Date},
                               {"tipoComprobante", K::Text, 1}, {"letraComprobante", K::Text, 1},
                               {"sucursal", K::Int32}, {"emision", K::Int32}, {"baseImp", K::Money},
                               {"importe", K::Money}, {"importando", K::Bool}},
              {keyPlus({"nroPer"}), keyPlus({"sucursal", "emision"})}),
        keyed("totalesRet", {{"pagoQ1", K::Money}}),
        keyed("totalesPer", {{"pagoQ1", K::Money}, {"compensacion", K::Money}}),
        keyed("pagCuentas", {{"nroPCuenta", K::Int32}, {"fecha", K::Date}, {"importe", K::Money}},
              {{{"nroPCuenta"}, false}}),
        keyed("liqImpuesto", liqColumns()),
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
         {{"cuit", K::Text, 11}, {"descrip", K::Text}, {"nContrib", K::Int32}, {"tipoPersona", K::Int16}},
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

int currentSchemaVersion(DatabaseKind) { return 1; }

void createSchema(DataSession& session, DatabaseKind db)
{
    Transaction tx(session);
    for (const auto& t : tablesOf(db)) {
        QStringList cols;
        for (const auto& c : t.columns) cols << quoted(c.name) + QLatin1Char(' ') + sqlType(c.kind);
        session.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), cols.join(", ")));
        int n = 0;
        for (const auto& ix : t.indexes) {
            QStringList ixCols;
            for (const auto& c : ix.columns) ixCols << quoted(c);
            session.Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                .arg(ix.unique ? "UNIQUE " : "", quoted(t.name + "_ix" + QString::number(++n)),
                                     quoted(t.name), ixCols.join(", ")));
        }
    }
    session.setSchemaVersion(currentSchemaVersion(db));
    tx.commit();
}

void upgradeSchema(DataSession& session, DatabaseKind db)
{
    // Each step takes a file from version n to n + 1. There are none yet:
    // version 1 is the first released layout.
    struct Step { int from; void (*apply)(DataSession&); };
    static const QList<Step> steps;
    int version = session.schemaVersion();
    for (const auto& step : steps) {
        if (step.from != version) continue;
        Transaction tx(session);
        step.apply(session);
        session.setSchemaVersion(++version);
        tx.commit();
    }
    if (version > currentSchemaVersion(db))
        throw DbError(DbErrorNumber::BadFormat,
                      QStringLiteral("La base de datos pertenece a una versión más nueva del programa."));
}

} // namespace kivar
