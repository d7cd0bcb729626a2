/*
 * Runs the batch program in a child process, kills it after a random delay and then examines the
 * installation it left behind. A caller copies an installation, draws its delays from the plan's
 * generator, kills the run and reopens the folder, which finishes an interrupted return and checks
 * both databases. The result is a text fingerprint that can be compared with those of the states
 * before and after the operation. Problems found on reopening are reported through a string, not
 * by an exception.
 */
#include "support/kill_harness.h"

#include "presentation/filed_copy.h"


#include "store/data_session.h"
#include "store/db_error.h"
#include "store/installation_backup.h"
#include "store/recordset.h"
#include "support/temp_installation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sqlite3.h>

namespace kivar::test {

// Gives one line per table with its name, row count and a sum of row hashes. The sum does not
// depend on the order in which rows are read, and an empty table gives 0 and sixteen zeros.
QString tableFingerprint(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too;
        // closing a null one does nothing.
        sqlite3_close(db);
        return QStringLiteral("(no abre)");
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    QString out;
    for (const QString& t : tables) {
        // When and where (the run's own folder) a generation was filed differ
        // from run to run: every other column counts.
        const QByteArray sql = t == QLatin1String("presentaciones")
                                   ? "SELECT cuit, año, periodo, secuencia, quincena, nroReg, retencion, formulario, "
                                     "archivo, sha256, verificador, cantReg, registros, numeros, huella, entregada "
                                     "FROM presentaciones"
                                   : "SELECT * FROM \"" + t.toUtf8() + "\"";
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        quint64 rows = 0, sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QCryptographicHash h(QCryptographicHash::Sha1);
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The type goes in first, so the number 1, the text '1' and NULL hash differently.
                // It must be read before sqlite3_column_blob, which may convert the value and
                // leave the type undefined.
                h.addData(QByteArray::number(sqlite3_column_type(st, i)));
                const void* blob = sqlite3_column_blob(st, i);
                if (blob) h.addData(QByteArrayView(static_cast<const char*>(blob), sqlite3_column_bytes(st, i)));
                // Marks where a column ends, so that 'ab','c' and 'a','bc' do not run together.
                h.addData("|");
            }
            const QByteArray d = h.result();
            quint64 part = 0;
            // Takes the first 8 of the 20 hash bytes as a number. The unsigned sum may wrap, which
            // is well defined, and two equal rows add up where an exclusive or would cancel them.
            std::memcpy(&part, d.constData(), sizeof part);
            sum += part;
            ++rows;
        }
        sqlite3_finalize(st);
        out += QStringLiteral("%1 %2 %3\n").arg(t).arg(rows).arg(sum, 16, 16, QLatin1Char('0'));
    }
    sqlite3_close(db);
    return out;
}

void copyInstallation(const QString& fromRoot, const QString& toRoot)
{
    QDir().mkpath(toRoot + "/kivar");
    // QFile::copy does not overwrite, so the target must not hold these files yet; the exception
    // carries the name of the one that failed.
    for (const char* f : {"wexa.db", "kivar/kivar.db", "kivar/Sistema.db"})
        if (!QFile::copy(fromRoot + "/" + f, toRoot + "/" + f)) throw std::runtime_error(f);
}

// SQLite answers with the single row "ok" for a sound database and with a list of problems
// otherwise, of which only the first is returned.
QString integrityVerdict(DataSession& db)
{
    const Recordset r = db.OpenRecordset(QStringLiteral("PRAGMA integrity_check"));
    return r.recordCount() ? r.value(0, QStringLiteral("integrity_check")).toString() : QStringLiteral("(sin respuesta)");
}

