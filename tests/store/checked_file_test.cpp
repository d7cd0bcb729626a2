// The checked write: a file appears whole, owner-only, or not at all, and
// a write that fails says which file and why.

#include "store/checked_file.h"
#include "store/db_error.h"
#include "store/regular_file.h"
#include "support/file_contents.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// An unreadable file gives a marker text instead of empty bytes, so it cannot pass for an empty
// file in a comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se lee)");
}

TEST(CheckedFile, AppearsWholeAndOwnerOnlyWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("salida.txt");
    // With nothing masked, the mode checked below is the one the code itself asked for. The umask
    // belongs to the whole process, so the old value is put back after the block.
    const mode_t old = ::umask(0);
    {
        CheckedFile f(path);
        f.create();
        f.append("uno\n");
        EXPECT_FALSE(pathTaken(path));  // nothing at the name until it is complete
        // The return value is the count of bytes taken, as QIODevice promises: three letters and
        // the newline.
        EXPECT_EQ(f.write("dos\n"), 4);
        f.commit();
    }
    ::umask(old);
    EXPECT_EQ(readFile(path), "uno\ndos\n");
    EXPECT_EQ(modeOf(path), 0600u);
    // The full listing also shows that no temporary file stays beside the finished one.
    EXPECT_EQ(entriesIn(dir.path()), QStringList{"salida.txt"});

    // Not committed: nothing.
    {
        // Leaving the block without commit() must discard the bytes already appended, which is
        // what an exception or early return in a caller relies on.
        CheckedFile f(dir.filePath("abandonado.txt"));
        f.create();
        f.append("x");
    }
    EXPECT_EQ(entriesIn(dir.path()), QStringList{"salida.txt"});

    // Replace gives the new bytes and the owner-only mode.
    writeWholeFile(path, "nuevo", Existing::Replace);
    EXPECT_EQ(readFile(path), "nuevo");
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(CheckedFile, RefusesAnythingAlreadyAtThePathAndKeepsIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("existe.txt");
    writeWholeFile(file, "original");
    const QString dangling = dir.filePath("colgante");
    // A check that follows links would find nothing here and take the name as free, and a plain
    // open for writing would then create the link's target.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("no-existe")).constData(), QFile::encodeName(dangling).constData()), 0);
    const QString toDevice = dir.filePath("dispositivo");
    // Writing through this link would seem to succeed while the bytes vanish into the device.
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(toDevice).constData()), 0);
    const QString folder = dir.filePath("carpeta");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath("fifo");
    // Opening a pipe for writing normally blocks until a reader comes, so the refusal has to
    // happen without such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    for (const QString& path : {file, dangling, toDevice, folder, fifo}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(pathTaken(path));
        try {
            writeWholeFile(path, "otro");
            ADD_FAILURE() << "escrito";
        } catch (const WriteFailure& e) {
            EXPECT_TRUE(e.alreadyExists());
            EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(path))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains("ya existe")) << e.description().toStdString();
        }
    }
    EXPECT_EQ(readFile(file), "original");
    // exists() follows the link, so false means that its target was not created; isSymLink() on
    // the next line looks at the link itself.
    EXPECT_FALSE(QFileInfo::exists(dangling));  // still dangling, nothing created through it
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(entriesIn(dir.path()), (QStringList{"carpeta", "colgante", "dispositivo", "existe.txt", "fifo"}));
    // Replace covers files only: a folder at the path is still refused.
    EXPECT_THROW(writeWholeFile(folder, "x", Existing::Replace), WriteFailure);
}

