/*
 * Runs a unit of work inside a savepoint with a process-wide unique name, so that units nest; the
 * destructor undoes it unless commit() released it first.
 */
#include "store/transaction.h"

#include "store/data_session.h"

#include <atomic>

namespace kivar {

Transaction::Transaction(DataSession& session) : session_(session)
{
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("kv%1").arg(++counter);
    session_.Execute(QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction()
{
    if (done_) return;
    try {
        session_.Execute(QStringLiteral("ROLLBACK TO ") + name_);
        // ROLLBACK TO undoes the work but leaves the savepoint open, so it has to be released as
        // well.
        session_.Execute(QStringLiteral("RELEASE ") + name_);
    } catch (...) {
        // The connection is gone; nothing was committed.
    }
}

void Transaction::commit()
{
    session_.Execute(QStringLiteral("RELEASE ") + name_);
    // Set only after RELEASE succeeds: if that throws, the destructor still rolls back.
    done_ = true;
}

} // namespace kivar
