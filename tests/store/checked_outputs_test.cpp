// Every file kivar-batch writes for a filing (the records, the submission
// file, a decoded file, a report as PDF), run as a user runs it: on a disk
// filled to several levels, for the output folder and for TMPDIR; under a
// umask that would let others read; towards a dangling link; into a
// read-only folder. A run either delivers whole, owner-only files or says
// which file failed and why, leaves nothing behind and marks nothing.

#include "store/filing_installation.h"
#include "store/checked_file.h"
#include "support/run_program.h"
#include "support/small_disk.h"
#include "support/file_contents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace kivar;
using namespace kivar::test;

namespace {

struct CheckedOutputs : ::testing::Test {
    Filing base{1};
    QTemporaryDir work;
    QString datName;  // the name of the submission file of the declaration

    CheckedOutputs() { base.inst.copyReports(); }

    ProgramRun batch(const QStringList& args, const QString& tmp = {}, mode_t umask = 077)
    {
        QProcessEnvironment env = installationEnvironment(base.inst.dir());
        env.insert("TMPDIR", tmp.isEmpty() ? work.path() : tmp);
        env.insert("XDG_RUNTIME_DIR", work.path());  // not Qt's default beside the work files
        return runProgram("kivar-batch", args, env, 300000, [umask] { ::umask(umask); });
    }
    QStringList submission(const QString& out, const QString& records)
    {
        QStringList args = base.keyArgs("submission") + QStringList{"--form", "5011", "--out", out};
        if (!records.isEmpty()) args += QStringList{"--records", records};
        return args;
    }
    QStringList print(const QString& pdf)
    {
        QStringList args = base.keyArgs("print");
        args.insert(1, "rpfrmret");
        return args + QStringList{"--pdf", pdf};
    }
    bool generated()
    {
        DataSession db;
        EXPECT_EQ(db.Open(base.inst.path("kivar.db"), kPassword, false, false), 0);
        return FormKit::Lookup(db, "ddjj", "genero", condicionDDJJ(base.decl), false).toBool();
    }
    // The filed copies kept: delivered, and left pending by a delivery.
    std::pair<int, int> filedCopies()
    {
        DataSession db;
        EXPECT_EQ(db.Open(base.inst.path("kivar.db"), kPassword, false, false), 0);
        const Recordset rs = db.OpenRecordset("SELECT sum(entregada=1) AS si, sum(entregada=0) AS no FROM presentaciones");
        return {rs.value(0, "si").toInt(), rs.value(0, "no").toInt()};
    }
    void unmark()
    {
        DataSession db;
        ASSERT_EQ(db.Open(base.inst.path("kivar.db"), kPassword, false, false), 0);
        FormKit::SetValue(db, "ddjj", "genero", condicionDDJJ(base.decl), false);
    }
    // A good submission file and its records, delivered once into `folder`.
    QString deliverOnce(const QString& folder, const QString& records)
    {
        const ProgramRun r = batch(submission(folder, records));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList files = QDir(folder).entryList({"*.dat"}, QDir::Files);
        EXPECT_EQ(files.size(), 1);
        unmark();
        return files.isEmpty() ? QString() : QDir(folder).filePath(files[0]);
    }
};

TEST_F(CheckedOutputs, AFullDiskForTheOutputOrForTmpdirDeliversWholeFilesOrNothing)
{
    QTemporaryDir ref;
    const QString dat = deliverOnce(ref.path(), ref.filePath("registros.txt"));
    const QByteArray records = fileContents(ref.filePath("registros.txt"));
    ASSERT_FALSE(records.isEmpty());

    // Free bytes left on a 1 MB disk: none, part of each file, enough for all.
    const QList<qint64> levels{0, 4096, 12 * 1024, 24 * 1024, 40 * 1024, 72 * 1024, 1024 * 1024};
    int delivered = 0, refused = 0;
    for (const bool onTmpdir : {false, true})
        for (const qint64 level : levels) {
            SCOPED_TRACE(QStringLiteral("%1, %2 bytes libres").arg(onTmpdir ? "TMPDIR" : "carpeta de salida").arg(level).toStdString());
            SmallDisk disk(1024 * 1024);
            if (!disk.mounted()) GTEST_SKIP() << "no se puede montar un tmpfs";
            disk.leaveFree(level);
            QTemporaryDir elsewhere;
            const QString outDir = onTmpdir ? elsewhere.path() : disk.path();
            const QString tmp = onTmpdir ? disk.path() : QString();
            const auto written = [&] { return onTmpdir ? entriesIn(outDir) : disk.entries(); };
            struct Output {
                const char* what;
                QStringList args;
                QStringList files;  // what a run that succeeds leaves in outDir
            };
            const QList<Output> outputs{
                {"presentación", submission(outDir, QDir(outDir).filePath("registros.txt")),
                 {QFileInfo(dat).fileName(), "registros.txt"}},
                {"decodificación", {"decode", dat, QDir(outDir).filePath("decodificado.txt")}, {"decodificado.txt"}},
                {"informe PDF", print(QDir(outDir).filePath("informe.pdf")), {"informe.pdf"}},
            };
            for (const Output& o : outputs) {
                SCOPED_TRACE(o.what);
                const auto filedBefore = filedCopies();
                const ProgramRun r = batch(o.args, tmp);
                // The filed copy goes with the delivered file: both or neither.
                const bool filing = o.files.contains("registros.txt");
                EXPECT_EQ(filedCopies(), std::pair(filedBefore.first + (filing && r.exitCode == 0 ? 1 : 0), 0));
                const QString said = r.err + r.out;
                if (r.exitCode == 0) {
                    ++delivered;
                    EXPECT_EQ(written(), o.files);
                    if (o.files.contains("registros.txt")) {
                        EXPECT_EQ(fileContents(QDir(outDir).filePath("registros.txt")), records);
                        EXPECT_EQ(fileContents(QDir(outDir).filePath(o.files[0])), fileContents(dat));
                        EXPECT_TRUE(generated());
                    }
                    if (o.files.contains("decodificado.txt")) {
                        EXPECT_EQ(fileContents(QDir(outDir).filePath("decodificado.txt")), records);
                    }
                    if (o.files.contains("informe.pdf")) {
                        EXPECT_TRUE(fileContents(QDir(outDir).filePath("informe.pdf")).trimmed().endsWith("%%EOF"));
                    }
                } else {
                    ++refused;
                    EXPECT_EQ(r.exitCode, 1) << said.toStdString();
                    EXPECT_TRUE(said.contains(disk.path())) << said.toStdString();  // names the file
                    EXPECT_TRUE(said.contains("lleno")) << said.toStdString();      // and why
                    EXPECT_EQ(written(), QStringList()) << said.toStdString();
                    EXPECT_FALSE(generated());
                }
                if (onTmpdir) {
                    EXPECT_EQ(disk.entries(), QStringList());  // no work file left
                }
                for (const QString& f : written()) QFile::remove(QDir(outDir).filePath(f));
                unmark();
            }
        }
    // The levels reach both ends: every output refused on a full disk, delivered on an empty one.
    EXPECT_GE(refused, 6);
    EXPECT_GE(delivered, 6);
}

TEST_F(CheckedOutputs, EveryOutputIsOwnerOnlyUnderAPermissiveUmask)
{
    QTemporaryDir ref;
    const QString dat = deliverOnce(ref.path(), {});
    const QString out = work.filePath("salida");
    QDir().mkpath(out);
    const QString records = QDir(out).filePath("registros.txt"), decoded = QDir(out).filePath("decodificado.txt"),
                  pdf = QDir(out).filePath("informe.pdf");
    for (const QStringList& args : {submission(out, records), QStringList{"decode", dat, decoded}, print(pdf)}) {
        const ProgramRun r = batch(args, {}, 022);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const QStringList written = entriesIn(out);
    EXPECT_EQ(written.size(), 4) << written.join(", ").toStdString();
    for (const QString& name : written) EXPECT_EQ(modeOf(QDir(out).filePath(name)), 0600u) << name.toStdString();
}

TEST_F(CheckedOutputs, ADanglingLinkIsRefusedByEveryOutput)
{
    QTemporaryDir ref;
    const QString dat = deliverOnce(ref.path(), {});
    const QString out = work.filePath("salida");
    QDir().mkpath(out);
    const QString target = work.filePath("destino-del-enlace");
    const auto link = [&](const QString& name) {
        const QString path = QDir(out).filePath(name);
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        return path;
    };
    struct Case {
        const char* what;
        QStringList args;
    };
    const QList<Case> cases{
        {"--records", submission(out, link("registros.txt"))},
        {"decode", {"decode", dat, link("decodificado.txt")}},
        {"print", print(link("informe.pdf"))},
        {"submission file", submission(out, {})},
    };
    link(QFileInfo(dat).fileName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun r = batch(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("existe")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(generated());
    }
    EXPECT_EQ(entriesIn(out).size(), 4);
}

TEST_F(CheckedOutputs, AReadOnlyOutputOrWorkFolderIsToldAsSuch)
{
    SmallDisk disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no se puede montar un tmpfs";
    ASSERT_TRUE(disk.setReadOnly(true));
    const ProgramRun r = batch(submission(disk.path(), {}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("La carpeta %1 es de solo lectura").arg(disk.path()))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Disquete")) << r.err.toStdString();
    EXPECT_FALSE(generated());

    // A read-only TMPDIR: the work folder cannot be made, and that is said.
    QTemporaryDir out;
    const ProgramRun t = batch(submission(out.path(), {}), disk.path());
    EXPECT_EQ(t.exitCode, 1);
    EXPECT_TRUE(t.err.contains(QStringLiteral("No se pudo crear la carpeta de trabajo en %1: el sistema de archivos es de "
                                              "solo lectura.").arg(disk.path()))) << t.err.toStdString();
    EXPECT_EQ(entriesIn(out.path()), QStringList());
    EXPECT_FALSE(generated());
}

TEST_F(CheckedOutputs, ARunStoppedAfterDeliveringIsCompletedByTheNextOne)
{
    // What a run killed between giving the file its name and marking the
    // declaration leaves: the whole file, the declaration unmarked.
    const QString out = work.filePath("salida");
    QDir().mkpath(out);
    const QString dat = deliverOnce(out, {});
    const QByteArray bytes = fileContents(dat);
    ASSERT_FALSE(generated());
    ProgramRun r = batch(submission(out, {}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(generated());
    EXPECT_EQ(fileContents(dat), bytes);

    // Another file of that name is not ours: refused, nothing marked.
    unmark();
    QFile::remove(dat);
    writeWholeFile(dat, bytes.left(bytes.size() - 1));
    r = batch(submission(out, {}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("El archivo ya existe en la unidad destino.")) << r.err.toStdString();
    EXPECT_FALSE(generated());
    EXPECT_EQ(fileContents(dat), bytes.left(bytes.size() - 1));
}

} // namespace
