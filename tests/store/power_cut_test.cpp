// Every verb that changes the installation or delivers a file, with the
// power cut at a random instant (the power cut library keeps only what the
// program synced): the installation rebuilt from that must open as the
// program opens it, pass the engine's integrity check, hold every table
// exactly as before the verb or exactly as after it, and pass `verify`; what
// the verb had said was done must be there whole. KIVAR_CUTS sets the cuts
// per verb (2 by default: run by hand with 100) besides the one at the instant
// the verb says it is done, KIVAR_KILL_SEED the seed.

#include "store/data_session.h"
#include "store/filing_installation.h"
#include "support/kill_harness.h"
#include "support/power_cut.h"

#include "import/import_layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// A state without the password's salt, which each new installation draws at
// random; empty when the installation does not open.
std::string unsalted(const QString& state)
{
    QStringList lines = state.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("kivarMeta ")); });
    return state.isEmpty() ? std::string() : lines.join(QLatin1Char('\n')).toStdString();
}

// What a verb leaves: the installation's tables, the files delivered to
// out, the tables of a backup made in n1/n2/bk and of an installation made
// in x/a/b/inst.
struct Outcome {
    QString state;
    QMap<QString, QByteArray> delivered;
    QString backup;
    std::string made;

    // The parts that differ from `other`, named; empty when none does.
    std::string differenceFrom(const Outcome& other) const
    {
        std::string out;
        if (state != other.state) out += "la instalación ";
        if (delivered != other.delivered) out += "los archivos entregados ";
        if (backup != other.backup) out += "la copia de seguridad ";
        if (made != other.made) out += "la instalación creada ";
        return out;
    }
};

Outcome outcomeIn(const QString& root, QString& problem)
{
    Outcome o;
    o.state = reopenedState(root + "/kivar", problem);
    o.delivered = filesIn(root + "/out");
    const QString backup = root + "/n1/n2/bk/";
    if (QFileInfo::exists(backup))
        o.backup = tableFingerprint(backup + "kivar.db") + tableFingerprint(backup + "Sistema.db");
    QString unused;
    if (QFileInfo::exists(root + "/x/a/b/inst")) o.made = unsalted(reopenedState(root + "/x/a/b/inst", unused));
    return o;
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

    // One whole run: the state after, what it says and delivers. All of it
    // must have been synced by the time the verb ended.
    QTemporaryDir wholeDir, wholeShadow;
    const QString whole = wholeDir.path() + "/r";
    copyTree(tmpl, whole);
    const CutRun done = runWithPowerCut(verb.args(base, whole), installationEnvironment(whole + "/kivar", kPassword), whole,
                                        wholeShadow.path(), {});
    ASSERT_EQ(done.run.exitCode, 0) << done.run.err.toStdString() << done.run.out.toStdString();
    ASSERT_GT(done.operations, 0);
    QString saidDone = done.run.out.trimmed().split(QLatin1Char('\n')).last();
    // A name made from the clock (the folder of restore's safety copy)
    // differs from run to run: what is watched for stops before it.
    static const QRegularExpression clock(QStringLiteral("\\d{8}-\\d{6}"));
    if (const auto m = clock.match(saidDone); m.hasMatch()) saidDone.truncate(m.capturedStart());
    ASSERT_FALSE(saidDone.isEmpty());
    const Outcome onDisk = outcomeIn(whole, problem);
    rebuildSynced(whole, wholeShadow.path());
    const Outcome after = outcomeIn(whole, problem);
    ASSERT_FALSE(after.state.isEmpty()) << problem.toStdString();
    EXPECT_EQ(after.differenceFrom(onDisk), "") << "terminado y no sincronizado";
    const bool isInit = verb.name == QStringLiteral("init");
    ASSERT_FALSE(isInit && after.made.empty());

    int keptBefore = 0, keptAfter = 0, broken = 0, told = 0;
    // Cuts the power as `plan` says and checks what it left.
    auto cutAndLook = [&](CutPlan plan) {
        QTemporaryDir runDir, shadow;
        const QString root = runDir.path() + "/r";
        copyTree(tmpl, root);
        // What it says names the files of its own run.
        plan.said = QString(saidDone).replace(whole, root);
        const CutRun r = runWithPowerCut(verb.args(base, root), installationEnvironment(root + "/kivar", kPassword), root,
                                         shadow.path(), plan);
        rebuildSynced(root, shadow.path());
        const QString cutAt = plan.afterSaid ? QStringLiteral("corte al decir «%1»").arg(saidDone)
                                             : QStringLiteral("corte en la operación %1 de %2").arg(plan.cutAt).arg(done.operations);
        const bool reported = r.run.out.contains(plan.said);
        told += reported;
        const Outcome left = outcomeIn(root, problem);
        if (left.state == before) ++keptBefore;
        else if (left.state == after.state) ++keptAfter;
        else {
            ++broken;
            ADD_FAILURE() << cutAt.toStdString() << ": " << (left.state.isEmpty() ? problem : left.state).toStdString();
            return r;
        }
        if (reported) {
            EXPECT_EQ(left.differenceFrom(after), "") << cutAt.toStdString() << ": dicho hecho y perdido";
        }
        EXPECT_EQ(runProgram("kivar-batch", {"verify", kCuit}, installationEnvironment(root + "/kivar", kPassword)).exitCode, 0)
            << cutAt.toStdString();
        // What an interrupted init left, the next one clears; a cut once
        // all was synced left the whole installation, which stays.
        if (isInit && !reported && left.made != after.made) {
            const ProgramRun again = runProgram("kivar-batch", verb.args(base, root), installationEnvironment({}, kPassword));
            EXPECT_EQ(again.exitCode, 0) << cutAt.toStdString() << ": " << again.err.toStdString();
        }
        return r;
    };

    // The instant the verb said it was done, then random instants; where
    // operations follow what it said (most verbs say it as they end), one
    // cut in four falls among them.
    CutPlan atSaid;
    atSaid.afterSaid = true;
    const CutRun said = cutAndLook(atSaid);
    EXPECT_TRUE(said.cut && said.saidAt > 0) << "no se cortó al decir «" << saidDone.toStdString() << "»";
    std::uniform_int_distribution<long> instant(1, done.operations);
    const bool opsAfterSaid = said.saidAt > 0 && said.saidAt < done.operations;
    std::uniform_int_distribution<long> afterSaid(opsAfterSaid ? said.saidAt + 1 : 1, done.operations);
    for (int k = 0; k < cuts; ++k) {
        CutPlan plan;
        plan.cutAt = k % 4 == 3 && opsAfterSaid ? afterSaid(random) : instant(random);
        cutAndLook(plan);
    }
    std::printf("%-14s cortes %4d  antes %d  después %d  rotos %d  dichos hechos %d  operaciones %ld (dicho en la %ld)\n",
                verb.name, cuts + 1, keptBefore, keptAfter, broken, told, done.operations, said.saidAt);
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(EveryVerb, PowerCut, ::testing::Range(0, 9), [](const auto& info) {
    return QString::fromLatin1(verbs().at(info.param).name).remove('-').toStdString();
});

} // namespace
