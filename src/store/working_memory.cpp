#include "store/working_memory.h"

#include "store/cursor.h"

namespace kivar {

WorkingMemory::WorkingMemory(DataSession& db, int megabytes) : db_(db)
{
    Cursor c(db_, QStringLiteral("PRAGMA cache_size"));
    if (c.next()) before_ = c.int64(0);
    // A negative size is in KiB.
    db_.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(-qint64(megabytes) * 1024));
}

WorkingMemory::~WorkingMemory()
{
    try {
        db_.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(before_));
    } catch (...) {
        // The connection is gone: its cache went with it.
    }
}

} // namespace kivar
