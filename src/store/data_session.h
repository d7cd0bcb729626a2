#pragma once
// One open database file. Every statement is prepared and its values bound;
// every engine failure becomes a DbError with its number and the engine's text.

#include "store/condition.h"
#include "store/db_error.h"
#include "store/record.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kivar {

struct FieldDef {
    QString name;
};
struct TableDefinition {
    QString name;
    QList<FieldDef> fields;
};

class DataSession {
public:
    DataSession() = default;
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    // Opens an existing database. Returns 0 when open, otherwise an error
    // number: 3356 when another instance holds it, 3031 for a wrong password,
    // 3024 when the file is missing, 3343 when it is not one of ours (not a
    // database of this program, another `kind` than the one asked for, or a
    // newer layout than this program knows). A refused file is left exactly
    // as it was; openError() then tells which file and why.
    int Open(const QString& path, const QString& password, bool exclusive, bool readOnly,
             std::optional<DatabaseKind> kind = std::nullopt);
    // Holds the open file for this connection until Close: no other process
    // reads or writes it meanwhile (the engine's exclusive locking mode), as
    // Open does with `exclusive` but without an instance lock file of its
    // own, for a file held under another one's (Sistema.db under kivar.db's).
    // Returns 0, or an error number as Open does, having closed the file.
    int Hold();
    // Why the last Open failed, naming the file; empty after a success.
    const QString& OpenError() const { return openError_; }
    // Creates a new, empty database file (owner-only) with the tables of
    // `kind`, recording a salted hash of `password` that Open checks. The file
    // itself is a plain SQLite file: the password is a check of the program,
    // not an encryption. Fails if the file exists.
    static void Create(const QString& path, const QString& password, DatabaseKind kind);

    bool IsOpen() const { return db_ != nullptr; }
    const QString& Path() const { return path_; }
    void Finish();
    void Close();

    // Runs an action statement; throws DbError on failure.
    void Execute(const QString& sql, const QVariantList& params = {});
    // Runs a query and holds all its rows: for short lists only. Rows that
    // can grow (a declaration's detail) are read through a Cursor or a RowPager.
    Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
    // Inserts one row; returns its rowid.
    qint64 Insert(const QString& table, const Record& values);
    // Sets the given columns on every row matching `where`; returns the count.
    int Update(const QString& table, const Record& values, const Condition& where);
    int Changes() const;
    // The rowid of the row inserted last on this connection.
    qint64 LastInsertId() const;
    // True while a transaction is open on this connection (false when closed).
    bool InTransaction() const;
    // The open connection, for the engine's online copy of the whole file
    // (a backup taken while the program holds it); null when closed.
    sqlite3* Handle() const { return db_; }

    // Makes `table` of the database open in `source` usable here under its
    // own name, as it stands now (a temporary copy, for queries that join it
    // with this database's tables): the caller holds `source` so that no one
    // else changes it. Throws DbError.
    void LinkTable(DataSession& source, const QString& table);
    // Every table (and linked table) with its fields, in name order.
    QList<TableDefinition> Database();

    int SchemaVersion();
    void SetSchemaVersion(int version);

    // Converts a value as the store keeps it into the program's type
    // (cents into Money, 0/1 into bool, "yyyy-MM-dd" into QDate...).
    static QVariant FromStorage(const QVariant& raw, const ColumnDef* column);

private:
    friend class Statement;  // prepares and steps its own statements on this connection

    // The meta values of `schema`, once the password matches.
    QMap<QString, QString> checkPassword(const QString& schema, const QString& password);
    // The kind recorded in `schema`, once the password, the kind asked for and
    // the layout version are accepted.
    DatabaseKind checkOurs(const QString& schema, const QString& password, std::optional<DatabaseKind> kind);
    [[noreturn]] void refuseClosed() const;
    void holdFile(bool readOnly);
    void bindAll(void* stmt, const QVariantList& params);

    // A prepared statement for the time of one call: a cached one is reset
    // for the next use, any other finalized.
    struct Lease {
        sqlite3_stmt* stmt = nullptr;
        bool cached = false;
        Lease() = default;
        Lease(sqlite3_stmt* s, bool c) : stmt(s), cached(c) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
    };
    // Statements run again and again (the rows of an import, lookups) are
    // prepared once and kept while the database is open.
    sqlite3_stmt* prepare(const QByteArray& sql, bool& cached);
    void clearCache();
    [[noreturn]] void fail(int rc, const QString& context = {});

    sqlite3* db_ = nullptr;
    QString path_;
    int lockFd_ = -1;
    QHash<QByteArray, sqlite3_stmt*> cache_;
    QString password_;  // kept only to check linked files; never shown
    QString openError_;
};

// Turns a Money, Coefficient, bool or QDate into what the store keeps.
QVariant toStorage(const QVariant& value);

} // namespace kivar
