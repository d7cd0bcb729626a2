// kivar-batch verbs for the submission file: generate it for a liquidated
// declaration into a folder, and decode one back into its records.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "declarations/declaration_list.h"
#include "liquidation/regime_generation.h"
#include "presentation/filed_copy.h"
#include "presentation/output_media.h"
#include "presentation/presentation_options.h"
#include "presentation/submission_writer.h"
#include "store/checked_file.h"
#include "store/form_kit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kivar::batch {

namespace {

// Generates the submission file of a liquidation, or decodes such a file back into records.
// runSubmission checks the paths and picks declarationRequest or regimeRequest by form number;
// either one leaves a generation request in the RunContext, which deliver then carries out. A
// request step returns 0 when ctx is ready, and any other value becomes the verb's exit code.
// Decoding stands apart and needs no RunContext.
const char* kSubmissionUsage =
    "submission CUIT --reg N --kind ret|per --year Y --month M --seq S [--quincena Q] --form 5011|5012|5013 "
    "--out DIR [--records FILE]  |  submission CUIT --reg N --form 5014|5015 --out DIR [--records FILE]";
const char* kDecodeUsage = "decode FILE.dat OUT";

// Takes plain text, and inside this unnamed namespace it is found before the batch function of the
// same name that takes a Refusal.
int refuse(const QString& text)
{
    notifier().ShowError(text);
    return kRefused;
}

// The generation request of `ctx` carried out: the records (and their copy
// at `recordsCopy` when one is asked for), the encoder, and the file in
// `folder` as the output window's transfer route delivers it.
int deliver(RunContext& ctx, const QString& folder, const QString& recordsCopy)
{
    // Turns true only once this run has made the copy, so the failure paths below remove nothing
    // that was not written here.
    bool recordsWritten = false;
    try {
        GenerationFiles files(ctx.fileStem);
        RecordsCopy registros;
        const int count = escribirRegistros(ctx, files.records(), {}, &registros);
        // The copy is taken before encoding, while files.records() holds what escribirRegistros
        // has just written.
        if (!recordsCopy.isEmpty()) {
            copyWholeFile(files.records(), recordsCopy);
            recordsWritten = true;
        }
        codificarArchivo(files, count);

        NotifierPrompts prompts(notifier());
        MountedVolumes volumes;
        OutputMedia media(prompts, volumes);
        // registros is moved into the job here and must not be read afterwards.
        const OutputJob job{files.encoded(), nombreArchivoDestino(ctx.verificationNumber, *ctx.formNumber), count,
                            kBytesPorDisquete, copiaDeGeneracion(ctx, std::move(registros), files.encoded(), count)};
        // When the delivery does not go through, the records copy goes too, so it does not stay
        // behind without its submission file. The catch below does the same for a thrown Error.
        if (!viaInternet(media, prompts, job, folder, ctx)) {
            if (recordsWritten) QFile::remove(recordsCopy);
            return kRefused;
        }
        out(QStringLiteral("%1 (%2 registros)").arg(QDir(folder).filePath(job.fileDestino)).arg(count));
        return 0;
    } catch (const Error& e) {
        if (recordsWritten) QFile::remove(recordsCopy);
        return refuse(e.description());
    }
}

// Forms 5011 to 5013: the declaration the key options name, in a form its
// liquidation allows.
int declarationRequest(RunContext& ctx, const Invocation& inv, FormNumber form)
{
    const QString kind = inv.options.value("kind");
    const auto reg = number(inv.options.value("reg"));
    const auto año = number(inv.options.value("year"));
    const auto mes = number(inv.options.value("month"));
    const auto seq = number(inv.options.value("seq"));
    const auto q = number(inv.options.value("quincena", "0"));
    // The parser cannot demand these options because forms 5014 and 5015 share the verb without
    // them, so they are demanded here. Only quincena may be left out, and then counts as 0.
    if ((kind != "ret" && kind != "per") || !reg || !año || !mes || !seq || !q) return usageError(kSubmissionUsage);
    if (!open(ctx, inv.cuit)) return kRefused;
    try {
        const DeclarationKey key{ctx.agentCuit, *año, *mes, *seq, *q, *reg, esRetencion(kind)};
        const Condition where = condicionDDJJ(key);
        if (!FormKit::Exists(ctx.appDb, "ddjj", where)) return refuse(kDeclarationNotFound);
        // The kind of declaration in force is read from the stored row, which is why its existence
        // is checked first.
        ctx.setCurrent(key, FormKit::Lookup(ctx.appDb, "ddjj", "percibido", where, false).toBool());

        const LiquidationSummary summary = resumenLiquidacion(liquidacionAPresentar(ctx));
        const PresentationOptions options = opcionesPresentacion(summary, key.año);
        // An empty text means the form is allowed. The test comes before ponerSolicitud, so
        // deliver is not reached with a form that the liquidation does not admit.
        if (const QString no = formularioNoAdmitido(options, form); !no.isEmpty()) return refuse(no);
        ponerSolicitud(ctx, solicitudDeclaracion(ctx.agentCuit, key, form, summary.depositar));
        return 0;
    } catch (const Error& e) {
        return refuse(e.description());
    }
}

// Forms 5014 and 5015: the agent's stored liquidation of the regime.
int regimeRequest(RunContext& ctx, const Invocation& inv, FormNumber form)
{
    // These options belong to a declaration. Giving one with a regime form is a usage error rather
    // than being silently ignored.
    for (const char* option : {"kind", "year", "month", "seq", "quincena"})
        if (inv.options.contains(option)) return usageError(kSubmissionUsage);
    // This check is what allows number(...) to be dereferenced below without a test.
    if (!wholeNumbers(inv, {{"reg", Whole::Int16}})) return kUsage;
    if (!open(ctx, inv.cuit)) return kRefused;
    try {
        const auto s = solicitudRegimen(ctx.appDb, ctx.systemDb, ctx.agentCuit, form, *number(inv.options.value("reg")));
        // The qualifier is needed to reach the overload for a Refusal, since the local refuse
        // hides it from plain lookup.
        if (const auto* r = std::get_if<Refusal>(&s)) return batch::refuse(*r);
        ponerSolicitud(ctx, std::get<SolicitudGeneracion>(s));
        return 0;
    } catch (const Error& e) {
        return refuse(e.description());
    }
}

int runSubmission(const QStringList& args)
{
    const auto inv = parse(args, {"reg", "kind", "year", "month", "seq", "quincena", "form", "out", "records"},
                           {"reg", "form", "out"});
    if (!inv) return usageError(kSubmissionUsage);
    const auto given = number(inv->options.value("form"));
    const std::optional<FormNumber> form = given ? formNumberOf(*given) : std::nullopt;
    if (!form) return usageError(kSubmissionUsage);
    const QString folder = inv->options.value("out");
    // Both paths are checked before the installation is opened, so a mistyped one ends the run
    // before any liquidation is read.
    if (!QFileInfo(folder).isDir())
        return refuse(QStringLiteral("La carpeta de destino %1 no existe.").arg(QDir::toNativeSeparators(folder)));
    const QString recordsCopy = inv->options.value("records");
    // An existing file is refused, not overwritten. deliver depends on this, because it deletes
    // that path on failure and would otherwise destroy a file that was there before.
    if (!recordsCopy.isEmpty() && pathTaken(recordsCopy))
        return refuse(QStringLiteral("El archivo de registros %1 ya existe.").arg(QDir::toNativeSeparators(recordsCopy)));

    RunContext ctx;
    const int prepared =
        isRegimeForm(*form) ? regimeRequest(ctx, *inv, *form) : declarationRequest(ctx, *inv, *form);
    return prepared != 0 ? prepared : deliver(ctx, folder, recordsCopy);
}

int runDecode(const QStringList& args)
{
    if (args.size() != 2) return usageError(kDecodeUsage);
    // The output must be a new file; the first argument is the encoded input and the second
    // receives the records.
    if (pathTaken(args[1]))
        return refuse(QStringLiteral("El archivo %1 ya existe.").arg(QDir::toNativeSeparators(args[1])));
    try {
        decodificarArchivo(args[0], args[1]);
    } catch (const Error& e) {
        return refuse(e.description());
    }
    return 0;
}

const VerbRegistration submissionVerb({"submission", kSubmissionUsage, runSubmission});
const VerbRegistration decodeVerb({"decode", kDecodeUsage, runDecode});

} // namespace

} // namespace kivar::batch
