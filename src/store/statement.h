#pragma once
// A statement prepared once and owned by its user, for work that runs over
// many rows: the forward cursor and the bulk inserter build on it. Values are
// bound by position in their stored form (whole cents, units of 1e-8,
// "yyyy-MM-dd", 0/1), with no QVariant or QString built per value.
// Positions count from 0 here; the engine counts from 1.

#include "store/decimal.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <vector>

struct sqlite3_stmt;

namespace kivar {

class DataSession;

class Statement {
public:
    Statement(DataSession& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int parameterCount() const;

    void setNull(int pos);
    void setInt(int pos, qint64 value);
    void setFlag(int pos, bool value);
    void setMoney(int pos, Money value);
    void setDate(int pos, QDate value);          // an invalid date is stored as NULL
    void setDate(int pos, int year, int month, int day);  // a valid date's parts
    void setText(int pos, QStringView value);     // a null view is stored as NULL
    void setUtf8(int pos, QByteArrayView value);  // bytes already in UTF-8
    // Binds every parameter from program values (as DataSession::Execute does).
    void setAll(const QVariantList& values);

protected:
    // One step: true when a row is ready, false when the statement is done.
    // A failure throws DbError through the session.
    bool step();
    // Makes the statement ready to run again; bound values stay.
    void reset();
    [[noreturn]] void fail(int rc) const;
    void check(int rc) const;

    DataSession& db_;
    sqlite3_stmt* stmt_ = nullptr;

private:
    // Binds UTF-8 text from the statement's own buffer for `pos`.
    void bindUtf8(int pos, QByteArrayView value);
    // One buffer per parameter that received a text: the engine reads the
    // text from there (bound without a copy of its own, which would cost an
    // allocation and a lock per value) until the parameter is bound again.
    std::vector<QByteArray> texts_;
};

} // namespace kivar
