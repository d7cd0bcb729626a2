// kivar-batch declaration verbs, run as the program is run: on an
// installation folder, with the password from the environment.

#include "declarations/declaration_fixture.h"
#include "support/run_program.h"
#include "declarations/declaration_texts.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

using namespace kivar;
using namespace kivar::test;

namespace {

struct BatchDeclarations : ::testing::Test, DeclarationFixture {
    QString out, err;
    BatchRunner batch;

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        // The batch run opens the application database exclusively.
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }

    int run(const QStringList& args)
    {
        const int rc = batch.run(inst.dir(), args);
        out = batch.out;
        err = batch.err;
        return rc;
    }
    QStringList base(const QString& verb, const char* kind = "ret")
    {
        return {verb, kCuit, "--reg", QString::number(kQuincenal), "--kind", kind, "--year", "2001", "--month", "5"};
    }
    int countAll(const QString& table)
    {
        DataSession db;
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        return FormKit::Count(db, table, {});
    }
};

} // namespace

TEST_F(BatchDeclarations, AddListCopyAndDeleteRunTheBrowserRules)
{
    EXPECT_EQ(run(base("ddjj-add") + QStringList{"--quincena", "2"}), 0) << err.toStdString();
    EXPECT_EQ(run(base("ddjj-add") + QStringList{"--quincena", "2"}), 1);
    EXPECT_EQ(err.trimmed(), "WARNING " + DeclarationText::yaExiste);
    EXPECT_EQ(run(base("ddjj-add") + QStringList{"--quincena", "0"}), 1);
    EXPECT_TRUE(err.startsWith("WARNING ")) << err.toStdString();

    EXPECT_EQ(run(base("ddjj-copy") + QStringList{"--seq", "0", "--quincena", "2", "--to", "12", "--sin-detalle"}), 0)
        << err.toStdString();
    EXPECT_EQ(run(base("ddjj-copy") + QStringList{"--seq", "0", "--quincena", "2", "--to", "12"}), 1);
    EXPECT_EQ(err.trimmed(), "WARNING " + DeclarationText::destinoExiste);

    EXPECT_EQ(run({"ddjj-list", kCuit, "--reg", QString::number(kQuincenal), "--kind", "ret"}), 0);
    EXPECT_EQ(out, QStringLiteral("Año\tPeríodo\tSecuencia\tQuincena\tGenerada\n2001\t5\t0\t2\tNo\n2001\t5\t12\t2\tNo\n"));

    EXPECT_EQ(run(base("ddjj-delete-branch") + QStringList{"--seq", "0", "--quincena", "2", "--node", "liqImpP2"}), 1);
    EXPECT_TRUE(err.startsWith("ERROR ")) << err.toStdString();
    EXPECT_EQ(run(base("ddjj-delete-branch") + QStringList{"--seq", "0", "--quincena", "2", "--node", "main"}), 0)
        << err.toStdString();

    EXPECT_EQ(run(base("ddjj-delete") + QStringList{"--seq", "12", "--quincena", "2"}), 0) << err.toStdString();
    EXPECT_EQ(countAll("ddjj"), 1);
    EXPECT_EQ(run(base("ddjj-delete") + QStringList{"--seq", "12", "--quincena", "2"}), 1);
    EXPECT_TRUE(err.startsWith("ERROR ")) << err.toStdString();
}

TEST_F(BatchDeclarations, WeekBefore2000AndBadArguments)
{
    QStringList args{"ddjj-add", kCuit, "--reg", QString::number(kMensual), "--kind", "per", "--year", "1999",
                     "--month", "4", "--quincena", "1", "--semana", "2"};
    EXPECT_EQ(run(args), 1);
    EXPECT_EQ(err.trimmed(), "MESSAGE " + DeclarationText::fechaDesde);
    EXPECT_EQ(run(args + QStringList{"--desde", "05/04/1999", "--hasta", "11/04/1999"}), 0) << err.toStdString();
    EXPECT_EQ(run(args + QStringList{"--desde", "31/02/1999", "--hasta", "11/04/1999"}), 1);
    EXPECT_EQ(run({"ddjj-add", kCuit, "--reg", "3", "--kind", "otro", "--year", "2001", "--month", "1"}), 2);
    EXPECT_EQ(run({"ddjj-list", kCuit}), 2);
    EXPECT_EQ(countAll("ddjj"), 1);
}
