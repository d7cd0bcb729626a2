#pragma once
// The databases of a backup folder brought into the installation as work
// files, and the checks every copy passes. A file of the backup folder is
// only read, byte by byte, and nothing is written beside it: the engine
// opens only the work file (where a write-ahead log kept with the copy is
// taken in).

#include "store/schema.h"

#include <QString>

namespace kivar {

// Opens `path` as the program does (which also rolls back what an
// interrupted write left behind, when `readOnly` is false) as a database of
// `kind` whose recorded password check `password` passes, and runs the engine's integrity check when
// asked. Throws DbError naming the file and the cause.
void checkDatabase(const QString& path, const QString& password, DatabaseKind kind, bool readOnly, bool integrity);

// Copies the database kept at `source` into the new work file `work` and
// makes sure it is one of ours: a regular file (never a link, a pipe or a
// device), no unfinished journal beside it, brought to the rollback journal
// the program uses (a write-ahead log kept beside it taken in), opening with
// `password` as a database of `kind`, laid out exactly as the program makes
// one (older layouts brought up to date first) and whole. Throws DbError
// naming `source` and the cause; `work` and its companions may then remain
// for the caller to remove. `shownAs` names the work file in a failure to
// write it.
void stageBackedUpDatabase(const QString& source, const QString& work, const QString& shownAs,
                           const QString& password, DatabaseKind kind);

// The work folders where copies are compared, left in `folder` by returns
// that were killed, removed.
void removeAbandonedReferences(const QString& folder);

// The files the engine may keep beside a database: its journal, its
// write-ahead log and that log's index.
const QStringList& companionSuffixes();

} // namespace kivar
