#pragma once
// What the benchmarks share: each stage runs in a process of its own, so that
// its peak memory (getrusage) is its own, and reports one line per step.

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivar::bench {

inline double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

inline double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Processor time of the process so far: on a busy machine the wall time says
// more about the neighbours than about the program.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline void report(const char* stage, double secs, const QString& note = {})
{
    std::printf("%-40s %8.3f s %8.1f MB peak  %s\n", stage, secs, peakMb(), qPrintable(note));
    std::fflush(stdout);
}

// With KIVAR_BENCH_TRACE set, every statement of `db` that runs longer than
// that many milliseconds is printed with its time: where a step spends it.
inline void traceSlowStatements(sqlite3* db)
{
    static const long threshold = std::getenv("KIVAR_BENCH_TRACE") ? std::atol(std::getenv("KIVAR_BENCH_TRACE")) : -1;
    if (threshold < 0) return;
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, [](unsigned, void*, void* stmt, void* ns) {
        const double ms = double(*static_cast<sqlite3_int64*>(ns)) / 1e6;
        if (ms >= double(threshold)) {
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
            std::printf("    %8.1f ms  %s\n", ms, sql ? sql : "?");
            sqlite3_free(sql);
        }
        return 0;
    }, nullptr);
}

inline void runStage(const std::function<void()>& stage)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        stage();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("stage failed\n");
}

} // namespace kivar::bench
