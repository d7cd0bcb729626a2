/*
 * Checks how generated records are encoded and decoded, first with the brenx program alone and
 * then through the functions that run it on the files of a generation folder. On the way out the
 * records file gets a header with its count, the encoder writes the result to a second file, and
 * the header is cut off to leave the bare block. Decoding takes a block with its volume header
 * back to the records. The tests use temporary folders and list them afterwards, so a work file
 * left behind by a success or a failure shows up.
 */
#include "presentation/submission_encoding.h"
#include "store/db_error.h"
#include "support/file_contents.h"
#include "support/run_program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kivar;
using kivar::test::fileContents;
using kivar::test::ProgramRun;

using kivar::test::writeFile;

namespace {

// A few records with every byte value a Windows-1252 file can hold.
QByteArray sampleRecords()
{
    QByteArray out;
    for (int r = 0; r < 40; ++r) {
        QByteArray line = "04" + QByteArray::number(20000000000LL + r) + "Peña ";
        // The source literal holds ñ as two UTF-8 bytes; this overwrites the second with 0xF1, the
        // Windows-1252 letter.
        line[line.size() - 3] = char(0xF1);
        for (int b = 0; b < 6; ++b) line += char((r * 37 + b * 11) & 0xFF);
        // A line feed among the computed bytes would split the record, so it becomes x and the
        // sample stays at 40 lines.
        out += line.replace('\n', 'x') + '\n';
    }
    return out;
}

struct Brenx : ::testing::Test {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(name); }
    // Runs the program directly and keeps only its exit code: 1 for a wrong call, 2 for an input
    // it can't use, 3 for an output it can't write, 4 for contents it refuses.
    int brenx(const QStringList& args) { return test::runProgram("brenx", args, {}).exitCode; }
};

TEST_F(Brenx, EncodesKeepingTheHeaderDecodesBackAndIsDeterministic)
{
    const QByteArray header = "HEAD10 01 01 000040\n";
    writeFile(path("in"), header + sampleRecords());
    ASSERT_EQ(brenx({"/E", path("in"), path("a")}), 0);
    ASSERT_EQ(brenx({"/E", path("in"), path("b")}), 0);
    const QByteArray a = fileContents(path("a"));
    EXPECT_EQ(a, fileContents(path("b")));
    // The header line travels as plain text, and the block after it starts with its own mark.
    EXPECT_TRUE(a.startsWith(header + "BRX1"));
    EXPECT_FALSE(a.contains(sampleRecords().left(30)));  // the records do not travel in the clear

    ASSERT_EQ(brenx({"/D", path("a"), path("back")}), 0);
    EXPECT_EQ(fileContents(path("back")), header + sampleRecords());
    // The .dat form: the block alone, without the header line.
    writeFile(path("dat"), a.mid(header.size()));
    ASSERT_EQ(brenx({"/D", path("dat"), path("records")}), 0);
    EXPECT_EQ(fileContents(path("records")), sampleRecords());
}

TEST_F(Brenx, RefusesDamagedInputAndLeavesTheOutputAlone)
{
    writeFile(path("in"), "HEAD10 01 01 000040\n" + sampleRecords());
    ASSERT_EQ(brenx({"/E", path("in"), path("enc")}), 0);
    const QByteArray good = fileContents(path("enc"));
    QByteArray flipped = good;
    flipped[flipped.size() - 7] = char(flipped[flipped.size() - 7] ^ 0x01);
    const QList<QPair<const char*, QByteArray>> damaged = {
        {"a flipped bit", flipped},
        {"cut short", good.left(good.size() - 1)},
        {"padded", good + 'x'},
        {"not encoded", "HEAD10 01 01 000001\n01 plain text\n"},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : damaged) {
        writeFile(path("bad"), bytes);
        // The earlier contents tell a refusal that leaves the file alone from one that empties or
        // removes it first.
        writeFile(path("out"), "previous");
        EXPECT_EQ(brenx({"/D", path("bad"), path("out")}), 4) << what;
        EXPECT_EQ(fileContents(path("out")), "previous") << what;
    }
    writeFile(path("nohead"), "no line feed at all");
    EXPECT_EQ(brenx({"/E", path("nohead"), path("x")}), 4);
    EXPECT_FALSE(QFile::exists(path("x")));
    EXPECT_EQ(brenx({"/E", path("missing"), path("x")}), 2);
    EXPECT_EQ(brenx({"/E", path("in"), path("no/such/folder/x")}), 3);
    EXPECT_EQ(brenx({"/X", path("in"), path("x")}), 1);
    EXPECT_EQ(brenx({"/E", path("in")}), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("brenx").size(), 0);  // no temporaries left
}

