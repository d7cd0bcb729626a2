#include "import/import_store.h"

#include "store/engine_error.h"
#include "store/schema.h"

#include <sqlite3.h>

#include <memory>

namespace kivar {

void falloSqlite(sqlite3* db)
{
    // Told as every other failure of the engine: the file and the cause.
    const char* archivo = sqlite3_db_filename(db, "main");
    const EngineFailure f = engineFailure(sqlite3_errcode(db), sqlite3_extended_errcode(db), sqlite3_system_errno(db),
                                          QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(archivo ? archivo : ""));
    throw DbError(f.number, f.description);
}

InsercionPreparada::InsercionPreparada(DataSession& db, const QString& tabla, const QStringList& columnas)
    : db_(db.handle())
{
    if (!db_) throw DbError(DbErrorNumber::General, QStringLiteral("La base de datos no está abierta."));
    const TableDef* def = nullptr;
    for (const auto& t : tablesOf(DatabaseKind::App))
        if (t.name.compare(tabla, Qt::CaseInsensitive) == 0) def = &t;
    if (!def) throw DbError(DbErrorNumber::NoTable, QStringLiteral("La tabla %1 no existe.").arg(tabla));
    QStringList nombres, marcas;
    for (const QString& c : columnas) {
        const ColumnDef* col = def->column(c);
        if (!col)
            throw DbError(DbErrorNumber::General,
                          QStringLiteral("La tabla %1 no tiene el campo %2.").arg(def->name, c));
        nombres << QLatin1Char('"') + col->name + QLatin1Char('"');
        marcas << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(def->name, nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))
                               .toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK) falloSqlite(db_);
}

InsercionPreparada::~InsercionPreparada() { sqlite3_finalize(stmt_); }

void InsercionPreparada::entero(int columna, qint64 valor)
{
    if (sqlite3_bind_int64(stmt_, columna + 1, valor) != SQLITE_OK) falloSqlite(db_);
}

void InsercionPreparada::texto(int columna, const QByteArray& utf8)
{
    if (sqlite3_bind_text(stmt_, columna + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        falloSqlite(db_);
}

void InsercionPreparada::texto(int columna, const char* utf8, int bytes)
{
    if (sqlite3_bind_text(stmt_, columna + 1, utf8, bytes, SQLITE_TRANSIENT) != SQLITE_OK) falloSqlite(db_);
}

void InsercionPreparada::nulo(int columna)
{
    if (sqlite3_bind_null(stmt_, columna + 1) != SQLITE_OK) falloSqlite(db_);
}

void InsercionPreparada::inserto()
{
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) falloSqlite(db_);
}

void vinculoClave(sqlite3_stmt* stmt, int desde, const DeclarationKey& key)
{
    const QByteArray cuit = key.cuit.toUtf8();
    sqlite3_bind_text(stmt, desde, cuit.constData(), int(cuit.size()), SQLITE_TRANSIENT);
    const qint64 valores[] = {key.año, key.periodo, key.secuencia, key.quincena, key.nroReg, key.retencion ? 1 : 0};
    for (int i = 0; i < 6; ++i) sqlite3_bind_int64(stmt, desde + 1 + i, valores[i]);
}

void recorro(DataSession& db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& vinculo,
             const std::function<void(sqlite3_stmt*)>& fila)
{
    sqlite3* h = db.handle();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) falloSqlite(h);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
    vinculo(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) fila(stmt);
    if (rc != SQLITE_DONE) falloSqlite(h);
}

size_t ConjuntoComprobantes::posicion(uint64_t a, uint64_t b) const
{
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const size_t mascara = celdas_.size() - 1;
    size_t i = size_t(h) & mascara;
    while (celdas_[i].b != 0 && (celdas_[i].a != a || celdas_[i].b != b)) i = (i + 1) & mascara;
    return i;
}

void ConjuntoComprobantes::crezco()
{
    std::vector<Celda> viejas;
    viejas.swap(celdas_);
    celdas_.assign(viejas.empty() ? 1024 : viejas.size() * 2, Celda{});
    for (const Celda& c : viejas)
        if (c.b != 0) celdas_[posicion(c.a, c.b)] = c;
}

bool ConjuntoComprobantes::agrego(uint64_t a, uint64_t b)
{
    if ((cantidad_ + 1) * 2 > celdas_.size()) crezco();
    Celda& c = celdas_[posicion(a, b)];
    if (c.b != 0) return false;
    c = Celda{a, b};
    ++cantidad_;
    return true;
}

bool ConjuntoComprobantes::contiene(uint64_t a, uint64_t b) const
{
    return !celdas_.empty() && celdas_[posicion(a, b)].b != 0;
}

} // namespace kivar
