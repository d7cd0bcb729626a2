// kivar-batch print REPORT CUIT KEY --pdf FILE: writes a report of a
// declaration as a PDF, through the same print service as the program;
// print r110|r111 CUIT --reg N --kind K --pdf FILE the official form of a
// regime's interest or fine liquidation; print 5011|5012|5013 (or its report
// r1091-r1099) CUIT KEY --pdf FILE the official form of a liquidated
// declaration, through the request the presentation options build.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "liquidation/regime_liquidation_print.h"
#include "declarations/declaration_list.h"
#include "declarations/stored_reports.h"
#include "printing/print_errors.h"
#include "printing/print_job.h"
#include "printing/render/paged_report.h"
#include "liquidation/stored_liquidation.h"
#include "presentation/presentation_print.h"
#include "store/form_kit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace kivar::batch {

namespace {

const char* kPrintUsage =
    "print INFORME CUIT --reg RÉGIMEN --kind ret|per [--year AÑO --month MES --seq SECUENCIA [--quincena Q]] "
    "[--form 5011|5013] --pdf ARCHIVO   escribe en PDF un informe de la declaración (rpfrmret, rpfrmper, rpfrmpt: "
    "--year, --month y --seq obligatorios), su formulario oficial liquidado (5011, 5012, 5013, o su informe "
    "r1091 a r1099; --form elige entre 5011 y 5013, que comparten informe) o el formulario de la liquidación "
    "del régimen (r110 intereses, r111 multa)";

// The number of a declaration's form, or one of their reports r1091 to r1099.
bool esFormularioOficial(const QString& name)
{
    bool numero = false;
    const std::optional<FormNumber> form = formNumberOf(name.toInt(&numero));
    if (numero) return form && isDeclarationForm(*form) && name == formNumberText(*form);
    static const QRegularExpression reports(QStringLiteral("^r109[1-9]$"));
    return reports.match(name).hasMatch();
}

int tellPrintError(const PrintError& e)
{
    notifier().ShowError(e.description());
    if (!e.detail().isEmpty()) std::fprintf(stderr, "  %s\n", qPrintable(e.detail()));
    return kRefused;
}

// The output file named by --pdf, made absolute; an empty name stays empty,
// so that the print service refuses it as a wrong file name.
QString pdfPath(const Invocation& inv)
{
    const QString name = inv.options.value("pdf");
    return name.trimmed().isEmpty() ? QString() : QDir::current().absoluteFilePath(name);
}

// Writes `request` as the PDF `pdf`: what the preview would show.
int writePdf(RunContext& ctx, PrintRequest request, const QString& name, const QString& pdf)
{
    request.destino = Destino::File;
    request.nombreArchivo = pdf;
    const PrintJob job = preparePrintJob(request, ctx.installDir);
    writeReportPdf(job, &ctx.appDb, pdf);
    out(QStringLiteral("Informe %1 escrito en %2").arg(name, QDir::toNativeSeparators(pdf)));
    return 0;
}

// Opens the installation of the CUIT `inv` names and finds the declaration
// its key options name; nullopt, told, when either fails.
std::optional<DeclarationKey> storedDeclaration(RunContext& ctx, const Invocation& inv)
{
    if (!open(ctx, inv.cuit)) return std::nullopt;
    const auto key = declarationOf(ctx, inv);
    if (!key) return std::nullopt;
    try {
        if (FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(*key))) return key;
        fail(MessageKind::Error, kDeclarationNotFound);
    } catch (const Error& e) {
        fail(MessageKind::Error, e.description());
    }
    return std::nullopt;
}