TEST_F(Brenx, ReadsAndReplacesOnlyRegularFiles)
{
    writeFile(path("in"), "HEAD10 01 01 000040\n" + sampleRecords());
    ASSERT_EQ(brenx({"/E", path("in"), path("enc")}), 0);
    // Not a file of its kind: refused at once, whatever its length.
    EXPECT_EQ(brenx({"/D", "/dev/zero", path("out")}), 2);
    EXPECT_EQ(brenx({"/E", "/dev/zero", path("out")}), 2);
    EXPECT_FALSE(QFile::exists(path("out")));

    writeFile(path("target"), "kept");
    const QByteArray link = QFile::encodeName(path("link")), dangling = QFile::encodeName(path("dangling"));
    ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(), link.constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("nowhere")).constData(), dangling.constData()), 0);
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(path("null")).constData()), 0);
    // Opening a fifo for writing waits for a reader, and there is none here: a program that opened
    // it first would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    for (const char* out : {"link", "dangling", "null", "fifo", "folder"}) {
        const ProgramRun r = test::runProgram("brenx", {"/D", path("enc"), path(out)}, {});
        EXPECT_EQ(r.exitCode, 3) << out;
        EXPECT_TRUE(r.err.contains("no es un archivo regular")) << r.err.toStdString();
    }
    // Writing through the link would have changed this file.
    EXPECT_EQ(fileContents(path("target")), "kept");
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
    EXPECT_FALSE(QFile::exists(path("nowhere")));
    EXPECT_TRUE(QFileInfo(path("null")).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter("brenx").size(), 0);
    // A regular file is replaced as before.
    writeFile(path("out"), "previous");
    EXPECT_EQ(brenx({"/D", path("enc"), path("out")}), 0);
    EXPECT_EQ(fileContents(path("out")), "HEAD10 01 01 000040\n" + sampleRecords());
}

TEST(EncodingHeader, IsTheVolumeHeaderOfOneVolume)
{
    EXPECT_EQ(cabeceraArchivo(12), "HEAD10 01 01 000012");
    // The total of volumes is passed first, but the volume's own number is printed first: volume 2
    // of 3 reads 02 03.
    EXPECT_EQ(cabecera(3, 2, 999999), "HEAD10 02 03 999999");
    EXPECT_EQ(cabeceraArchivo(12).size() + 1, 20);
}

// Works on a generation folder of its own. The fake encoders live in another folder, so they don't
// count among the leftovers.
struct Encoding : ::testing::Test {
    GenerationFiles files;
    QTemporaryDir scripts;

    // An encoder that runs `body` as a shell script (arguments $1 $2 $3).
    QString fakeEncoder(const QByteArray& body)
    {
        const QString p = scripts.filePath("enc");
        writeFile(p, "#!/bin/sh\n" + body + "\n");
        // Without the execute bit the script couldn't be started. The path is the same for each
        // fake, so a new one replaces the last.
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
    QStringList leftOver() const { return QDir(files.folder()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Encoding, RecordsGoThroughTheEncoderAndComeBackWhole)
{
    writeFile(files.records(), sampleRecords());
    codificarArchivo(files, 40);
    // Only the encoded block remains; the records and the encoder's raw output are gone.
    EXPECT_EQ(leftOver(), QStringList{"genTmpAR.dat"});
    QTemporaryDir out;
    ASSERT_EQ(test::runProgram("brenx", {"/D", files.encoded(), out.filePath("r")}, {}).exitCode, 0);
    EXPECT_EQ(fileContents(out.filePath("r")), sampleRecords());
}

TEST_F(Encoding, TheWindowKeepsBeingServedWhileTheEncoderRuns)
{
    writeFile(files.records(), sampleRecords());
    // Half a second of sleep gives the callback time to run, and exec then hands the same three
    // arguments to the real encoder.
    const QString slow = fakeEncoder("sleep 0.5; exec '" + encoderPath().toUtf8() + "' \"$1\" \"$2\" \"$3\"");
    int ticks = 0;
    codificarArchivo(files, 40, slow, [&] { ++ticks; });
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(QFile::exists(files.encoded()));
}

TEST_F(Encoding, StopsOnAMissingFailingOrShortEncoderAndLeavesNoWorkFile)
{
    const struct {
        const char* what;
        QByteArray script;  // empty: no encoder at all
        const char* says;
    } cases[] = {
        {"missing", {}, "No se encontró el programa codificador"},
        {"failing", "echo 'disco lleno' >&2; exit 3", "falló (código 3): disco lleno"},
        {"silent", "exit 0", "no produjo el archivo"},
        {"short", "printf 'HEAD10' > \"$3\"", "más corto que la cabecera"},
        {"killed", "kill -9 $$", "terminó de forma anormal"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, because a failed run removes the records too.
        writeFile(files.records(), sampleRecords());
        const QString encoder = c.script.isEmpty() ? scripts.filePath("none") : fakeEncoder(c.script);
        try {
            codificarArchivo(files, 40, encoder);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says))) << c.what << ": " << e.description().toStdString();
        }
        EXPECT_TRUE(leftOver().isEmpty()) << c.what << ": " << leftOver().join(' ').toStdString();
    }
}

TEST_F(Encoding, NineHundredNinetyNineThousandNineHundredNinetyNineRecordsAreTheMost)
{
    // The count only goes into the header: an encoder that copies shows what it was given.
    const QString header = scripts.filePath("header");
    // The script gets the input as $2 and the output as $3. It saves the input's first line aside
    // and copies the whole, so removing the header gives back the records as they were.
    const QString copying = fakeEncoder("head -n 1 \"$2\" > '" + header.toUtf8() + "'; cp \"$2\" \"$3\"");
    writeFile(files.records(), sampleRecords());
    codificarArchivo(files, 999999, copying);
    EXPECT_EQ(fileContents(header), "HEAD10 01 01 999999\n");
    EXPECT_EQ(fileContents(files.encoded()), sampleRecords());
    EXPECT_EQ(leftOver(), QStringList{"genTmpAR.dat"});
    QFile::remove(files.encoded());
    writeFile(files.records(), sampleRecords());
    try {
        // One more needs seven digits, and the header has room for six.
        codificarArchivo(files, 1000000, copying);
        ADD_FAILURE() << "a million records were encoded";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains("1000000 registros y admite hasta 999999")) << e.description().toStdString();
    }
    EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(' ').toStdString();
}

