/*
 * Copies a generated file to volumes of limited capacity or to a folder, and checks the bytes that
 * arrive, the questions asked and the declaration's mark. Volumes are plain folders or a small
 * mounted disk, and a scripted user answers the prompts and can change the volume in the middle of
 * a copy. A source of known bytes goes through the copier, which puts a 20-byte header at the
 * start of each volume's piece, and the tests read the pieces back. The two transfer routes run on
 * the same copier and also set the mark on the declaration held in the session context.
 */
#include "agent/agent_fixture.h"
#include "presentation/output_media.h"
#include "support/folder_volumes.h"
#include "support/small_disk.h"
#include "store/declaration_key.h"
#include "store/form_kit.h"
#include "support/file_contents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// The i / 977 term shifts the sequence every 977 bytes. Without it the bytes would repeat every
// 256, and a piece lost or repeated at such a distance could go unnoticed.
QByteArray pattern(qint64 size)
{
    QByteArray out(size, '\0');
    for (qint64 i = 0; i < size; ++i) out[i] = char((i * 131 + i / 977) & 0xFF);
    return out;
}

// Answers from a queue (yes when empty) and can act when a question comes:
// the user swapping the stick, say.
struct Prompts : MediaPrompts {
    QStringList asked, messages, errors;
    QList<bool> answers;
    std::function<void(const QString&)> onQuestion;
    bool answer(const QString& m)
    {
        asked << m;
        // The action runs before the answer is taken, so whatever it changes on the volume is in
        // place when the copier goes on. It also runs when the answer will be a cancel.
        if (onQuestion) onQuestion(m);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    // Both kinds of question share one list and one queue of answers, so a test must queue its
    // answers in the order the questions come, whichever kind they are.
    bool okCancel(const QString& m) override { return answer(m); }
    bool retryCancel(const QString& m) override { return answer(m); }
    void message(const QString& t) override { messages << t; }
    void error(const QString& t) override { errors << t; }
};

struct OutputMediaTest : AgentFixture {
    QTemporaryDir media;
    FolderVolumes volumes;
    Prompts prompts;
    QList<int> progress;
    // Declared after the prompts, volumes and progress list it works with, since members are built
    // in declaration order. Tests alter those objects in place and the copier sees the change.
    OutputMedia copier{prompts, volumes, [this](int p) { progress << p; }};
    Volume stick{"USB", ""};
    QString source;

    void SetUp() override
    {
        AgentFixture::SetUp();
        // The root has to be set before the stick goes into the volume list, which takes its own
        // copy.
        stick.root = media.filePath("stick");
        QDir().mkpath(stick.root);
        volumes.list = {stick};
        source = media.filePath("genTmpAR.dat");
    }
    void makeSource(qint64 size)
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pattern(size));
    }
    // Moves what the stick holds to its own folder, as the user takes it out.
    QString takeOut(int n)
    {
        const QString kept = media.filePath(QStringLiteral("volume%1").arg(n));
        // Renaming keeps the written piece, and an empty folder then takes its place at the same
        // path, so the next volume meets no file of the same name.
        EXPECT_TRUE(QDir().rename(stick.root, kept));
        QDir().mkpath(stick.root);
        return kept;
    }
    void addDeclaration()
    {
        // The row starts unmarked, and its values must match the key below, because the condition
        // built from that key is what finds it again.
        ctx.appDb.Insert("ddjj", {{"cuit", kAgent}, {"año", 2001}, {"periodo", 3}, {"secuencia", 0}, {"quincena", 0},
                                  {"nroReg", 1}, {"retencion", true}, {"genero", false}});
        DeclarationKey key{kAgent, 2001, 3, 0, 0, 1, true};
        ctx.currentKey = key;
        ctx.currentWhere = condicionDDJJ(key);
    }
    bool generated() { return FormKit::Lookup(ctx.appDb, "ddjj", "genero", ctx.currentWhere, false).toBool(); }
};

