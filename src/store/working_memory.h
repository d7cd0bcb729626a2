#pragma once
// A larger page cache (and sorter memory) for one long write, such as an
// import of a million rows: the rows stay in memory until the commit instead
// of being spilled to the file and read back, and the indexes built at its
// end are sorted in memory. The previous size comes back at the end of the
// scope.

#include "store/data_session.h"

namespace kivar {

class WorkingMemory {
public:
    WorkingMemory(DataSession& db, int megabytes);
    ~WorkingMemory();
    WorkingMemory(const WorkingMemory&) = delete;
    WorkingMemory& operator=(const WorkingMemory&) = delete;

private:
    DataSession& db_;
    qint64 before_ = 0;
};

} // namespace kivar
