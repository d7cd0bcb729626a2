// kivar-batch run with a small limit on the size of the files it may write
// (as on a full disk): each refusal names the file, delivers nothing partial
// and leaves the databases as they were.

#include "printing/print_fixture.h"
#include "support/run_program.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

#include <sys/resource.h>

using namespace kivar;
using namespace kivar::test;

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Every file under the folder, with its digest.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), digest(path));
    }
    return files;
}

// The program does not ignore SIGXFSZ on the test's behalf: only the limit is set.
ProgramRun runLimited(const QString& home, const QStringList& args, rlim_t bytes)
{
    QProcess p;
    p.setProcessEnvironment(installationEnvironment(home));
    p.setChildProcessModifier([bytes] {
        const struct rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(KIVAR_BINARY_DIR "/kivar-batch"), args);
    ProgramRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

struct FullDisk : ::testing::Test, PrintFixture {
    const DeclarationKey k = key(2001, 5, 0, 2, kQuincenal, true);
    QString root = QFileInfo(inst.dir()).absolutePath();

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kQuincenal}, {"retencion", true}});
        addDeclaration(k);
        addRetentions(k, 3000);
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }
    QStringList keyArgs(const QStringList& head) const
    {
        return head + QStringList{kCuit, "--reg", QString::number(kQuincenal), "--kind", "ret", "--year", "2001",
                                  "--month", "5", "--seq", "0", "--quincena", "2"};
    }
};

TEST_F(FullDisk, EveryWriterNamesTheFileAndLeavesNothingPartial)
{
    const qint64 dbSize = QFileInfo(inst.path("kivar.db")).size();
    struct Case {
        const char* name;
        QStringList args;
        rlim_t limit;
        QString named;  // the file the message must name
    };
    const QString pdf = QDir(root).filePath("informe.pdf");
    const QString backup = QDir(root).filePath("copia");
    const QList<Case> cases{
        {"copy with detail", keyArgs({"ddjj-copy"}) + QStringList{"--to", "12"}, rlim_t(dbSize), inst.path("kivar.db")},
        {"report to PDF", keyArgs({"print", "rpfrmret"}) + QStringList{"--pdf", pdf}, 16 * 1024, pdf},
        {"backup", {"backup", backup}, rlim_t(dbSize / 2), QDir(backup).filePath("kivar.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = snapshot(root);
        const ProgramRun r = runLimited(inst.dir(), c.args, c.limit);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.named))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("tamaño máximo")) << r.err.toStdString();
        // Nothing new, nothing changed: the databases and every other file stay as they were.
        auto after = snapshot(root);
        after.remove("kivar/kivar.db-journal");  // an emptied journal the engine may keep
        EXPECT_EQ(after, before);
    }
}

} // namespace
