/*
 * Runs parseProgramCommand over a table of argument lists and checks the kind it picks and the
 * command line it hands on.
 */
#include "shell/program_command.h"

#include <gtest/gtest.h>

using namespace kivar;

TEST(ProgramCommand, OptionsComeFirstAndEverythingElseIsTheCommandLineAsGiven)
{
    using K = ProgramCommand::Kind;
    struct Case {
        QStringList args;
        K kind;
        const char* commandLine;
    };
    // An Unknown result carries just the refused option, so {"--cuit", "30500010912"} gives
    // "--cuit", while Start joins its arguments with one blank. A leading "--" is dropped and ends
    // the options, which lets "-30500010912" through as a command line.
    const Case cases[] = {
        {{}, K::Choose, ""},
        {{"30500010912"}, K::Start, "30500010912"},
        {{"30-50001091-2"}, K::Start, "30-50001091-2"},
        {{" "}, K::Start, " "},                 // blanks are no option: the lookup refuses them
        {{""}, K::Start, ""},                   // an empty argument: the described refusal
        {{"30500010912", "x"}, K::Start, "30500010912 x"},
        {{"-"}, K::Start, "-"},
        {{"--help"}, K::Help, ""},
        {{"-h", "30500010912"}, K::Help, ""},
        {{"--version"}, K::Version, ""},
        {{"--Version"}, K::Unknown, "--Version"},
        {{"-v"}, K::Unknown, "-v"},
        {{"--cuit", "30500010912"}, K::Unknown, "--cuit"},
        {{"30500010912", "--help"}, K::Start, "30500010912 --help"},  // only the first argument can be an option
        {{"--", "-30500010912"}, K::Start, "-30500010912"},
        {{"--"}, K::Start, ""},
    };
    for (const Case& c : cases) {
        const ProgramCommand p = parseProgramCommand(c.args);
        // The bars in the failure text keep the argument boundaries visible.
        EXPECT_EQ(p.kind, c.kind) << c.args.join('|').toStdString();
        EXPECT_EQ(p.commandLine, QString::fromUtf8(c.commandLine)) << c.args.join('|').toStdString();
    }
}
