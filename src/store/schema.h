#pragma once
// The tables of the three databases, described as data. The store creates
// them from here, converts values by their column kind, and upgrades an
// existing file one version at a time.

#include <QList>
#include <QString>
#include <QStringList>

namespace kivar {

class DataSession;

enum class ColumnKind {
    Text,
    Int16,
    Int32,
    Int64,     // a whole number of 64 bits (a digest)
    Money,     // two decimals, stored as whole cents
    Decimal8,  // coefficients, rates and indices: eight decimals, stored as units of 1e-8
    Date,      // stored as "yyyy-MM-dd"
    Bool,      // stored as 0 or 1
};

struct ColumnDef {
    QString name;
    ColumnKind kind;
    int width = 0;  // text width where a form limits it
};

struct IndexDef {
    IndexDef(QStringList cols, bool uniq = false, QString partial = {})
        : columns(std::move(cols)), unique(uniq), where(std::move(partial)) {}
    QStringList columns;
    bool unique = false;
    QString where;  // a partial index: only the rows this condition holds for (fixed text, never outside input)
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    const ColumnDef* column(const QString& name) const;
};

enum class DatabaseKind { App, System, Host };

// The seven columns that identify a declaration, in their fixed order.
const QStringList& declarationKeyColumns();

const QList<TableDef>& tablesOf(DatabaseKind db);
// The kind of a column of any known table, found by table and column name.
const ColumnDef* findColumn(const QString& table, const QString& column);

// Version written into a new file; files below it are upgraded on open.
int currentSchemaVersion(DatabaseKind db);

// Why a file with a layout newer than this program knows is refused.
QString newerSchemaText();

// Builds again what the program creates and the file lacks: a missing index,
// and (kivar.db) a missing trigger of the kept totals, whose totals are then
// counted again. Run when an installation is opened for a session, before
// anything is read (a copy being checked for a restore is not mended: it is
// refused as not made by the program).
void healSchema(DataSession& session, DatabaseKind db);

// Creates every table and index of `db` in an empty, open session.
void createSchema(DataSession& session, DatabaseKind db);
// Brings an older file up to the current version, each step in a transaction.
void upgradeSchema(DataSession& session, DatabaseKind db);

// A load larger than what a table holds is cheaper with the table's indexes
// built once after it than kept row by row. Both run inside the caller's
// transaction: a rollback brings the indexes back as they were.
void dropIndexes(DataSession& session, DatabaseKind db, const QString& table);
void createIndexes(DataSession& session, DatabaseKind db, const QString& table);

} // namespace kivar