// print r110|r111: the official form of the regime's stored interest or fine
// liquidation, refused as the window refuses it.
int printRegimeForm(const QString& name, const QStringList& args)
{
    const auto inv = parseVerb(args, {"reg", "kind", "pdf"}, {"reg", "kind", "pdf"});
    if (!inv) return usageError(kPrintUsage);
    const QString pdf = pdfPath(*inv);
    const int reg = *number(inv->options.value("reg"));
    RunContext ctx;
    if (!openRegime(ctx, *inv)) return kRefused;
    try {
        const auto impresion = impresionLiquidacionRegimen(
            ctx.appDb, ctx.systemDb, {ctx.agentCuit, ctx.agentName, reg, esRetencion(inv->options.value("kind"))}, name);
        if (const auto* r = std::get_if<Refusal>(&*impresion)) return refuse(*r);
        return writePdf(ctx, std::get<PrintRequest>(*impresion), name, pdf);
    } catch (const PrintError& e) {
        return tellPrintError(e);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
}

// print 5011|5012|5013|r1091-r1099: the official form of the declaration,
// refused as the presentation options refuse it.
int printDeclarationForm(const QString& name, const QStringList& args)
{
    const auto inv = parseVerb(args, {"reg", "kind", "year", "month", "seq", "quincena", "form", "pdf"},
                               {"reg", "kind", "year", "month", "seq", "pdf"});
    if (!inv) return usageError(kPrintUsage);
    const std::optional<int> dado = inv->options.contains("form")
                                        ? number(inv->options.value("form"))
                                        : formNumberValue(FormNumber::PresentationAndDeposit);
    const std::optional<FormNumber> elegido = dado ? formNumberOf(*dado) : std::nullopt;
    if (!elegido || (*elegido != FormNumber::PresentationAndDeposit && *elegido != FormNumber::DepositOnly) ||
        (name.startsWith('5') && inv->options.contains("form")))
        return usageError(kPrintUsage);
    const QString pdf = QDir::current().absoluteFilePath(inv->options.value("pdf"));
    RunContext ctx;
    const auto key = storedDeclaration(ctx, *inv);
    if (!key) return kRefused;
    try {
        ctx.setCurrent(*key, FormKit::Lookup(ctx.appDb, "ddjj", "percibido", condicionDDJJ(*key), false).toBool());
        const int tipoDeDJ = static_cast<int>(tipoLiquidacion(*key));
        const std::optional<FormNumber> form =
            name.startsWith('5') ? formNumberOf(name.toInt()) : formularioDeReporte(name, tipoDeDJ, *elegido);
        if (!form)
            return fail(MessageKind::Error,
                        QStringLiteral("El informe %1 no imprime ningún formulario de esta declaración: los suyos son %2 "
                                       "(%3 y %4) y %5 (%6).")
                            .arg(name, reporteFormulario(tipoDeDJ, 0),
                                 formNumberText(FormNumber::PresentationAndDeposit),
                                 formNumberText(FormNumber::DepositOnly), reporteFormulario(tipoDeDJ, 1),
                                 formNumberText(FormNumber::PresentationWithoutDeposit)));
        const auto impresion = solicitudFormularioDeclaracion(ctx, *form);
        if (const auto* r = std::get_if<Refusal>(&impresion)) return refuse(*r);
        const PrintRequest& request = std::get<PrintRequest>(impresion);
        return writePdf(ctx, request, request.reporte, pdf);
    } catch (const PrintError& e) {
        return tellPrintError(e);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
}

int runPrint(const QStringList& args)
{
    if (args.isEmpty()) return usageError(kPrintUsage);
    if (const QString form = args.first().trimmed().toLower(); esFormularioOficial(form))
        return printDeclarationForm(form, args.mid(1));
    const QString name = reportNameOf(args.first()).toLower();
    if (name == QLatin1String("r110") || name == QLatin1String("r111")) return printRegimeForm(name, args.mid(1));
    const auto inv = parseVerb(args.mid(1), {"reg", "kind", "year", "month", "seq", "quincena", "pdf"},
                               {"reg", "kind", "year", "month", "seq", "pdf"});
    if (!inv) return usageError(kPrintUsage);
    if (name.isEmpty()) return tellPrintError(PrintError(PrintErrorNumber::MissingReport, args.first()));
    const QString pdf = pdfPath(*inv);

    RunContext ctx;
    const auto key = storedDeclaration(ctx, *inv);
    if (!key) return kRefused;
    try {
        auto request = storedReportRequest(ctx, name, *key);
        if (!request && !QFileInfo::exists(reportTemplatePath(ctx.installDir, name)))
            throw PrintError(PrintErrorNumber::MissingReport, reportTemplatePath(ctx.installDir, name));
        if (!request)
            return fail(MessageKind::Error,
                        QStringLiteral("El informe %1 no se puede imprimir para una declaración desde kivar-batch.").arg(name));
        return writePdf(ctx, *request, name, pdf);
    } catch (const PrintError& e) {
        return tellPrintError(e);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
}

const VerbRegistration registration{{QStringLiteral("print"), QString::fromUtf8(kPrintUsage), runPrint, true}};

} // namespace

} // namespace kivar::batch
