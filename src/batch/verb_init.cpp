// kivar-batch init DIR [--demo]: creates a new installation.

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
            std::fprintf(stderr, "uso: kivar-batch init CARPETA [--demo]\n");
            return 2;
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty()) {
        std::fprintf(stderr, "uso: kivar-batch init CARPETA [--demo]\n");
        return 2;
    }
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
    {QStringLiteral("init"), QStringLiteral("init CARPETA [--demo]   crea una instalación nueva (con --demo, también la base del "
                                   "contribuyente wexa.db de demostración en la carpeta superior)"), runInit}};

} // namespace

} // namespace kivar::batch
