#pragma once
// Running kivar-batch under the power cut library (LD_PRELOAD), which keeps
// only what the program synced, and rebuilding a folder from that alone:
// what a power cut at that instant would have left on the disk.

#include "support/run_program.h"

#include <QString>

namespace kivar::test {

// Whether this build has the library (the sanitizer build has not).
bool powerCutAvailable();

struct CutRun {
    ProgramRun run;
    bool cut = false;         // the power was cut before the program ended
    long operations = 0;      // the program's operations, when it ended by itself
    QStringList folderSyncs;  // the folders it synced, in turn
    long saidAt = 0;          // the operation that put CutPlan::said on its output (0: never)
};

// Where the power goes, and what goes wrong before.
struct CutPlan {
    long cutAt = 0;           // just before this operation (0: never)
    QString said;             // the line that says done, watched on stdout and stderr
    bool afterSaid = false;   // the instant that line was written
    long failFolderSync = 0;  // this folder sync fails with EIO (0: none)
};

// Runs kivar-batch with `args` on the files below `root`, as `plan` says.
// `shadow` is an empty folder outside `root` for what was synced.
CutRun runWithPowerCut(const QStringList& args, QProcessEnvironment env, const QString& root, const QString& shadow,
                       const CutPlan& plan);

// The environment that runs a program under the power cut library with only
// the fsync of the folder `folder` failing (EIO).
QProcessEnvironment failingFolderSync(QProcessEnvironment env, const QString& folder);

// The environment that runs a program under the power cut library with the
// file whose path matches `pattern` changed once, after the first read
// through the `opening`-th descriptor the program opens on such a file:
// `by` bytes appended, or, negative, cut off its end.
QProcessEnvironment changingOnRead(QProcessEnvironment env, const QString& pattern, long by, int opening = 1);

// Replaces everything below `root` with what the run in `shadow` synced.
void rebuildSynced(const QString& root, const QString& shadow);

// Copies the folder `from` with everything in it as `to`.
void copyTree(const QString& from, const QString& to);

} // namespace kivar::test
