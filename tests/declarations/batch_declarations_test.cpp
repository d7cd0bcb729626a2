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

// A regime that allows perception only. SetUp registers the agent in it for retention, so a
// refusal must come from the regime's own flags and not from a missing registration.
constexpr int kSoloPercepcion = 9;

// Rows are prepared in this process, the program then runs on the same folder, and the tables are
// opened again to see what it left behind. The exit codes the tests rely on are 0 for done, 1 for
// a request refused by a rule and 2 for arguments that cannot be used.
struct BatchDeclarations : ::testing::Test, DeclarationFixture {
    QString out, err;
    BatchRunner batch;

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        // The agent retains in the fortnightly regime and collects in the monthly one.
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kQuincenal}, {"retencion", true}});
        // With retencion false the agent is registered for perception, so regime 3 accepts "per"
        // and refuses "ret".
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kMensual}, {"retencion", false}});
        ctx.systemDb.Insert("Regimenes", {{"idReg", kSoloPercepcion}, {"descrip", "Solo percepción"}, {"ret", false},
                                          {"per", true}, {"mensual", true}, {"tributo", false}});
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kSoloPercepcion}, {"retencion", true}});
        // The batch run opens the application database exclusively.
        ctx.appDb.Close();
        // From here on the tests no longer use these sessions; they read results through
        // countAll().
        ctx.systemDb.Close();
    }

    // Keeps the output of the latest run only, so err and out must be checked before the next
    // call.
    int run(const QStringList& args)
    {
        const int rc = batch.run(inst.dir(), args);
        out = batch.out;
        err = batch.err;
        return rc;
    }
    // Gives the options shared by most calls, for May 2001 in regime 7. Sequence and fortnight are
    // left to the caller, because the tests vary them.
    QStringList base(const QString& verb, const char* kind = "ret")
    {
        return {verb, kCuit, "--reg", QString::number(kQuincenal), "--kind", kind, "--year", "2001", "--month", "5"};
    }
    // The session is local to the call, so it is not held open when a later run needs the database
    // for itself.
    int countAll(const QString& table)
    {
        DataSession db;
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        // An empty condition counts the whole table.
        return FormKit::Count(db, table, {});
    }
};

} // namespace

TEST_F(BatchDeclarations, AddListCopyAndDeleteRunTheBrowserRules)
{
    EXPECT_EQ(run(base("ddjj-add") + QStringList{"--quincena", "2"}), 0) << err.toStdString();
    // Repeating the same command hits the declaration just stored, which is a warning and not a
    // second row.
    EXPECT_EQ(run(base("ddjj-add") + QStringList{"--quincena", "2"}), 1);
    EXPECT_EQ(err.trimmed(), "WARNING " + DeclarationText::yaExiste);
    // From 2000 on a fortnightly regime accepts fortnights 1 and 2 only.
    EXPECT_EQ(run(base("ddjj-add") + QStringList{"--quincena", "0"}), 1);
    EXPECT_TRUE(err.startsWith("WARNING ")) << err.toStdString();

    EXPECT_EQ(run(base("ddjj-copy") + QStringList{"--seq", "0", "--quincena", "2", "--to", "12", "--sin-detalle"}), 0)
        << err.toStdString();
    // Sequence 12 was taken by the copy above. Asking for the detail this time makes no
    // difference, since an existing destination is refused either way.
    EXPECT_EQ(run(base("ddjj-copy") + QStringList{"--seq", "0", "--quincena", "2", "--to", "12"}), 1);
    EXPECT_EQ(err.trimmed(), "WARNING " + DeclarationText::destinoExiste);

    EXPECT_EQ(run({"ddjj-list", kCuit, "--reg", QString::number(kQuincenal), "--kind", "ret"}), 0);
    // Tab-separated, one heading line and then one line per declaration: the original with
    // sequence 0 and its copy with sequence 12.
    EXPECT_EQ(out, QStringLiteral("Año\tPeríodo\tSecuencia\tQuincena\tGenerada\n2001\t5\t0\t2\tNo\n2001\t5\t12\t2\tNo\n"));

    EXPECT_EQ(run(base("ddjj-delete-branch") + QStringList{"--seq", "0", "--quincena", "2", "--node", "liqImpP2"}), 1);
    EXPECT_TRUE(err.startsWith("ERROR ")) << err.toStdString();
    EXPECT_EQ(run(base("ddjj-delete-branch") + QStringList{"--seq", "0", "--quincena", "2", "--node", "main"}), 0)
        << err.toStdString();

    EXPECT_EQ(run(base("ddjj-delete") + QStringList{"--seq", "12", "--quincena", "2"}), 0) << err.toStdString();
    // Of sequences 0 and 12 only 12 was deleted. That sequence 0 remains also shows that deleting
    // its main branch did not remove the declaration itself.
    EXPECT_EQ(countAll("ddjj"), 1);
    // Deleting what is already gone is reported as an error, not passed over.
    EXPECT_EQ(run(base("ddjj-delete") + QStringList{"--seq", "12", "--quincena", "2"}), 1);
    EXPECT_TRUE(err.startsWith("ERROR ")) << err.toStdString();
}

