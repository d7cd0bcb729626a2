#pragma once
// What the command line of kivar asks for. The program is started with the
// agent's CUIT as its whole command line, as a host always started it, or
// with nothing at all, as a desktop starts it; a few options a Linux user
// expects come before either.

#include <QString>
#include <QStringList>

namespace kivar {

struct ProgramCommand {
    enum class Kind {
        Choose,   // no argument: the taxpayers to choose from
        Start,    // the agent's CUIT as given (the arguments joined by single blanks)
        Help,     // -h, --help
        Version,  // --version
        Unknown,  // an option the program does not know: refused with the usage
    };
    Kind kind = Kind::Choose;
    QString commandLine;  // Start: the CUIT exactly as given; Unknown: the option
};

// `args` without the program's name. An argument that begins with "-" and is
// not "-" alone is an option; "--" ends the options, and what follows is the
// command line whatever it begins with.
ProgramCommand parseProgramCommand(const QStringList& args);

// The text of --help and the line of --version.
QString programUsage();
QString programVersionLine(const QString& program);

} // namespace kivar
