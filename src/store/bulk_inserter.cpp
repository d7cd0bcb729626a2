/*
 * Builds one INSERT with a placeholder per column and runs it once per row. The base Statement
 * gets its text before tx_ is constructed, so an empty column list throws before the transaction
 * starts. Columns "a" and "b" give two names and the marks "?,?", and positions count from 0.
 */
#include "store/bulk_inserter.h"

#include "store/data_session.h"
#include "store/sql_name.h"

#include <sqlite3.h>

namespace kivar {

namespace {

QString insertSql(const QString& table, const QStringList& columns)
{
    if (columns.isEmpty())
        throw DbError(DbErrorNumber::General, QStringLiteral("No se indicó ninguna columna para guardar en %1.").arg(table));
    QStringList names, marks;
    for (const auto& c : columns) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

} // namespace

BulkInserter::BulkInserter(DataSession& db, const QString& table, const QStringList& columns)
    : Statement(db, insertSql(table, columns)), tx_(db)
{
}

void BulkInserter::insert()
{
    step();
    reset();
    // Counted only after step() returned, so a row that throws is not included.
    ++count_;
}


void BulkInserter::commit() { tx_.commit(); }

void BulkInserter::setKey(const DeclarationKey& key)
{
    setText(0, key.cuit);
    setInt(1, key.año);
    setInt(2, key.periodo);
    setInt(3, key.secuencia);
    setInt(4, key.quincena);
    setInt(5, key.nroReg);
    setFlag(6, key.retencion);
}

} // namespace kivar