TEST(OutputMessages, ByErrorNumber)
{
    // Numbers 62, 69 and 75 come back with the number in front of the text, while 63 and 67 give
    // the same text bare.
    const QList<QPair<int, const char*>> cases = {
        {0, "El proceso finalizó exitosamente."},
        {52, "Disquete no insertado o defectuoso."},
        {71, "Disquete no insertado o defectuoso."},
        {57, "Disquetera en mal funcionamiento."},
        {61, "No hay suficiente espacio disponible en la unidad destino."},
        {62, "62: Error de grabación."},
        {63, "Error de grabación."},
        {67, "Error de grabación."},
        {68, "Disquetera no disponible."},
        {69, "69: Error de grabación."},
        {70, "Disquete protegido contra escritura."},
        {75, "75: Error de grabación."},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(mensajeError(n), QString::fromUtf8(text)) << n;
    // The number is padded to six digits and followed by F and the form number: 4512 gives
    // 004512F5011.dat.
    EXPECT_EQ(nombreArchivoDestino(4512, FormNumber::PresentationAndDeposit), "004512F5011.dat");
}

TEST_F(OutputMediaTest, OneVolumeHoldsTheHeaderAndTheWholeFile)
{
    makeSource(1000000);
    ASSERT_EQ(copier.MVolCopy(source, "004512F5011.dat", stick, kBytesPorDisquete, 12), 0);
    EXPECT_EQ(fileContents(stick.root + "/004512F5011.dat"), "HEAD10 01 01 000012\n" + pattern(1000000));
    EXPECT_EQ(prompts.asked, QStringList{"Por favor inserte el disquete 1 de 1 en la unidad USB"});
    EXPECT_EQ(progress.last(), 100);
    // Hidden files are counted too, so a leftover working file would show.
    EXPECT_EQ(QDir(stick.root).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(OutputMediaTest, ThreeVolumesEachWithinTheCapacityAndTogetherTheFile)
{
    makeSource(2800000);
    QStringList kept;
    // The stick is swapped when volumes 2 and 3 are asked for, which is after the previous piece
    // is complete. The last piece has no later question, so it is taken out after the copy
    // returns.
    prompts.onQuestion = [&](const QString& m) {
        if (m.startsWith("Por favor") && !m.contains("disquete 1 de")) kept << takeOut(kept.size() + 1);
    };
    ASSERT_EQ(copier.MVolCopy(source, "x.dat", stick, kBytesPorDisquete, 77), 0);
    kept << takeOut(kept.size() + 1);
    ASSERT_EQ(kept.size(), 3);
    QByteArray joined;
    // The header counts towards the capacity, so a full volume carries 1399980 bytes of the
    // source. Two of them take 2799960 of the 2800000, and the last holds the remaining 40 plus
    // its 20-byte header.
    const QList<qint64> sizes = {1400000, 1400000, 60};
    for (int i = 0; i < 3; ++i) {
        const QByteArray v = fileContents(kept[i] + "/x.dat");
        EXPECT_EQ(v.size(), sizes[i]);
        EXPECT_EQ(v.left(20), QStringLiteral("HEAD10 %1 03 000077\n").arg(i + 1, 2, 10, QChar('0')).toLatin1());
        joined += v.mid(20);
    }
    EXPECT_EQ(joined, pattern(2800000));
    EXPECT_EQ(prompts.asked.size(), 3);
    EXPECT_TRUE(prompts.asked[2].contains("disquete 3 de 3"));
}

TEST_F(OutputMediaTest, CancelAtVolumeTwoKeepsVolumeOne)
{
    makeSource(2800000);
    // Yes to the first volume, cancel at the second. The swap still happens at that second
    // question, so volume 1 is kept aside and the stick must stay empty.
    prompts.answers = {true, false};
    QString first;
    prompts.onQuestion = [&](const QString& m) { if (m.contains("disquete 2 de 3")) first = takeOut(1); };
    EXPECT_EQ(copier.MVolCopy(source, "x.dat", stick, kBytesPorDisquete, 1), -1);
    EXPECT_EQ(fileContents(first + "/x.dat").size(), 1400000);
    EXPECT_TRUE(QDir(stick.root).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(OutputMediaTest, AVolumeRefusesAnExistingFileOrTooLittleSpace)
{
    makeSource(5000);
    QFile::copy(source, stick.root + "/x.dat");
    const QByteArray before = fileContents(stick.root + "/x.dat");
    EXPECT_EQ(copier.MVolCopy(source, "x.dat", stick, kBytesPorDisquete, 1), -1);
    // An existing file is told as a message, not as a question, so there is no retry and the old
    // bytes stay.
    EXPECT_EQ(prompts.messages, QStringList{"El archivo ya existe en la unidad destino. Por favor seleccione otro destino."});
    EXPECT_EQ(fileContents(stick.root + "/x.dat"), before);

    volumes.capacity = 5000 + 5010;  // the old file leaves 5010 bytes: not enough for 5020
    // The answers go to the insertion prompt, a retry and a cancel. Nothing is freed in between,
    // so the space question comes twice.
    prompts.answers = {true, true, false};
    EXPECT_EQ(copier.MVolCopy(source, "y.dat", stick, kBytesPorDisquete, 1), -1);
    EXPECT_EQ(prompts.asked.mid(prompts.asked.size() - 2),
              QStringList(2, "No hay suficiente espacio disponible en la unidad destino."));
    EXPECT_FALSE(QFile::exists(stick.root + "/y.dat"));
}

TEST_F(OutputMediaTest, AMissingVolumeCanBeRetriedOnceInserted)
{
    makeSource(3000);
    QDir(stick.root).removeRecursively();
    prompts.onQuestion = [&](const QString& m) {
        // The folder comes back only at the error question, not at the insertion prompt, so the
        // first attempt does fail. The empty queue then answers yes, which retries.
        if (m == mensajeError(71)) QDir().mkpath(stick.root);
    };
    ASSERT_EQ(copier.MVolCopy(source, "x.dat", stick, kBytesPorDisquete, 3), 0);
    EXPECT_TRUE(prompts.asked.contains("Disquete no insertado o defectuoso."));
    EXPECT_EQ(fileContents(stick.root + "/x.dat").size(), 3020);
}

TEST_F(OutputMediaTest, TransferMarksTheDeclarationOnlyWhenTheCopyIsDone)
{
    addDeclaration();
    makeSource(2500);
    ctx.formNumber = FormNumber::PresentationAndDeposit;
    const QString folder = media.filePath("envio");
    QDir().mkpath(folder);
    OutputJob job{source, "004512F5011.dat", 9};

    EXPECT_FALSE(viaInternet(copier, prompts, job, "", ctx));
    EXPECT_EQ(prompts.errors, QStringList{"No se ha especificado correctamente el destino"});

    // A file of the same name already in the folder stops the transfer, leaving both that file and
    // the mark untouched.
    QFile::copy(source, folder + "/004512F5011.dat");
    EXPECT_FALSE(viaInternet(copier, prompts, job, folder, ctx));
    EXPECT_FALSE(generated());
    EXPECT_EQ(fileContents(folder + "/004512F5011.dat"), pattern(2500));

    QFile::remove(folder + "/004512F5011.dat");
    ASSERT_TRUE(viaInternet(copier, prompts, job, folder, ctx));
    EXPECT_TRUE(generated());
    EXPECT_EQ(fileContents(folder + "/004512F5011.dat"), "HEAD10 01 01 000009\n" + pattern(2500));
    EXPECT_EQ(prompts.messages.last(), "El proceso finalizó correctamente.\nArchivo escrito: " + folder + "/004512F5011.dat");
    // Progress reaches 100 and then returns to 0 once the transfer is over.
    EXPECT_EQ(progress.mid(progress.size() - 2), (QList<int>{100, 0}));
}

TEST_F(OutputMediaTest, InterestAndFineSubmissionsNeverMarkADeclaration)
{
    addDeclaration();
    makeSource(100);
    for (FormNumber form : {FormNumber::InterestAndSurcharge, FormNumber::Fine}) {
        ctx.formNumber = form;
        // Each form gets its own folder, and the two routes use different file names, since a name
        // already present would be refused.
        const Volume v{"USB", media.filePath(formNumberText(form))};
        QDir().mkpath(v.root);
        ASSERT_TRUE(viaDisquete(copier, prompts, OutputJob{source, "f.dat", 3}, v, ctx));
        ASSERT_TRUE(viaInternet(copier, prompts, OutputJob{source, "g.dat", 3}, v.root, ctx));
        EXPECT_FALSE(generated()) << formNumberValue(form);
    }
    // The same declaration is marked with this form, which shows that the earlier false results
    // came from the form and not from the setup.
    ctx.formNumber = FormNumber::DepositOnly;
    ASSERT_TRUE(viaDisquete(copier, prompts, OutputJob{source, "h.dat", 3}, stick, ctx));
    EXPECT_TRUE(generated());
}

TEST_F(OutputMediaTest, AVolumeThatFailsWhileWrittenIsToldAndHoldsNothingUntilRetried)
{
    makeSource(20000);
    struct Case {
        const char* what;
        int error;  // the runtime error number told
    };
    for (const Case& c : {Case{"lleno", 61}, Case{"protegido", 70}}) {
        SCOPED_TRACE(c.what);
        // Large enough for the 20020 bytes to be written, so a failure comes only from filling the
        // disk or making it read-only. Where the disk cannot be mounted, the whole test is
        // skipped.
        SmallDisk disk(64 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << "no se puede montar un tmpfs";
        const bool full = c.error == 61;
        if (full) disk.leaveFree(0);
        else ASSERT_TRUE(disk.setReadOnly(true));
        const Volume v{"USB", disk.path()};
        // The first answer to the error cancels; the second time the user
        // makes room (or unlocks the volume) and retries.
        prompts = Prompts{};
        prompts.answers = {true, false};
        EXPECT_EQ(copier.MVolCopy(source, "x.dat", v, kBytesPorDisquete, 1), -1);
        EXPECT_EQ(prompts.asked.last(), mensajeError(c.error));
        EXPECT_EQ(disk.entries(), QStringList());

        prompts = Prompts{};
        prompts.onQuestion = [&](const QString& m) {
            // Other questions, such as the insertion prompt, are passed over so that the first
            // write still meets the failing volume.
            if (m != mensajeError(c.error)) return;
            if (full) QFile::remove(disk.path() + "/.relleno");
            else disk.setReadOnly(false);
        };
        // This mask would let group and others read a new file, so the check below shows that the
        // copy is limited to its owner whatever mask the test was started with. The mask belongs
        // to the whole process, so it is put back right after the copy.
        const mode_t old = ::umask(022);
        EXPECT_EQ(copier.MVolCopy(source, "x.dat", v, kBytesPorDisquete, 1), 0);
        ::umask(old);
        EXPECT_EQ(fileContents(v.root + "/x.dat"), "HEAD10 01 01 000001\n" + pattern(20000));
        EXPECT_EQ(QFile::permissions(v.root + "/x.dat"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        EXPECT_EQ(disk.entries(), QStringList{"x.dat"});
    }
}

TEST_F(OutputMediaTest, TheNoDriveRouteSaysSo)
{
    makeSource(10);
    // A default Volume, with no root, stands for having no drive: the route fails with an error
    // that points to the electronic transfer.
    EXPECT_FALSE(viaDisquete(copier, prompts, OutputJob{source, "f.dat", 3}, Volume{}, ctx));
    EXPECT_EQ(prompts.errors, QStringList{"Disquetera no disponible. Utilice la Transferencia electrónica."});
}

} // namespace
