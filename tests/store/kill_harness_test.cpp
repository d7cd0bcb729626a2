// Every verb that changes a declaration, killed at a random instant: the
// installation must then open as the program opens it, pass the engine's
// integrity check and hold every table exactly as before the verb or exactly
// as after it. KIVAR_KILLS sets the kills per verb (3 by default: run by hand
// with 100), KIVAR_KILL_SEED the random seed (printed).

#include "declarations/declaration_fixture.h"
#include "support/large_declaration.h"
#include "support/run_program.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <random>
#include <sqlite3.h>

using namespace kivar;
using namespace kivar::test;

namespace {

const DeclarationKey kKey{kCuit, 2001, 5, 0, 2, kQuincenal, true};
constexpr int kDetailRows = 20000;
constexpr int kPayments = 200;

// Every table of a database: its row count and a digest of its rows that
// does not depend on their order.
QString fingerprint(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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
        const QByteArray sql = "SELECT * FROM \"" + t.toUtf8() + "\"";
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        quint64 rows = 0, sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QCryptographicHash h(QCryptographicHash::Sha1);
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                h.addData(QByteArray::number(sqlite3_column_type(st, i)));
                h.addData(QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
                h.addData("|");
            }
            const QByteArray d = h.result();
            sum += *reinterpret_cast<const quint64*>(d.constData());
            ++rows;
        }
        sqlite3_finalize(st);
        out += QStringLiteral("%1 %2 %3\n").arg(t).arg(rows).arg(sum, 16, 16, QLatin1Char('0'));
    }
    sqlite3_close(db);
    return out;
}

QString integrity(DataSession& db)
{
    const Recordset r = db.OpenRecordset(QStringLiteral("PRAGMA integrity_check"));
    return r.recordCount() ? r.value(0, QStringLiteral("integrity_check")).toString() : QStringLiteral("(sin respuesta)");
}

// An installation with one declaration holding many detail rows and payments.
struct Generated : DeclarationFixture {
    Generated()
    {
        createHostWithAgent(inst.dir(), kCuit);
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kQuincenal}, {"retencion", true}});
        addDeclaration(kKey);
        BulkInserter ins(ctx.appDb, "retenciones",
                         {"cuit", "año", "periodo", "secuencia", "quincena", "nroReg", "retencion", "nroRet", "cuitAgRet",
                          "fechaRet", "sucursal", "emision", "importe", "importando"});
        for (int i = 1; i <= kDetailRows; ++i) {
            setDeclarationKey(ins, kKey);
            ins.setInt(7, i);
            ins.setText(8, QString::number(20000000000LL + i));
            ins.setDate(9, QDate(2001, 5, 16 + i % 15));
            ins.setInt(10, i % 37);
            ins.setInt(11, i);
            ins.setMoney(12, Money::fromRaw(1 + (qint64(i) * 7919) % 1000000));
            ins.setFlag(13, false);
            ins.insert();
        }
        ins.commit();
        for (int n = 1; n <= kPayments; ++n) addPayment(kKey, n, Money::fromRaw(100 * n));
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }
    QString root() const { return QFileInfo(inst.dir()).absolutePath(); }
};

void copyInstallation(const QString& fromRoot, const QString& toRoot)
{
    QDir().mkpath(toRoot + "/kivar");
    for (const char* f : {"wexa.db", "kivar/kivar.db", "kivar/Sistema.db"})
        if (!QFile::copy(fromRoot + "/" + f, toRoot + "/" + f)) throw std::runtime_error(f);
}

QStringList keyArgs(const char* verb)
{
    return {verb, kCuit, "--reg", QString::number(kKey.nroReg), "--kind", "ret", "--year", QString::number(kKey.año),
            "--month", QString::number(kKey.periodo), "--seq", "0", "--quincena", "2"};
}

struct Operation {
    const char* name;
    QStringList args;
};

struct Outcome {
    int kills = 0, before = 0, after = 0, broken = 0;
};

