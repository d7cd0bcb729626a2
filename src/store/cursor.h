#pragma once
// A forward cursor over one query: rows are read one at a time from the
// engine, never gathered in memory, and values are read by column index in
// their program types straight from what is stored (Money from whole cents,
// dates from "yyyy-MM-dd"). For lists that can grow without bound (the
// detail of a declaration, the submission file, exports).
//
//     Cursor c(db, "SELECT nroRet, importe, fechaRet FROM retenciones WHERE ...", params);
//     while (c.next()) total += c.money(1);

#include "store/statement.h"

#include <QVariant>

namespace kivar {

struct ColumnDef;

class Cursor : public Statement {
public:
    Cursor(DataSession& db, const QString& sql, const QVariantList& params = {});

    // Moves to the next row; false at the end. Values of the previous row
    // (and views returned by utf8()) are no longer valid after it.
    bool next();
    // Runs the query again from its first row (bound values stay, or set new ones).
    void restart();

    int columnCount() const;
    QString columnName(int col) const;
    int columnIndex(const QString& name) const;  // -1 when the query has no such column

    bool isNull(int col) const;
    // Whole numbers, amounts and coefficients read a stored integer; NULL
    // reads as 0. A value stored as text or a real number is refused (it
    // would otherwise be silently truncated).
    qint64 int64(int col) const;
    int int32(int col) const;
    Money money(int col) const;
    Coefficient coefficient(int col) const;
    bool flag(int col) const;
    // An invalid date for NULL; text that is no date is refused.
    QDate date(int col) const;
    QString text(int col) const;          // a null QString for NULL
    QByteArrayView utf8(int col) const;   // the stored bytes, valid until next()
    // The value in its program type, by the kind of the column it comes from.
    QVariant value(int col) const;
    // The value exactly as the engine holds it (integer, real, text, blob, null),
    // fit to be bound again.
    QVariant stored(int col) const;

private:
    [[noreturn]] void refuse(int col, const char* what) const;
    QList<const ColumnDef*> kinds_;
};

} // namespace kivar
