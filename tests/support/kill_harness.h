#pragma once
// Starting a verb of kivar-batch and killing it with SIGKILL at a random
// instant, then looking at what it left: the tables of a database as a
// digest, the engine's integrity verdict.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <random>

namespace kivar {
class DataSession;
}

namespace kivar::test {

// Every table of a database: its row count and a digest of its rows that
// does not depend on their order. "(no abre)" when it cannot be opened.
QString tableFingerprint(const QString& path);

// Copies an installation (the host database beside the folder kivar with
// the program's databases) from one root folder to another.
void copyInstallation(const QString& fromRoot, const QString& toRoot);

// The answer of PRAGMA integrity_check ("ok" for a sound file).
QString integrityVerdict(DataSession& db);

// Opens the databases of the installation folder `home` as the program does
// (a return cut short is finished or dropped, a journal left by a cut write
// is rolled back; work files left behind are a problem), runs `cleanUp` on the
// program's database as a form does on opening, and tells every table of
// both; empty, with the cause in `problem`, when one does not open or fails
// the integrity check.
QString reopenedState(const QString& home, QString& problem, const std::function<void(DataSession&)>& cleanUp = {});

// The kills of one operation and how many left each state.
struct KillTally {
    int kills = 0, before = 0, after = 0, broken = 0;
    int consistent() const { return before + after; }
};

// How many kills per operation (KIVAR_KILLS, 3 by default) and the random
// instants, from KIVAR_KILL_SEED or a random seed; both are printed.
struct KillPlan {
    int kills;
    std::mt19937 random;
};
KillPlan killPlan();

// Starts kivar-batch with `args`, waits a random time up to `micros` and
// kills it; returns the microseconds waited.
qint64 killAtRandom(const QStringList& args, const QProcessEnvironment& env, qint64 micros, std::mt19937& random);

// One line of the table the harness prints.
void printTally(const char* operation, const KillTally& t, qint64 millis);

} // namespace kivar::test
