// Every verb that changes a declaration, killed at a random instant: the
// installation must then open as the program opens it, pass the engine's
// integrity check and hold every table exactly as before the verb or exactly
// as after it. KIVAR_KILLS sets the kills per verb (3 by default: run by hand
// with 100), KIVAR_KILL_SEED the random seed (printed).

#include "declarations/declaration_fixture.h"
#include "support/kill_harness.h"
#include "support/large_declaration.h"
#include "support/run_program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

// keyArgs() writes the sequence 0 and the quincena 2 as literals, so a change to either here must
// be made there too.
const DeclarationKey kKey{kCuit, 2001, 5, 0, 2, kQuincenal, true};
constexpr int kDetailRows = 20000;
constexpr int kPayments = 200;

// An installation with one declaration holding many detail rows and payments.
struct Generated : DeclarationFixture {
    // Builds the state that the runs start from. The verbs work on copies of it and never on this
    // installation, so `before` holds for the whole test.
    Generated()
    {
        createHostWithAgent(inst.dir(), kCuit);
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kQuincenal}, {"retencion", true}});
        addDeclaration(kKey);
        BulkInserter ins(ctx.appDb, "retenciones",
                         {"cuit", "año", "periodo", "secuencia", "quincena", "nroReg", "retencion", "nroRet", "cuitAgRet",
                          "fechaRet", "sucursal", "emision", "importe"});
        for (int i = 1; i <= kDetailRows; ++i) {
            // The key fills columns 0 to 6 of the list above; the setters below go by position
            // from 7 (nroRet) to 12 (importe), so reordering the list means renumbering them.
            ins.setKey(kKey);
            ins.setInt(7, i);
            ins.setText(8, QString::number(20000000000LL + i));
            // Gives days 16 to 30, valid in May and within the second half of the month that the
            // key names: i = 14 gives 30, i = 15 gives 16 again.
            ins.setDate(9, QDate(2001, 5, 16 + i % 15));
            ins.setInt(10, i % 37);
            ins.setInt(11, i);
            // Raw amounts run from 1 to 1000000 and are never zero: i = 1 gives 7920, i = 127
            // gives 1005713 % 1000000 + 1 = 5714.
            ins.setMoney(12, Money::fromRaw(1 + (qint64(i) * 7919) % 1000000));
            ins.insert();
        }
        ins.commit();
        for (int n = 1; n <= kPayments; ++n) addPayment(kKey, n, Money::fromRaw(100 * n));
        // Both sessions are closed before the test copies the installation's files.
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }
    // The parent of the installation folder. Copies are made from this level, which is why their
    // installation is found under "/kivar".
    QString root() const { return QFileInfo(inst.dir()).absolutePath(); }
};

QStringList keyArgs(const char* verb)
{
    return {verb, kCuit, "--reg", QString::number(kKey.nroReg), "--kind", "ret", "--year", QString::number(kKey.año),
            "--month", QString::number(kKey.periodo), "--seq", "0", "--quincena", "2"};
}

struct Operation {
    const char* name;
    QStringList args;
};

TEST(KillHarness, EveryVerbLeavesTheDeclarationBeforeOrAfter)
{
    auto [kills, random] = killPlan();
    Generated base;
    QString problem;
    const QString before = reopenedState(base.inst.dir(), problem);
    ASSERT_FALSE(before.isEmpty()) << problem.toStdString();

    // A copy of another state of both databases, for the return.
    QTemporaryDir other, copies;
    copyInstallation(base.root(), other.path());
    const QProcessEnvironment otherEnv = installationEnvironment(other.path() + "/kivar");
    // The deletion changes kivar.db and the row inserted below changes Sistema.db, so the backup
    // differs from the base in both. A restore that returned just one of them would match neither
    // `before` nor `after`.
    ASSERT_EQ(runProgram("kivar-batch", keyArgs("ddjj-delete"), otherEnv).exitCode, 0);
    {
        // The block ends this session before the backup verb reads the same database.
        DataSession sys;
        ASSERT_EQ(sys.Open(other.path() + "/kivar/Sistema.db", kPassword, false, false), 0);
        sys.Insert("MsgConfig", {{"NombreAplicativo", "kivar"}, {"Mensaje", "copia"}, {"Activo", false}});
    }
    const QString backup = copies.path() + "/copia";
    ASSERT_EQ(runProgram("kivar-batch", {"backup", backup}, otherEnv).exitCode, 0);

    const QList<Operation> operations{
        {"restauración de una copia", {"restore", backup}},
        {"copia con detalle", keyArgs("ddjj-copy") + QStringList{"--to", "12"}},
        {"eliminación de la declaración", keyArgs("ddjj-delete")},
        {"eliminación de una rama", keyArgs("ddjj-delete-branch") + QStringList{"--node", "ret"}},
        {"renumeración de pagos a cuenta", keyArgs("pcuenta-change") + QStringList{"--nroPCuenta", "1", "--importe", "5,00"}},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        // One whole run: the state after, and how long the verb takes.
        QTemporaryDir whole;
        copyInstallation(base.root(), whole.path());
        QElapsedTimer clock;
        clock.start();
        // Runs to the end on its own copy; the elapsed time, process start included, is what
        // killAtRandom is given for choosing its instant.
        const ProgramRun done = runProgram("kivar-batch", op.args, installationEnvironment(whole.path() + "/kivar"));
        const qint64 micros = clock.nsecsElapsed() / 1000;
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
        const QString after = reopenedState(whole.path() + "/kivar", problem);
        ASSERT_FALSE(after.isEmpty()) << problem.toStdString();
        // If the verb changed nothing, the two outcomes could not be told apart and each kill
        // would count as `before`.
        ASSERT_NE(after, before);

        KillTally o;
        for (int k = 0; k < kills; ++k) {
            QTemporaryDir run;
            // A fresh copy for each kill, so damage from one cannot carry over into the next.
            copyInstallation(base.root(), run.path());
            const QString home = run.path() + "/kivar";
            const qint64 wait = killAtRandom(op.args, installationEnvironment(home), micros, random);
            ASSERT_GE(wait, 0);
            ++o.kills;
            // Compared after reopening, so whatever the opening finishes or undoes is part of the
            // result. An empty state means the reopening failed, and then `problem` is printed in
            // its place.
            const QString state = reopenedState(home, problem);
            if (state == before) ++o.before;
            else if (state == after) ++o.after;
            else {
                ++o.broken;
                ADD_FAILURE() << "muerte a los " << wait << " µs: " << (state.isEmpty() ? problem : state).toStdString();
            }
        }
        printTally(op.name, o, micros / 1000);
    }
}

} // namespace
