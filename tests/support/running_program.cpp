/*
 * Keeps a child process running while a test observes it. The constructor starts it,
 * waitUntilHolding polls the kernel's lock table until the child owns the expected lock, and stop
 * ends it and hands over its standard error. The destructor calls stop as well, so no child
 * outlives its object.
 */
#include "support/running_program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

namespace kivar::test {

namespace {

// Whether /proc/locks lists a granted flock of process `pid` on the file
// with inode `inode`.
bool holdsFlock(qint64 pid, ino_t inode)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    // "1: FLOCK  ADVISORY  WRITE 6765 fe:00:10952789 0 EOF"; a waiter's line has "->" after the number.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // In the sample line f[1] is "FLOCK", f[4] the pid 6765 and f[5] splits into device
        // numbers and inode 10952789. A waiter has "->" in f[1], so it is skipped.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f[1] != "FLOCK" || f[4].toLongLong() != pid) continue;
        const QList<QByteArray> device = f[5].split(':');
        if (device.size() == 3 && device[2].toULongLong() == inode) return true;
    }
    return false;
}

} // namespace

RunningProgram::RunningProgram(const QString& path, const QStringList& args, const QProcessEnvironment& env,
                               const std::function<void()>& inChild)
{
    static int argc = 1;
    static char name[] = "kivar_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    process_.setProcessEnvironment(env);
    if (inChild) process_.setChildProcessModifier(inChild);
    process_.start(path, args);
    // A failed start is not reported here; running() is then false and waitUntilHolding returns
    // false at once.
    process_.waitForStarted();
}

RunningProgram::~RunningProgram() { stop(); }

bool RunningProgram::waitUntilHolding(const QString& file, int settleMs, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (!running()) return false;
        struct stat st {};
        // The file is looked up anew each round, since the program may not have created it yet.
        if (::stat(QFile::encodeName(file).constData(), &st) == 0 && holdsFlock(process_.processId(), st.st_ino))
            break;
        if (clock.elapsed() > timeoutMs) return false;
        // Serves as the pause between polls, but returns early when the program ends.
        process_.waitForFinished(50);
    }
    // Every failed start ends the program at once: still running, it has started.
    return !process_.waitForFinished(settleMs) && running();
}

int RunningProgram::exitCode() const
{
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
}

QString RunningProgram::stop()
{
    if (running()) {
        process_.terminate();
        // A program that ignores SIGTERM for 30 seconds is killed, so a test cannot hang here.
        if (!process_.waitForFinished(30000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // Reading drains the buffer: a second call returns only what was not yet read.
    return QString::fromUtf8(process_.readAllStandardError());
}

} // namespace kivar::test