TEST_F(BatchDeclarations, WeekBefore2000AndBadArguments)
{
    // A date before 2000 makes this a weekly declaration, and week 2 needs both of its dates.
    QStringList args{"ddjj-add", kCuit, "--reg", QString::number(kMensual), "--kind", "per", "--year", "1999",
                     "--month", "4", "--quincena", "1", "--semana", "2"};
    EXPECT_EQ(run(args), 1);
    EXPECT_EQ(err.trimmed(), "MESSAGE " + DeclarationText::fechaDesde);
    // The plus builds a new list, so args stays without dates and can be extended again below.
    EXPECT_EQ(run(args + QStringList{"--desde", "05/04/1999", "--hasta", "11/04/1999"}), 0) << err.toStdString();
    EXPECT_EQ(run(args + QStringList{"--desde", "31/02/1999", "--hasta", "11/04/1999"}), 1);
    // An unknown kind is an argument error with code 2, unlike the rule refusals with code 1
    // above.
    EXPECT_EQ(run({"ddjj-add", kCuit, "--reg", "3", "--kind", "otro", "--year", "2001", "--month", "1"}), 2);
    EXPECT_EQ(run({"ddjj-list", kCuit}), 2);
    // Only the run with two valid dates stored a row.
    EXPECT_EQ(countAll("ddjj"), 1);
}

TEST_F(BatchDeclarations, RegimesTheAgentCannotDeclareAreRefusedByEveryVerb)
{
    struct Case {
        int reg;
        const char* kind;
        QString message;
    };
    // In order: registered for retention only, registered for perception only, registered for a
    // kind the regime does not allow, and a number that is not in Regimenes.
    const QList<Case> cases{
        {kQuincenal, "per", "MESSAGE El agente no está inscripto en el régimen 7 como agente de percepción."},
        {kMensual, "ret", "MESSAGE El agente no está inscripto en el régimen 3 como agente de retención."},
        {kSoloPercepcion, "ret", "MESSAGE El régimen 9 no es un régimen de retención."},
        {44, "ret", "MESSAGE No existe el régimen 44."},
    };
    // The list verb is called without these options, since it covers all periods of a regime.
    const QStringList declaration{"--year", "2001", "--month", "5", "--seq", "0"};
    for (const Case& c : cases) {
        const QStringList regime{kCuit, "--reg", QString::number(c.reg), "--kind", c.kind};
        // Five verbs against four regimes make twenty runs.
        for (const QStringList& args : {QStringList{"ddjj-add"} + regime + declaration,
                                        QStringList{"ddjj-list"} + regime,
                                        QStringList{"ddjj-copy"} + regime + declaration + QStringList{"--to", "1"},
                                        QStringList{"ddjj-delete"} + regime + declaration,
                                        QStringList{"ddjj-delete-branch"} + regime + declaration +
                                            QStringList{"--node", "main"}}) {
            EXPECT_EQ(run(args), 1) << args.join(' ').toStdString();
            // No declaration exists here, so copy and delete would have nothing to work on.
            // Getting the regime message from them as well shows that the regime is checked before
            // the declaration is looked up.
            EXPECT_EQ(err.trimmed(), c.message) << args.join(' ').toStdString();
        }
    }
    EXPECT_EQ(countAll("ddjj"), 0);
}

TEST_F(BatchDeclarations, ArgumentsAreCheckedBeforeAnythingIsStored)
{
    const QStringList add{"ddjj-add", kCuit, "--reg", QString::number(kQuincenal), "--kind", "ret"};
    struct Case {
        QStringList args;
        // A fragment of the message, matched with contains() because the usage text is printed
        // too.
        QString said;
    };
    // An option name is not taken as the value of the option before it, so "--month --seq 0" lacks
    // a month. 2147483648 is one more than a signed 32-bit integer can hold. Repeated and unknown
    // options are refused instead of ignored, and control characters are refused in option values
    // and in the CUIT alike.
    const QList<Case> cases{
        {add + QStringList{"--year", "2001", "--month", "--seq", "0"}, "falta el valor de la opción --month"},
        {add + QStringList{"--year", "2001", "--month"}, "falta el valor de la opción --month"},
        {add + QStringList{"--year", "2147483648", "--month", "5"}, "el valor «2147483648» de --year no es válido"},
        {add + QStringList{"--year", "abc", "--month", "5"}, "el valor «abc» de --year no es válido"},
        {add + QStringList{"--year", "2001", "--month", "70000"}, "el valor «70000» de --month no es válido"},
        {add + QStringList{"--year", "2001", "--month", "5", "--month", "6"}, "la opción --month está repetida"},
        {add + QStringList{"--year", "2001", "--month", "5", "--mes", "6"}, "opción desconocida: --mes"},
        {add + QStringList{"--year", "2001\n", "--month", "5"}, "caracteres de control"},
        {{"ddjj-list", kCuit + "\x1b[2J", "--reg", "7", "--kind", "ret"}, "caracteres de control"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
        EXPECT_TRUE(err.contains("uso: kivar-batch ddjj-")) << err.toStdString();
    }
    // Every add above failed while its arguments were read, so the table is still empty.
    EXPECT_EQ(countAll("ddjj"), 0);
}
