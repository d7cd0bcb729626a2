#pragma once
// The database engine's failures told in the user's words: which file, and
// why (read-only, disk full, size limit, damaged, in use...).

#include <QString>

namespace kivar {

struct EngineFailure {
    int number;          // DbErrorNumber
    QString description;  // Spanish, naming the file
};

// `rc` and `extended` are the engine's result codes, `systemErrno` the
// operating system's error of the last file access (0 when none),
// `engineText` the engine's own message, `path` the database file.
EngineFailure engineFailure(int rc, int extended, int systemErrno, const QString& engineText, const QString& path);

// Why a file the system reported `systemErrno` for could not be written, in words.
QString writeFailureCause(int systemErrno);

} // namespace kivar
