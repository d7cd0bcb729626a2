// kivar-batch tells its usage in Spanish: asked for, it prints it on standard
// output and succeeds; a wrong call prints it on standard error and fails.

#include "support/run_program.h"
#include "support/temp_installation.h"

#include <gtest/gtest.h>

using namespace kivar::test;

TEST(BatchUsage, HelpIsPrintedAndSucceedsWhileAWrongCallFails)
{
    const auto env = installationEnvironment({});
    struct Case {
        QStringList args;
        int exitCode;
        QString out, err;  // texts expected in each stream
    };
    const QList<Case> cases{
        {{"--help"}, 0, "uso: kivar-batch VERBO", ""},
        {{"help"}, 0, "ddjj-add CUIT --reg RÉGIMEN", ""},
        {{"help", "agent-regimes"}, 0, "uso: kivar-batch agent-regimes CUIT", ""},
        {{"ddjj-list", "--help"}, 0, "uso: kivar-batch ddjj-list CUIT", ""},
        {{}, 2, "", "uso: kivar-batch VERBO"},
        {{"help", "nada"}, 2, "", "verbo desconocido: nada"},
        {{"nada"}, 2, "", "verbo desconocido: nada"},
        {{"--version"}, 0, "kivar-batch " KIVAR_VERSION_STRING "\n", ""},
        {{"--verbose", "ddjj-list"}, 2, "", "kivar-batch: opción desconocida: --verbose\nuso: kivar-batch VERBO"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runProgram("kivar-batch", c.args, env);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.contains(c.out)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        // Help goes to standard output only, a usage error to standard error only.
        EXPECT_TRUE((c.exitCode == 0 ? r.err : r.out).isEmpty()) << r.err.toStdString() << r.out.toStdString();
    }
}
