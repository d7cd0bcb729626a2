// Generating the submission file and importing, each run by kivar-batch with
// a small limit on the size of the files it may write (as on a full disk):
// the refusal names the file and says why, the output folder stays empty,
// the databases stay as they were and no work file is left behind.

#include "store/filing_installation.h"
#include "support/kill_harness.h"
#include "support/run_program.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <sys/resource.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Every file under the folder but the databases and their journals, with a
// digest of its bytes.
QMap<QString, QByteArray> snapshotWithoutDatabases(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".db") || path.endsWith(".db-journal")) continue;
        QFile f(path);
        files.insert(QDir(dir).relativeFilePath(path),
                     f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                 : QByteArray("(ilegible)"));
    }
    return files;
}

// The databases as the program opens them (a write cut short is rolled
// back from its journal): every table, every row.
QString databases(const QString& root)
{
    QString problem;
    const QString state = reopenedState(QDir(root).filePath("kivar"), problem);
    return state.isEmpty() ? problem : state + tableFingerprint(QDir(root).filePath("wexa.db"));
}

TEST(FullDiskFiling, GenerationAndImportNameTheFileAndLeaveNothing)
{
    Filing base(20000);
    QTemporaryDir work, out;
    const qint64 dbSize = QFileInfo(base.inst.path("kivar.db")).size();
    struct Case {
        const char* name;
        QStringList args;
        rlim_t limit;
        QRegularExpression named;  // the file the message must name
    };
    const QString tmp = QRegularExpression::escape(QDir::toNativeSeparators(work.path()));
    const QList<Case> cases{
        {"generation", base.keyArgs("submission") + QStringList{"--form", "5011", "--out", out.path()}, 4096,
         QRegularExpression(tmp + "/kivar-gen-[^ :]+/[^ :]+")},
        {"import", base.keyArgs("import") + QStringList{"--file", base.importFile}, rlim_t(dbSize),
         QRegularExpression(QRegularExpression::escape(QDir::toNativeSeparators(base.inst.path("kivar.db"))))},
    };
    QProcessEnvironment env = installationEnvironment(base.inst.dir());
    env.insert("TMPDIR", work.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = snapshotWithoutDatabases(base.root());
        const QString tablesBefore = databases(base.root());

        const rlim_t limit = c.limit;
        const ProgramRun r = runProgram("kivar-batch", c.args, env, 300000, [limit] {
            const struct rlimit l{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
        const QString said = r.err + r.out;
        EXPECT_EQ(r.exitCode, 1) << said.toStdString();
        EXPECT_TRUE(c.named.match(said).hasMatch()) << said.toStdString();
        EXPECT_TRUE(said.contains("tamaño máximo")) << said.toStdString();
        auto after = snapshotWithoutDatabases(base.root());
        // Every table as it was, every other file byte for byte.
        EXPECT_EQ(databases(base.root()), tablesBefore);
        QStringList changed;
        for (const QString& f : QSet<QString>(before.keyBegin(), before.keyEnd()) + QSet<QString>(after.keyBegin(), after.keyEnd()))
            if (before.value(f) != after.value(f)) changed << f;
        EXPECT_TRUE(changed.isEmpty()) << changed.join(", ").toStdString();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

} // namespace
