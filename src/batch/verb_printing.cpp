// kivar-batch print REPORT CUIT KEY --pdf FILE: writes a report of a
// declaration as a PDF, through the same print service as the program.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "printing/detail_print.h"
#include "printing/print_errors.h"
#include "printing/print_job.h"
#include "printing/render/paged_report.h"
#include "store/form_kit.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace kivar::batch {

namespace {

const char* kPrintUsage =
    "print INFORME CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES --seq SECUENCIA [--quincena Q] "
    "--pdf ARCHIVO   escribe un informe de la declaración en PDF (rpfrmret, rpfrmper)";

int tellPrintError(const PrintError& e)
{
    notifier().ShowError(e.description());
    if (!e.detail().isEmpty()) std::fprintf(stderr, "  %s\n", qPrintable(e.detail()));
    return kRefused;
}

int runPrint(const QStringList& args)
{
    if (args.isEmpty()) return usageError(kPrintUsage);
    const QString name = reportNameOf(args.first());
    const auto inv = parseVerb(args.mid(1), {"reg", "kind", "year", "month", "seq", "quincena", "pdf"},
                               {"reg", "kind", "year", "month", "seq", "pdf"});
    if (!inv) return usageError(kPrintUsage);
    if (name.isEmpty()) return tellPrintError(PrintError(PrintErrorNumber::MissingReport, args.first()));
    const QString pdf = QDir::current().absoluteFilePath(inv->options.value("pdf"));

    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    const auto key = declarationOf(ctx, *inv);
    if (!key) return kRefused;
    try {
        if (!FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(*key))) return fail(MessageKind::Error, kDeclarationNotFound);
        auto request = storedReportRequest(ctx, name, *key);
        if (!request && !QFileInfo::exists(reportTemplatePath(ctx.installDir, name)))
            throw PrintError(PrintErrorNumber::MissingReport, reportTemplatePath(ctx.installDir, name));
        if (!request)
            return fail(MessageKind::Error,
                        QStringLiteral("El informe %1 no se puede imprimir para una declaración desde kivar-batch.").arg(name));
        request->destino = Destino::File;
        request->nombreArchivo = pdf;
        const PrintJob job = preparePrintJob(*request, ctx.installDir);
        writeReportPdf(job, &ctx.appDb, pdf);
    } catch (const PrintError& e) {
        return tellPrintError(e);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    out(QStringLiteral("Informe %1 escrito en %2").arg(name, QDir::toNativeSeparators(pdf)));
    return 0;
}

const VerbRegistration registration{{QStringLiteral("print"), QString::fromUtf8(kPrintUsage), runPrint, true}};

} // namespace

} // namespace kivar::batch