KillPlan killPlan()
{
    const int kills = qEnvironmentVariableIsSet("KIVAR_KILLS") ? qEnvironmentVariableIntValue("KIVAR_KILLS") : 3;
    // The seed is printed so that a failing run can be repeated with the same delays by setting
    // KIVAR_KILL_SEED; without it each run draws a new one.
    const quint32 seed = qEnvironmentVariableIsSet("KIVAR_KILL_SEED") ? quint32(qEnvironmentVariable("KIVAR_KILL_SEED").toULong())
                                                                      : std::random_device{}();
    std::printf("semilla %u, %d muertes por operación\n", seed, kills);
    return {kills, std::mt19937(seed)};
}

// On failure it fills problem and returns an empty string. On success problem is not touched, so
// the caller has to pass it in empty.
QString reopenedState(const QString& home, QString& problem, const std::function<void(DataSession&)>& cleanUp)
{
    // Has to come before any opening, since it may still change the files; the search that follows
    // then expects no temporary file of a return to be left.
    completeInterruptedRestore(home);
    if (const QStringList left = QDir(home).entryList({QStringLiteral(".*restaur*")}, QDir::Files | QDir::Hidden); !left.isEmpty()) {
        problem = QStringLiteral("quedaron %1").arg(left.join(QStringLiteral(", ")));
        return {};
    }
    for (const auto& [name, kind, exclusive] : {std::tuple{"kivar.db", DatabaseKind::App, true},
                                                std::tuple{"Sistema.db", DatabaseKind::System, false}}) {
        // Lives for one pass of the loop, so each database is closed again before the fingerprints
        // open the files on their own connections.
        DataSession db;
        // A child the killed process was starting (the encoder) shares its
        // instance lock until its own program replaces it: a moment.
        int rc = db.Open(QDir(home).filePath(name), kPassword, exclusive, false, kind);
        // Only "in use" is retried, up to 40 times with 50 ms between, about two seconds in all;
        // any other error is reported at once.
        for (int i = 0; rc == DbErrorNumber::InUse && i < 40; ++i) {
            QThread::msleep(50);
            rc = db.Open(QDir(home).filePath(name), kPassword, exclusive, false, kind);
        }
        if (rc != 0) {
            problem = QStringLiteral("%1 no abre (error %2)").arg(name).arg(rc);
            return {};
        }
        if (const QString verdict = integrityVerdict(db); verdict != QLatin1String("ok")) {
            problem = QStringLiteral("%1: %2").arg(name, verdict);
            return {};
        }
        // As the program opens it: a delivery stopped halfway is settled.
        if (kind == DatabaseKind::App) completoPresentacionesPendientes(db);
        // Runs after pending deliveries are settled and before the fingerprint, so whatever it
        // changes counts in the result.
        if (kind == DatabaseKind::App && cleanUp) cleanUp(db);
    }
    return tableFingerprint(QDir(home).filePath("kivar.db")) + tableFingerprint(QDir(home).filePath("Sistema.db"));
}

qint64 killAtRandom(const QStringList& args, const QProcessEnvironment& env, qint64 micros, std::mt19937& random)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(QStringLiteral(KIVAR_BINARY_DIR "/kivar-batch"));
    p.setArguments(args);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // Drawn before the start, so a process that fails to start uses up a number too and the later
    // delays for a seed stay the same.
    const qint64 wait = std::uniform_int_distribution<qint64>(0, micros)(random);
    p.start();
    if (!p.waitForStarted()) return -1;
    QThread::usleep(quint64(wait));
    p.kill();
    // Waits without a limit, so the child is gone before the caller opens its files. A child that
    // finished before the kill is simply a completed run.
    p.waitForFinished(-1);
    return wait;
}

void printTally(const char* operation, const KillTally& t, qint64 millis)
{
    std::printf("%-34s muertes %4d  coherentes %4d  (antes %d, después %d)  duración %lld ms\n", operation, t.kills,
                t.consistent(), t.before, t.after, static_cast<long long>(millis));
    // Shows the line at once even when the output is a pipe, where it would otherwise stay in the
    // buffer.
    std::fflush(stdout);
}

} // namespace kivar::test
