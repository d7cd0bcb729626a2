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
};

// Runs kivar-batch with `args` on the files below `root`, with the power
// cut just before operation `cutAt` (0: never). `shadow` is an empty folder
// outside `root` for what was synced.
CutRun runWithPowerCut(const QStringList& args, QProcessEnvironment env, const QString& root, const QString& shadow,
                       long cutAt);

// Replaces everything below `root` with what the run in `shadow` synced.
void rebuildSynced(const QString& root, const QString& shadow);

// Copies the folder `from` with everything in it as `to`.
void copyTree(const QString& from, const QString& to);

} // namespace kivar::test
