// kivar-batch init [DIR] [--demo]: creates a new installation (by default
// where the program looks for it: KIVAR_HOME, or the user's own).

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "shell/installation.h"
#include "shell/new_installation.h"
#include "store/db_error.h"

#include <QDir>
#include <cstdio>

namespace kivar::batch {

namespace {

int runInit(const QStringList& args)
{
    if (!printableArguments(args)) return kUsage;
    QString dir;
    bool demo = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--demo")) {
            demo = true;
        } else if (a.startsWith(QLatin1String("--")) || !dir.isEmpty()) {
            std::fprintf(stderr, "kivar-batch init: argumento no válido: %s\n", qPrintable(a));
            std::fprintf(stderr, "uso: kivar-batch init [CARPETA] [--demo]\n");
            return 2;
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty()) dir = installationDir();
    try {
        createInstallation(dir, databasePassword(), demo);
    } catch (const Error& e) {
        std::fprintf(stderr, "kivar-batch init: %s\n", qPrintable(e.description()));
        return 1;
    }
    std::printf("Instalación creada en %s\n", qPrintable(QDir::toNativeSeparators(QDir(dir).absolutePath())));
    return 0;
}

const VerbRegistration registration{
    {QStringLiteral("init"), QStringLiteral("init [CARPETA] [--demo]   crea una instalación nueva, por omisión donde el programa "
                                   "la busca (KIVAR_HOME, o ~/.local/share/kivar/instalacion); con --demo, también la base "
                                   "de contribuyentes wexa.db de demostración en la carpeta superior"), runInit}};

} // namespace

} // namespace kivar::batch
