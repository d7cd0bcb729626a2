// kivar-batch referencia-importar CARPETA / referencia: bringing the
// installation's reference data up to date from a folder of CSV files, and
// what that data covers.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "shell/installation.h"
#include "shell/reference_update.h"
#include "store/data_session.h"

#include <cstdio>

namespace kivar::batch {

namespace {

// Offers two verbs, one that loads CSV reference data into the installation and one that prints
// how far that data reaches. Each run function checks its arguments first, then the password
// through havePassword, and only then touches the installation. An Error thrown by the work itself
// is caught and told inside the verb.
const char* kImportUsage = "referencia-importar CARPETA   carga fechas de vencimiento, tasas, tabla consolidada y "
                           "recargos desde archivos CSV";
const char* kCoverageUsage = "referencia   hasta cuándo llegan los datos de referencia de la instalación";

// An empty password counts as missing. The verb's name is passed in only for the message, so both
// verbs share the test and turn false into kUsage.
bool havePassword(const char* verb)
{
    if (!databasePassword().isEmpty()) return true;
    std::fprintf(stderr, "kivar-batch %s: falta la contraseña de las bases de datos; "
                         "defina la variable de entorno KIVAR_DB_PASSWORD.\n", verb);
    return false;
}

int runImport(const QStringList& args)
{
    if (!printableArguments(args)) return kUsage;
    // A word starting with "--" is taken for an option, not a folder, so "referencia-importar
    // --help" gets the usage text instead of starting a load.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")) || args.first().isEmpty())
        return usageError(kImportUsage);
    if (!havePassword("referencia-importar")) return kUsage;
    try {
        const ReferenceLoad load = importReferenceData(installationDir(), databasePassword(), args.first());
        for (const QString& line : referenceLoadText(load)) out(line);
    } catch (const Error& e) {
        std::fprintf(stderr, "kivar-batch referencia-importar: %s\n", qPrintable(e.description()));
        return kRefused;
    }
    return 0;
}

int runCoverage(const QStringList& args)
{
    if (!args.isEmpty()) return usageError(kCoverageUsage);
    if (!havePassword("referencia")) return kUsage;
    DataSession systemDb;
    // Open reports failure through a nonzero result and OpenError, so it is tested apart from the
    // try below, which covers reading the coverage.
    if (systemDb.Open(systemDbPath(installationDir()), databasePassword(), false, true, DatabaseKind::System) != 0)
        return fail(MessageKind::Error, systemDb.OpenError());
    try {
        for (const QString& line : referenceCoverageText(referenceCoverage(systemDb))) out(line);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

const VerbRegistration importVerb({"referencia-importar", kImportUsage, runImport});
const VerbRegistration coverageVerb({"referencia", kCoverageUsage, runCoverage});

} // namespace

} // namespace kivar::batch
