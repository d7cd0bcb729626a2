// Every verb that changes the installation or delivers a file, with the
// power cut at a random instant (the power cut library keeps only what the
// program synced): the installation rebuilt from that must open as the
// program opens it, pass the engine's integrity check, hold every table
// exactly as before the verb or exactly as after it, and pass `verify`; what
// the verb had said was done must be there whole. KIVAR_CUTS sets the cuts
// per verb (2 by default: run by hand with 100), KIVAR_KILL_SEED the seed.

#include "store/data_session.h"
#include "store/filing_installation.h"
#include "support/kill_harness.h"
#include "support/power_cut.h"

#include "import/import_layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

struct Verb {
    const char* name;
    std::function<QStringList(const Filing&, const QString& root)> args;
};

// The files below `folder` (names and bytes), for comparing deliveries.
QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) out.insert(QDir(folder).relativeFilePath(f.fileName()), f.readAll());
    }
    return out;
}

// The positions of the imported retention fields, each moved one column on.
QString movedLayout(const QString& system)
{
    DataSession sys;
    if (sys.Open(system, kPassword, false, true) != 0) return {};
    QStringList pos;
    for (const CampoImportacion& c : camposImportados(leoCampos(sys, 1)))
        pos << QStringLiteral("%1-%2").arg(c.desde + 1).arg(c.hasta + 1);
    return pos.join(',');
}

const QList<Verb>& verbs()
{
    static const QList<Verb> list{
        {"init", [](const Filing&, const QString& root) { return QStringList{"init", root + "/x/a/b/inst"}; }},
        {"import", [](const Filing& f, const QString&) { return f.keyArgs("import") + QStringList{"--file", f.importFile}; }},
        {"ret-add",
         [](const Filing& f, const QString&) {
             return f.keyArgs("ret-add") + QStringList{"--cuitAgRet", kOtroCuit, "--fechaRet", "12/05/2001", "--sucursal", "7",
                                                        "--emision", "424242", "--importe", "12,34"};
         }},
        {"liq-store",
         [](const Filing& f, const QString&) {
             return f.keyArgs("liq-store") + QStringList{"--deposito", QDate::currentDate().addDays(10).toString("dd/MM/yyyy"),
                                                          "--vencimiento", "15/06/2001"};
         }},
        {"submission",
         [](const Filing& f, const QString& root) { return f.keyArgs("submission") + QStringList{"--form", "5011", "--out", root + "/out"}; }},
        {"backup", [](const Filing&, const QString& root) { return QStringList{"backup", root + "/n1/n2/bk"}; }},
        {"restore", [](const Filing&, const QString& root) { return QStringList{"restore", root + "/copia"}; }},
        {"ddjj-copy", [](const Filing& f, const QString&) { return f.keyArgs("ddjj-copy") + QStringList{"--to", "12"}; }},
        {"import-layout",
         [](const Filing&, const QString& root) {
             return QStringList{"import-layout", kCuit, "--kind", "ret", "--pos", movedLayout(root + "/kivar/Sistema.db")};
         }},
    };
    return list;
}

class PowerCut : public ::testing::TestWithParam<int> {};

