// The long verbs of a filing killed at a random instant: an import of
// 100,000 lines, storing a liquidation and generating the submission file.
// After each kill the installation opens as the program opens it (the detail
// form's clean-up of an interrupted import included), passes the integrity
// check and holds every table as before the verb or as after it; the output
// folder holds the whole submission file or nothing, and the next generation
// leaves no work file of the killed ones behind; a generation run again
// after a kill completes the filing (the delivered file, the declaration
// marked). KIVAR_KILLS and
// KIVAR_KILL_SEED as for the other kill harness.

#include "detail/detail_table.h"
#include "store/filing_installation.h"
#include "support/kill_harness.h"
#include "support/run_program.h"
#include "support/file_contents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

// The state as the program finds it when it opens the installation again.
QString reopened(const QString& home, const DeclarationKey&, QString& problem) { return reopenedState(home, problem); }

// What a run left in an output folder: nothing, or its file names and bytes.
QMap<QString, QByteArray> delivered(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        out.insert(name, fileContents(QDir(folder).filePath(name)));
    return out;
}

TEST(KillHarness, ImportLiquidationAndGenerationLeaveBeforeOrAfter)
{
    auto [kills, random] = killPlan();
    Filing base;
    QString problem;
    const QString before = reopened(base.inst.dir(), base.decl, problem);
    ASSERT_FALSE(before.isEmpty()) << problem.toStdString();

    const QDate venc = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(1);
    struct Operation {
        const char* name;
        QStringList args;
        bool delivers;  // writes a file into its output folder ("--out" is added)
    };
    const QList<Operation> operations{
        {"importación de 100.000 líneas", base.keyArgs("import") + QStringList{"--file", base.importFile}, false},
        {"guardado de la liquidación",
         base.keyArgs("liq-store")
             + QStringList{"--deposito", venc.addDays(20).toString("dd/MM/yyyy"), "--vencimiento", venc.toString("dd/MM/yyyy")},
         false},
        {"generación del archivo de presentación", base.keyArgs("submission") + QStringList{"--form", "5011"}, true},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        // The work files of every run of this operation go to one folder.
        QTemporaryDir work;
        QProcessEnvironment env = installationEnvironment({});
        env.insert("TMPDIR", work.path());
        const auto runIn = [&](const QString& root, const QString& out) {
            QProcessEnvironment e = env;
            e.insert("KIVAR_HOME", root + "/kivar");
            return std::pair{e, op.delivers ? op.args + QStringList{"--out", out} : op.args};
        };

        // One whole run: the state after, what it delivers, how long it takes.
        QTemporaryDir whole;
        copyInstallation(base.root(), whole.path());
        QDir().mkpath(whole.filePath("out"));
        const auto [wholeEnv, wholeArgs] = runIn(whole.path(), whole.filePath("out"));
        QElapsedTimer clock;
        clock.start();
        const ProgramRun done = runProgram("kivar-batch", wholeArgs, wholeEnv, 600000);
        const qint64 micros = clock.nsecsElapsed() / 1000;
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
        const QString after = reopened(whole.path() + "/kivar", base.decl, problem);
        ASSERT_FALSE(after.isEmpty()) << problem.toStdString();
        ASSERT_NE(after, before);
        const QMap<QString, QByteArray> file = delivered(whole.filePath("out"));
        ASSERT_EQ(file.size(), op.delivers ? 1 : 0);

        KillTally o;
        for (int k = 0; k < kills; ++k) {
            QTemporaryDir run;
            copyInstallation(base.root(), run.path());
            QDir().mkpath(run.filePath("out"));
            const auto [e, args] = runIn(run.path(), run.filePath("out"));
            const qint64 wait = killAtRandom(args, e, micros, random);
            ASSERT_GE(wait, 0);
            ++o.kills;
            const QString state = reopened(run.path() + "/kivar", base.decl, problem);
            const QMap<QString, QByteArray> left = delivered(run.filePath("out"));
            const bool wholeOrNothing = left.isEmpty() || left == file;
            if (state == before && wholeOrNothing) ++o.before;
            else if (state == after && wholeOrNothing) ++o.after;
            else {
                ++o.broken;
                ADD_FAILURE() << "muerte a los " << wait << " µs: " << (state.isEmpty() ? problem : state).toStdString()
                              << " en la carpeta: " << left.keys().join(", ").toStdString();
            }
            if (op.delivers && !(state == after && left == file)) {
                // The next run finishes the filing, whatever the killed one left:
                // a file it delivered is recognised and the declaration marked.
                const ProgramRun again = runProgram("kivar-batch", args, e, 600000);
                EXPECT_EQ(again.exitCode, 0) << "muerte a los " << wait << " µs: " << again.err.toStdString();
                EXPECT_EQ(reopened(run.path() + "/kivar", base.decl, problem), after);
                EXPECT_EQ(delivered(run.filePath("out")), file);
            }
        }
        printTally(op.name, o, micros / 1000);
        if (op.delivers) {
            // The next generation clears the work folders the killed ones left.
            QTemporaryDir next;
            copyInstallation(base.root(), next.path());
            QDir().mkpath(next.filePath("out"));
            const auto [e, args] = runIn(next.path(), next.filePath("out"));
            const ProgramRun again = runProgram("kivar-batch", args, e, 600000);
            EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
            EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
    }
}

} // namespace
