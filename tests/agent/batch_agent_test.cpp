// kivar-batch agent verbs, run as the program is run: on an installation
// folder, with the password from the environment.

#include "agent/agent_data.h"
#include "support/run_program.h"
#include "agent/agent_fixture.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

using namespace kivar;
using namespace kivar::test;

namespace {

// Between runs the program owns the database files and the test's own connections are closed. A
// test runs the program, checks its exit code and text, then calls reopen() to look at the rows.
struct BatchAgent : AgentFixture {
    QString out, err;
    BatchRunner batch;

    void SetUp() override
    {
        AgentFixture::SetUp();
        // Needs the databases the base SetUp has just made, and comes before they are closed.
        createHostWithAgent(inst.dir(), kAgent);
        // The batch run opens the application database exclusively.
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }

    // Keeps the text of the last run alone, so a test checks out and err before it runs the
    // program again.
    int run(const QStringList& args)
    {
        const int rc = batch.run(inst.dir(), args);
        out = batch.out;
        err = batch.err;
        return rc;
    }

    // Opens just the application database, which is enough for registrations() and
    // cargarFirmante(). Close it again before another run.
    void reopen()
    {
        ASSERT_EQ(ctx.appDb.Open(inst.path("kivar.db"), kPassword, false, false), 0);
    }
};

TEST_F(BatchAgent, RegimesAndSignerAreStoredAndShown)
{
    EXPECT_EQ(run({"agent-regimes", kAgent, "--ret", "1,12", "--per", "3"}), 0) << err.toStdString();
    EXPECT_EQ(run({"agent-signer", kAgent, "--nombre", "Ana Pérez", "--caracter", "Presidente", "--tipo-doc",
                   QString::number(kTipoDni), "--nro-doc", "12345678"}),
              0)
        << err.toStdString();
    EXPECT_EQ(run({"agent-show", kAgent}), 0) << err.toStdString();
    // The output has one line per value, with tabs between the columns; the line end in the
    // expected text makes sure nothing follows the value.
    EXPECT_TRUE(out.contains("nomApe\tAna Pérez\n"));
    EXPECT_TRUE(out.contains("ret\t12\tRetenciones de escribanos\n"));
    EXPECT_TRUE(out.contains("per\t3\tRégimen mixto\n"));
    reopen();
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}, {12, true}, {3, false}}));
}

// One accepted run comes first, so that the refusals have a stored row to leave alone.
TEST_F(BatchAgent, RefusalsPrintTheirMessageAndChangeNothing)
{
    EXPECT_EQ(run({"agent-regimes", kAgent, "--ret", "1"}), 0);
    // Clearing the retentions would leave the agent with no regime, as no perception is stored.
    // That is a refusal, exit code 1, and not a usage error, which gives 2.
    EXPECT_EQ(run({"agent-regimes", kAgent, "--sin-ret"}), 1);
    EXPECT_TRUE(err.contains("MESSAGE " + AgentText::noRegime)) << err.toStdString();
    // Both numbers are valid perceptions; it is the pair that is refused.
    EXPECT_NE(run({"agent-regimes", kAgent, "--per", "5,6"}), 0);
    EXPECT_TRUE(err.contains(AgentText::bothBases)) << err.toStdString();
    // The right check digit is 6, as in 20123456786.
    EXPECT_NE(run({"agent-signer", kAgent, "--nombre", "Ana", "--caracter", "Socia", "--tipo-doc",
                   QString::number(kTipoCuit), "--nro-doc", "20123456787"}),
              0);
    EXPECT_TRUE(err.contains(AgentText::badDocument)) << err.toStdString();
    // The installation was made with kAgent alone, so this well-formed number finds no agent.
    EXPECT_NE(run({"agent-show", "20111111112"}), 0);
    EXPECT_TRUE(err.contains("ERROR Imposible localizar los datos del contribuyente 20111111112")) << err.toStdString();
    reopen();
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}}));
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent), std::nullopt);
}

// Leaving an option out differs from clearing its list. From 1, 12 and 3, the run with --ret 1
// keeps perception 3, and the run with --per 2 then keeps retention 1, which gives {1, true} and
// {2, false}. Clearing needs --sin-ret or --sin-per.
TEST_F(BatchAgent, ARegimeListNotGivenStaysAsItIs)
{
    EXPECT_EQ(run({"agent-regimes", kAgent, "--ret", "1,12", "--per", "3"}), 0) << err.toStdString();
    EXPECT_EQ(run({"agent-regimes", kAgent, "--ret", "1"}), 0) << err.toStdString();
    EXPECT_EQ(run({"agent-regimes", kAgent, "--per", "2"}), 0) << err.toStdString();
    reopen();
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}, {2, false}}));
    // The next run needs exclusive use of the file.
    ctx.appDb.Close();
    EXPECT_EQ(run({"agent-regimes", kAgent, "--sin-per"}), 0) << err.toStdString();
    reopen();
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}}));
    ctx.appDb.Close();
    // Nothing asked, an empty list and a list both given and cleared are usage errors.
    for (const QStringList& args : {QStringList{"agent-regimes", kAgent}, QStringList{"agent-regimes", kAgent, "--per", ""},
                                    QStringList{"agent-regimes", kAgent, "--ret", "1", "--sin-ret"},
                                    QStringList{"agent-regimes", kAgent, "--ret", "--per", "3"}}) {
        // In the last case --per follows --ret directly and must not be taken as its value.
        EXPECT_EQ(run(args), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains("uso: kivar-batch agent-regimes")) << err.toStdString();
    }
    reopen();
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}}));
}

// The show verb prints a name, a tab, a value and a line end. Printed as it stands, the first name
// here would add a line that reads as a document number of 99999999; the second would send a
// terminal its colour sequence.
TEST_F(BatchAgent, ControlCharactersNeverReachTheSigner)
{
    const QString tipo = QString::number(kTipoDni);
    for (const QString& name : {QStringLiteral("Ana\nnroDoc\t99999999"), QStringLiteral("Ana\x1b[31m"),
                                QStringLiteral("Ana\tPérez"), QStringLiteral("Ana\rX")}) {
        EXPECT_EQ(run({"agent-signer", kAgent, "--nombre", name, "--caracter", "Socia", "--tipo-doc", tipo,
                       "--nro-doc", "12345678"}),
                  2);
        EXPECT_TRUE(err.contains("caracteres de control")) << err.toStdString();
    }
    // A type that merely starts with a digit is a usage error and is not read as 2.
    EXPECT_EQ(run({"agent-signer", kAgent, "--nombre", "Ana", "--caracter", "Socia", "--tipo-doc", "2x",
                   "--nro-doc", "12345678"}),
              2);
    // The last option has no value after it.
    EXPECT_EQ(run({"agent-signer", kAgent, "--nombre", "Ana", "--caracter", "Socia", "--tipo-doc", tipo,
                   "--nro-doc"}),
              2);
    reopen();
    // None of the runs above may have stored a signer, not even in part.
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent), std::nullopt);
}

} // namespace