TEST(CheckedFile, AFullDiskFailsAtEveryFillLevelAndLeavesNothing)
{
    // This disk only finds out whether a tmpfs can be mounted at all; each case below fills one of
    // its own.
    SmallDisk disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no se puede montar un tmpfs";
    const QByteArray payload(100 * 1024, 'k');
    struct Case {
        qint64 free;
        bool fits;
    };
    // Below, at and above the size of the file (tmpfs counts whole pages).
    const QList<Case> cases{{0, false}, {4096, false}, {96 * 1024, false}, {100 * 1024, true}, {160 * 1024, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        SmallDisk level(256 * 1024);
        level.leaveFree(c.free);
        const QString path = level.filePath("datos.bin");
        // Through the QIODevice interface as a writer of another library writes.
        try {
            CheckedFile f(path);
            f.create();
            // Makes 103 writes, the last of 400 bytes because mid() stops at the end. Their
            // results are not looked at, so a full disk has to surface as a WriteFailure from one
            // of these calls or from commit().
            for (qsizetype at = 0; at < payload.size(); at += 1000) f.write(payload.mid(at, 1000));
            f.commit();
            EXPECT_TRUE(c.fits);
            EXPECT_EQ(readFile(path), payload);
            EXPECT_EQ(level.entries(), QStringList{"datos.bin"});
        } catch (const WriteFailure& e) {
            EXPECT_FALSE(c.fits) << e.description().toStdString();
            // The whole sentence is compared, so the message must name the path the caller gave
            // and not a temporary one.
            EXPECT_EQ(e.description(), QStringLiteral("No se pudo escribir el archivo %1: el disco está lleno.").arg(path));
            EXPECT_EQ(level.entries(), QStringList());
        }
    }
}

TEST(CheckedFile, AReadOnlyFolderIsToldAsSuch)
{
    SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no se puede montar un tmpfs";
    ASSERT_TRUE(disk.setReadOnly(true));
    try {
        writeWholeFile(disk.filePath("x.dat"), "x");
        ADD_FAILURE() << "escrito";
    } catch (const WriteFailure& e) {
        // The system's own error number must survive into the exception, not just the translated
        // text.
        EXPECT_EQ(e.systemError(), EROFS);
        EXPECT_TRUE(e.description().contains("solo lectura")) << e.description().toStdString();
    }
    EXPECT_EQ(disk.entries(), QStringList());
}

} // namespace

// A copy reads only a regular file: a link is not followed, and a pipe or a
// device (whose read may wait forever or never end) is refused by name
// before anything is written.
TEST(CopyWholeFile, CopiesARegularFileAndRefusesLinksPipesAndDevices)
{
    QTemporaryDir dir;
    const QString original = dir.filePath("origen.txt");
    writeWholeFile(original, "contenido");
    copyWholeFile(original, dir.filePath("copia.txt"));
    EXPECT_EQ(readFile(dir.filePath("copia.txt")), "contenido");
    EXPECT_EQ(modeOf(dir.filePath("copia.txt")), 0600u);

    const QString link = dir.filePath("enlace.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(original).constData(), QFile::encodeName(link).constData()), 0);
    const QString fifo = dir.filePath("tuberia");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that stays open: a read of the pipe would wait for it forever.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // These bytes stay in the pipe, so a copy that did read it would get three bytes and then wait
    // for more.
    ASSERT_EQ(::write(writer, "abc", 3), 3);

    struct Case {
        QString source;
        QString said;
    };
    const Case cases[] = {
        {link, "El archivo " + link + " es un enlace simbólico, que no se sigue."},
        {fifo, "El archivo " + fifo + " es una tubería (FIFO), no un archivo común."},
        {"/dev/null", "El archivo /dev/null es un dispositivo, no un archivo común."},
        {dir.filePath("falta.txt"), "El archivo " + dir.filePath("falta.txt") + " no existe."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const QString target = dir.filePath("destino");
        // Runs on another thread so that a copy stuck on its source can be noticed and ended. The
        // lambda holds c and target by reference, so it must finish before this round of the loop
        // does; every path below waits for it.
        auto copy = std::async(std::launch::async, [&] {
            try {
                copyWholeFile(c.source, target);
            } catch (const Error& e) {
                return e.description();
            }
            // Matches none of the expected texts, so a copy that wrongly succeeds fails the
            // comparison.
            return QStringLiteral("(copiado)");
        });
        if (copy.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the copy waited on its source";
            ::close(writer);  // the end of the pipe lets the copy finish
            // Destroying a future from std::async waits for its task anyway, so without the close
            // above even the return would hang.
            copy.wait();
            return;
        }
        EXPECT_EQ(copy.get().toStdString(), c.said.toStdString());
        // The same target name serves every case, so a file left by one refusal would be caught
        // here before the next case runs.
        EXPECT_TRUE(nothingAt(target));
    }
    ::close(writer);
    // The link case pointed at this file, which must come through unchanged.
    EXPECT_EQ(readFile(original), "contenido");
}
