/*
 * Turns the argument list into one command by looking at its first argument, and holds the help
 * and version texts. Nothing is printed or checked here: whether a command line is a valid CUIT is
 * left to the caller.
 */
#include "shell/program_command.h"

namespace kivar {

ProgramCommand parseProgramCommand(const QStringList& args)
{
    using K = ProgramCommand::Kind;
    if (args.isEmpty()) return {K::Choose, {}};
    const QString& first = args.first();
    // Tested before the other options, since "--" also begins with a dash. The arguments "--",
    // "-1", "2" give the command line "-1 2"; "--" alone gives a Start with an empty one.
    if (first == QLatin1String("--")) return {K::Start, args.mid(1).join(QLatin1Char(' '))};
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) return {K::Help, {}};
    if (first == QLatin1String("--version")) return {K::Version, {}};
    // The size test lets a lone "-" through to Start. Only the first argument is tested, so a dash
    // later on is part of the command line.
    if (first.startsWith(QLatin1Char('-')) && first.size() > 1) return {K::Unknown, first};
    return {K::Start, args.join(QLatin1Char(' '))};
}

QString programUsage()
{
    return QStringLiteral(
        "uso: kivar [C.U.I.T.]\n"
        "     kivar --help | --version\n"
        "\n"
        "Lleva las declaraciones juradas de un agente de recaudación: retenciones, percepciones,\n"
        "liquidación con intereses y recargos, formularios oficiales y archivo de presentación.\n"
        "\n"
        "Sin argumentos muestra los contribuyentes registrados para elegir uno (y, la primera vez,\n"
        "ofrece crear la instalación en la carpeta de datos del usuario); con la C.U.I.T. del agente\n"
        "abre directamente ese contribuyente.\n"
        "\n"
        "  -h, --help     muestra esta ayuda\n"
        "      --version  muestra la versión\n"
        "      --         lo que sigue es la C.U.I.T., aunque empiece con \"-\"\n"
        "\n"
        "Variables (solo para reemplazar lo que el programa halla por sí mismo):\n"
        "  KIVAR_HOME         carpeta de la instalación (por omisión ~/.local/share/kivar/instalacion)\n"
        "  KIVAR_DB_PASSWORD  contraseña de las bases de datos\n"
        "  KIVAR_SYSDIR       carpeta de la biblioteca de verificación y del codificador\n"
        "  KIVAR_NOTIFIER     \"stderr\" escribe los mensajes en la salida de errores\n"
        "\n"
        "Las mismas funciones desde la línea de órdenes: kivar-batch --help.\n");
}

// KIVAR_VERSION_STRING has to be a string literal, as QStringLiteral takes nothing else.
QString programVersionLine(const QString& program) { return program + QStringLiteral(" ") + QStringLiteral(KIVAR_VERSION_STRING); }

} // namespace kivar
