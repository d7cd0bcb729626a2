#pragma once
// A forward-only pass over the rows of a query, one row at a time, for
// results that can grow too large to hold (a declaration's detail). Values
// are read by column index straight from the engine.

#include "store/data_session.h"
#include "store/decimal.h"

#include <QString>
#include <QVariantList>

namespace kivar {

class RowStream {
public:
    // Prepares and binds the query; throws DbError on failure.
    RowStream(DataSession& db, const QString& sql, const QVariantList& params = {});
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Moves to the next row; false after the last one. Throws DbError.
    bool next();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    Money money(int column) const;  // an amount column: stored as whole cents
    QString text(int column) const;

private:
    DataSession& db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
};

} // namespace kivar
