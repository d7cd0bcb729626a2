#pragma once
// Inserts many rows into one table through a statement prepared once, inside
// one transaction of its own: every row is kept on commit(), none when the
// inserter goes away without it (an error, an early return). Values are set
// by position in the column list, in their program types, with no QVariant or
// QString built per value. A value keeps its binding until set again, so the
// columns every row shares (a declaration's key) are set once.
//
//     BulkInserter ins(db, "retenciones", {"cuit", "año", ..., "nroRet", "importe"});
//     ins.setKey(key);                               // the shared key, once
//     for (const auto& row : rows) {
//         ins.setInt(7, row.number);
//         ins.setMoney(8, row.amount);
//         ins.insert();                              // throws DbError (3022...) on a refused row
//     }
//     ins.commit();

#include "store/declaration_key.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <QStringList>

namespace kivar {

class BulkInserter : public Statement {
public:
    BulkInserter(DataSession& db, const QString& table, const QStringList& columns);

    // Sets the declaration key `key` into the first seven columns, which must
    // be declarationKeyColumns() in their order.
    void setKey(const DeclarationKey& key);
    // Stores one row with the values set so far. A refused row throws
    // DbError and stores nothing; the rows before it stay pending.
    void insert();
    qint64 count() const { return count_; }
    // Keeps every inserted row.
    void commit();

private:
    Transaction tx_;
    qint64 count_ = 0;
};

} // namespace kivar
