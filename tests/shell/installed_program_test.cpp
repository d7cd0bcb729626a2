// `cmake --install` lays out an installation that works without the source
// tree: kivar-batch creates an installation from it and kivar starts on it.

#include "support/run_program.h"
#include "support/running_program.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivar::test;


TEST(InstalledProgram, RunsFromTheInstallationAlone)
{
    QTemporaryDir prefix, work;
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    const ProgramRun install = runFile("cmake", {"--install", KIVAR_BINARY_DIR, "--prefix", prefix.path()}, plain, 240000);
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    const QString bin = QDir(prefix.path()).filePath("bin");
    for (const char* file : {"bin/kivar", "bin/kivar-batch", "lib/kivar/brenx", "lib/kivar/libkivarverif.so",
                             "etc/kivar/kivar.conf"})
        EXPECT_TRUE(QFileInfo::exists(QDir(prefix.path()).filePath(file))) << file;
    for (const char* dir : {"data", "help", "reports"})
        EXPECT_TRUE(QFileInfo(QDir(prefix.path()).filePath(QStringLiteral("share/kivar/") + dir)).isDir()) << dir;

    // No path of the source or build tree is written into the programs.
    for (const char* program : {"kivar", "kivar-batch"}) {
        QFile f(QDir(bin).filePath(program));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(QByteArray(KIVAR_SOURCE_DIR "/data"))) << program;
        EXPECT_FALSE(bytes.contains(QByteArray(KIVAR_BINARY_DIR "/data"))) << program;
    }

    QProcessEnvironment env = plain;
    // Nothing but the installation says where its files are, nor the password.
    for (const char* name : {"KIVAR_HOME", "KIVAR_SYSDIR", "KIVAR_DATA_DIR", "KIVAR_DB_PASSWORD"}) env.remove(name);
    const QString home = QDir(work.path()).filePath("kivar");
    const ProgramRun init = runFile(QDir(bin).filePath("kivar-batch"), {"init", home, "--demo"}, env);
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();

    env.insert("KIVAR_HOME", home);
    env.insert("KIVAR_NOTIFIER", "stderr");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Started, it holds the installation and waits for its user.
    RunningProgram kivar(QDir(bin).filePath("kivar"), {"30500010912"}, env);
    const bool started = kivar.waitUntilHolding(QDir(home).filePath("kivar.db.lock"));
    const int endedWith = kivar.exitCode();
    const QString err = kivar.stop();
    EXPECT_TRUE(started) << "ended with " << endedWith << ": " << err.toStdString();
}
