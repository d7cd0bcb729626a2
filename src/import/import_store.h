#pragma once
// What the import needs of the store for its speed: an insert prepared once
// and bound by position (no QVariant or QString per value), a forward walk
// over a query's rows, and the set of vouchers a declaration holds, kept in
// memory during a run.

#include "store/declaration_key.h"
#include "store/data_session.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

namespace kivar {

class InsercionPreparada {
public:
    // INSERT INTO tabla (columnas...) VALUES (?...). The names must be
    // columns of the schema's table: they are checked, never taken as given.
    InsercionPreparada(DataSession& db, const QString& tabla, const QStringList& columnas);
    ~InsercionPreparada();
    InsercionPreparada(const InsercionPreparada&) = delete;
    InsercionPreparada& operator=(const InsercionPreparada&) = delete;

    // Values by column position (from 0); they stay bound for the next rows
    // until bound again.
    void entero(int columna, qint64 valor);
    void texto(int columna, const QByteArray& utf8);
    void texto(int columna, const char* utf8, int bytes);
    void nulo(int columna);
    // Stores the row; throws DbError (3022 when a unique key refuses it).
    void inserto();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Binds the seven key values of `key` from position `desde` (1-based, as
// sqlite counts).
void vinculoClave(sqlite3_stmt* stmt, int desde, const DeclarationKey& key);

// Runs `sql` (its parameters bound by `vinculo`) and calls `fila` for every
// row as it is read.
void recorro(DataSession& db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& vinculo,
             const std::function<void(sqlite3_stmt*)>& fila);

// Throws the DbError for the connection's last failure.
[[noreturn]] void falloSqlite(sqlite3* db);

// A set of 128-bit keys (a voucher packed into two words; `b` never 0),
// open addressing: about 32 bytes per voucher at the largest.
class ConjuntoComprobantes {
public:
    // True when the key was not there yet (and is now).
    bool agrego(uint64_t a, uint64_t b);
    bool contiene(uint64_t a, uint64_t b) const;
    size_t size() const { return cantidad_; }

private:
    struct Celda {
        uint64_t a = 0, b = 0;
    };
    size_t posicion(uint64_t a, uint64_t b) const;
    void crezco();
    std::vector<Celda> celdas_;
    size_t cantidad_ = 0;
};

} // namespace kivar