TEST_P(PowerCut, TheVerbLeavesBeforeOrAfterAndWhatItSaidIsWhole)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    const Verb& verb = verbs().at(GetParam());
    SCOPED_TRACE(verb.name);
    const int cuts = qEnvironmentVariableIsSet("KIVAR_CUTS") ? qEnvironmentVariableIntValue("KIVAR_CUTS") : 2;
    auto [unused, random] = killPlan();
    (void)unused;

    // The installation the verb starts from, with an output folder and a
    // backup of another state to return.
    Filing base(300);
    QTemporaryDir start;
    const QString tmpl = start.path() + "/r";
    copyInstallation(base.root(), tmpl);
    QDir().mkpath(tmpl + "/out");
    {
        QTemporaryDir other;
        copyInstallation(base.root(), other.path());
        const QProcessEnvironment env = installationEnvironment(other.path() + "/kivar", kPassword);
        ASSERT_EQ(runProgram("kivar-batch", base.keyArgs("ddjj-delete"), env).exitCode, 0);
        ASSERT_EQ(runProgram("kivar-batch", {"backup", tmpl + "/copia"}, env).exitCode, 0);
    }
    QString problem;
    QString before;
    {
        QTemporaryDir probe;
        copyTree(tmpl, probe.path() + "/r");
        before = reopenedState(probe.path() + "/r/kivar", problem);
    }
    ASSERT_FALSE(before.isEmpty()) << problem.toStdString();

    // One whole run: the state after, what it says and delivers.
    QTemporaryDir wholeDir, wholeShadow;
    const QString whole = wholeDir.path() + "/r";
    copyTree(tmpl, whole);
    const CutRun done = runWithPowerCut(verb.args(base, whole), installationEnvironment(whole + "/kivar", kPassword), whole,
                                        wholeShadow.path(), 0);
    ASSERT_EQ(done.run.exitCode, 0) << done.run.err.toStdString() << done.run.out.toStdString();
    ASSERT_GT(done.operations, 0);
    const QString saidDone = done.run.out.trimmed().split(QLatin1Char('\n')).last();
    // What was synced in a whole run is the whole result.
    rebuildSynced(whole, wholeShadow.path());
    const QString after = reopenedState(whole + "/kivar", problem);
    ASSERT_FALSE(after.isEmpty()) << problem.toStdString();
    const QMap<QString, QByteArray> delivered = filesIn(whole + "/out");

    int keptBefore = 0, keptAfter = 0, broken = 0, told = 0;
    std::uniform_int_distribution<long> instant(1, done.operations);
    for (int k = 0; k < cuts; ++k) {
        QTemporaryDir runDir, shadow;
        const QString root = runDir.path() + "/r";
        copyTree(tmpl, root);
        const long at = instant(random);
        const CutRun r = runWithPowerCut(verb.args(base, root), installationEnvironment(root + "/kivar", kPassword), root,
                                         shadow.path(), at);
        rebuildSynced(root, shadow.path());
        const QString cutAt = QStringLiteral("corte en la operación %1 de %2").arg(at).arg(done.operations);
        const bool reported = !saidDone.isEmpty() && r.run.out.contains(saidDone);
        told += reported;
        const QString home = verb.name == QStringLiteral("init") ? root + "/x/a/b/inst" : root + "/kivar";
        const QString state = reopenedState(root + "/kivar", problem);
        if (state == before) ++keptBefore;
        else if (state == after) ++keptAfter;
        else {
            ++broken;
            ADD_FAILURE() << cutAt.toStdString() << ": " << (state.isEmpty() ? problem : state).toStdString();
            continue;
        }
        if (reported) {
            EXPECT_EQ(state, after) << cutAt.toStdString() << ": dicho hecho y perdido";
        }
        EXPECT_EQ(runProgram("kivar-batch", {"verify", kCuit}, installationEnvironment(root + "/kivar", kPassword)).exitCode, 0)
            << cutAt.toStdString();
        if (reported && verb.name == QStringLiteral("submission")) {
            EXPECT_EQ(filesIn(root + "/out"), delivered) << cutAt.toStdString();
        }
        if (reported && verb.name == QStringLiteral("backup")) {
            for (const char* db : {"kivar.db", "Sistema.db"})
                EXPECT_EQ(tableFingerprint(root + "/n1/n2/bk/" + db), tableFingerprint(whole + "/n1/n2/bk/" + db))
                    << cutAt.toStdString() << " " << db;
        }
        if (verb.name == QStringLiteral("init")) {
            if (reported) EXPECT_FALSE(reopenedState(home, problem).isEmpty()) << cutAt.toStdString() << ": " << problem.toStdString();
            // What an interrupted run left, the next one clears.
            else
                EXPECT_EQ(runProgram("kivar-batch", verb.args(base, root), installationEnvironment({}, kPassword)).exitCode, 0)
                    << cutAt.toStdString();
        }
    }
    std::printf("%-14s cortes %4d  antes %d  después %d  rotos %d  dichos hechos %d  operaciones %ld\n", verb.name, cuts,
                keptBefore, keptAfter, broken, told, done.operations);
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(EveryVerb, PowerCut, ::testing::Range(0, 9), [](const auto& info) {
    return QString::fromLatin1(verbs().at(info.param).name).remove('-').toStdString();
});

} // namespace
