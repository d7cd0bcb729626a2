#pragma once
// A program started as a user starts it and left running, for what can only
// be seen while it runs; it is ended (SIGTERM) when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace kivar::test {

class RunningProgram {
public:
    // Starts `path`; `inChild` runs in the new process before the program does.
    RunningProgram(const QString& path, const QStringList& args, const QProcessEnvironment& env,
                   const std::function<void()>& inChild = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Waits until the program holds a whole-file lock (flock) on `file` and
    // then keeps running for `settleMs`; false when it ended before, or did
    // not take the lock within `timeoutMs`.
    bool waitUntilHolding(const QString& file, int settleMs = 2000, int timeoutMs = 30000);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // How it ended by itself (-2: by a signal), once it has.
    int exitCode() const;

    // Ends it with SIGTERM and waits for it; what it wrote on standard error.
    QString stop();

private:
    QProcess process_;
};

} // namespace kivar::test
