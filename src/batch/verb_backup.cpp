// kivar-batch backup CARPETA / restore CARPETA: a copy of the installation's
// databases, and its return.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "shell/installation.h"
#include "store/db_error.h"
#include "store/installation_backup.h"

#include <QDir>
#include <cstdio>

namespace kivar::batch {

namespace {

// The folder argument, or nullopt after saying why.
std::optional<QString> folderArgument(const char* verb, const QStringList& args)
{
    if (!printableArguments(args)) return std::nullopt;
    // The "--" test keeps a mistyped option from becoming a folder name; "-copia", with one dash,
    // is accepted. An empty text is refused because QDir reads an empty path as the current
    // directory.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")) || args.first().isEmpty()) {
        std::fprintf(stderr, "uso: kivar-batch %s CARPETA\n", verb);
        return std::nullopt;
    }
    return args.first();
}

int runBackup(const QStringList& args)
{
    const auto dir = folderArgument("backup", args);
    if (!dir) return kUsage;
    try {
        // The installation is the source here and the folder the destination; restoreInstallation
        // below takes its two folders the other way round.
        backupInstallation(installationDir(), databasePassword(), *dir);
    } catch (const Error& e) {
        std::fprintf(stderr, "kivar-batch backup: %s\n", qPrintable(e.description()));
        return kRefused;
    }
    // Printed as an absolute path, so a relative argument shows where the copy really went.
    out(QStringLiteral("Copia de seguridad guardada en %1").arg(QDir::toNativeSeparators(QDir(*dir).absolutePath())));
    return 0;
}

int runRestore(const QStringList& args)
{
    const auto dir = folderArgument("restore", args);
    if (!dir) return kUsage;
    // Declared outside the try because the path of the earlier data is reported after the restore
    // has succeeded.
    QString safety;
    try {
        safety = restoreInstallation(*dir, installationDir(), databasePassword());
    } catch (const Error& e) {
        std::fprintf(stderr, "kivar-batch restore: %s\n", qPrintable(e.description()));
        return kRefused;
    }
    out(QStringLiteral("Copia de seguridad restaurada desde %1").arg(QDir::toNativeSeparators(QDir(*dir).absolutePath())));
    out(QStringLiteral("Los datos anteriores se guardaron en %1").arg(QDir::toNativeSeparators(safety)));
    return 0;
}

// These objects are constructed during static initialization, so main can find the verbs by name
// without referring to this code. The usage text begins with the verb's name because main prints
// it after "uso: kivar-batch ".
const VerbRegistration backup{{QStringLiteral("backup"),
                               QStringLiteral("backup CARPETA          copia kivar.db y Sistema.db en una carpeta nueva"),
                               runBackup}};
const VerbRegistration restore{{QStringLiteral("restore"),
                                QStringLiteral("restore CARPETA         repone kivar.db y Sistema.db desde una copia (antes guarda los actuales en respaldos/)"),
                                runRestore}};

} // namespace

} // namespace kivar::batch