// Reopens the installation as the program does and tells its state.
QString reopened(const QString& home, QString& problem)
{
    for (const auto& [name, kind, exclusive] : {std::tuple{"kivar.db", DatabaseKind::App, true},
                                                std::tuple{"Sistema.db", DatabaseKind::System, false}}) {
        DataSession db;
        if (db.Open(QDir(home).filePath(name), kPassword, exclusive, false, kind) != 0) {
            problem = db.OpenError();
            return {};
        }
        if (const QString verdict = integrity(db); verdict != QLatin1String("ok")) {
            problem = QStringLiteral("%1: %2").arg(name, verdict);
            return {};
        }
    }
    return fingerprint(QDir(home).filePath("kivar.db")) + fingerprint(QDir(home).filePath("Sistema.db"));
}

TEST(KillHarness, EveryVerbLeavesTheDeclarationBeforeOrAfter)
{
    const int kills = qEnvironmentVariableIsSet("KIVAR_KILLS") ? qEnvironmentVariableIntValue("KIVAR_KILLS") : 3;
    const quint32 seed = qEnvironmentVariableIsSet("KIVAR_KILL_SEED") ? quint32(qEnvironmentVariableIntValue("KIVAR_KILL_SEED"))
                                                                      : std::random_device{}();
    std::printf("semilla %u, %d muertes por operación\n", seed, kills);
    std::mt19937 random(seed);
    Generated base;
    QString problem;
    const QString before = reopened(base.inst.dir(), problem);
    ASSERT_FALSE(before.isEmpty()) << problem.toStdString();

    const QList<Operation> operations{
        {"copia con detalle", keyArgs("ddjj-copy") + QStringList{"--to", "12"}},
        {"eliminación de la declaración", keyArgs("ddjj-delete")},
        {"eliminación de una rama", keyArgs("ddjj-delete-branch") + QStringList{"--node", "ret"}},
        {"renumeración de pagos a cuenta", keyArgs("pcuenta-change") + QStringList{"--nroPCuenta", "1", "--importe", "5,00"}},
    };
    const QString program = QStringLiteral(KIVAR_BINARY_DIR "/kivar-batch");
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        // One whole run: the state after, and how long the verb takes.
        QTemporaryDir whole;
        copyInstallation(base.root(), whole.path());
        QElapsedTimer clock;
        clock.start();
        const ProgramRun done = runProgram("kivar-batch", op.args, installationEnvironment(whole.path() + "/kivar", kPassword));
        const qint64 micros = clock.nsecsElapsed() / 1000;
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
        const QString after = reopened(whole.path() + "/kivar", problem);
        ASSERT_FALSE(after.isEmpty()) << problem.toStdString();
        ASSERT_NE(after, before);

        Outcome o;
        std::uniform_int_distribution<qint64> instant(0, micros);
        for (int k = 0; k < kills; ++k) {
            QTemporaryDir run;
            copyInstallation(base.root(), run.path());
            const QString home = run.path() + "/kivar";
            QProcess p;
            p.setProcessEnvironment(installationEnvironment(home, kPassword));
            p.setProgram(program);
            p.setArguments(op.args);
            const qint64 wait = instant(random);
            p.start();
            ASSERT_TRUE(p.waitForStarted());
            QThread::usleep(wait);
            p.kill();
            p.waitForFinished(-1);
            ++o.kills;
            const QString state = reopened(home, problem);
            if (state == before) ++o.before;
            else if (state == after) ++o.after;
            else {
                ++o.broken;
                ADD_FAILURE() << "muerte a los " << wait << " µs: " << (state.isEmpty() ? problem : state).toStdString();
            }
        }
        std::printf("%-32s muertes %4d  coherentes %4d  (antes %d, después %d)  duración %lld ms\n", op.name, o.kills,
                    o.before + o.after, o.before, o.after, micros / 1000);
        std::fflush(stdout);
    }
}

} // namespace
