#pragma once
// Scope guard for a unit of work: commits when commit() is called, rolls back
// otherwise (an early return or an exception). Nests through savepoints.

#include <QString>

namespace kivar {

class DataSession;

class Transaction {
public:
    explicit Transaction(DataSession& session);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    DataSession& session_;
    QString name_;
    bool done_ = false;
};

} // namespace kivar