TEST_F(Encoding, HeaderRemovalDropsExactlyTheHeaderBytes)
{
    const QString header = cabeceraArchivo(7);
    QByteArray body;
    // Steps of 7 pass through all 256 byte values, so the body holds line feeds and zeros that a
    // search for the end of the header could trip over.
    for (int i = 0; i < 2500; ++i) body += char(i * 7);
    // The empty body checks that a header alone leaves an empty file.
    for (const QByteArray& rest : {QByteArray(), body}) {
        writeFile(files.encoderOutput(), header.toLatin1() + '\n' + rest);
        writeFile(files.encoded(), "from an earlier generation");
        copiarSinCabecera(files.encoderOutput(), files.encoded(), header);
        EXPECT_EQ(fileContents(files.encoded()), rest);
        EXPECT_FALSE(QFile::exists(files.encoderOutput()));
    }
}

TEST_F(Encoding, DecodeRefusesEveryFlippedByteHeaderIncluded)
{
    const QByteArray records = "01 primero\n02 segundo\n13 tercero\n";
    writeFile(files.records(), records);
    codificarArchivo(files, 3);
    // The file as the transfer route delivers it: its volume header, then the block.
    const QByteArray good = cabeceraArchivo(3).toLatin1() + '\n' + fileContents(files.encoded());
    QTemporaryDir work;
    const QString dat = work.filePath("envio.dat"), out = work.filePath("registros.txt");
    writeFile(dat, good);
    decodificarArchivo(dat, out);
    ASSERT_EQ(fileContents(out), records);
    // Removed so that the check in refused sees only what a later decode writes.
    QFile::remove(out);

    // True only when an Error was thrown and no output exists. The description also has to name
    // the file.
    const auto refused = [&](const QByteArray& bytes) {
        writeFile(dat, bytes);
        try {
            decodificarArchivo(dat, out);
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(dat))) << e.description().toStdString();
            return !QFile::exists(out);
        }
        return false;
    };
    int passed = 0;
    // Flips the lowest and then the highest bit of each byte in turn, in the header as well as in
    // the block, and expects a refusal both times.
    for (qsizetype i = 0; i < good.size(); ++i)
        for (const char mask : {char(0x01), char(0x80)}) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ mask);
            if (!refused(bad)) ++passed, ADD_FAILURE() << "byte " << i << " ^ " << int(uchar(mask));
        }
    EXPECT_EQ(passed, 0);
    // The block is intact in these cases and only its 20-byte header is swapped: a count other
    // than 3, volume 2 of 3, a short count and plain junk.
    for (const char* header : {"HEAD10 01 01 000099\n", "HEAD10 02 03 000003\n", "HEAD10 01 01 000002\n",
                               "HEAD10 01 01 3\n", "x\n"})
        EXPECT_TRUE(refused(header + good.mid(20))) << header;
}

TEST(GenerationFolder, IsPrivateAndGoesAway)
{
    QString folder;
    {
        GenerationFiles files;
        folder = files.folder();
        EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
        // A file inside makes the destructor remove a folder that isn't empty.
        writeFile(files.records(), "x");
    }
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace
