// kivar-batch verbs for the agent's signer and registered regimes.

#include "agent/agent_data.h"
#include "agent/document_type.h"
#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "shell/batch_session.h"
#include "store/notifier.h"

#include <QMap>
#include <cstdio>

namespace kivar::batch {

namespace {

// "1,3" → {1, 3}; an empty text → {}; nullopt when an item is not a number.
std::optional<QList<int>> parseIds(const QString& text)
{
    // Empty parts are skipped, so "1,,3" gives {1, 3} and "," gives {}, but a part made of blanks
    // alone fails.
    QList<int> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // toShort limits the ids to 16 bits: 32767 passes, while 32768 makes the whole text
        // nullopt.
        const int id = part.trimmed().toShort(&ok);
        if (!ok) return std::nullopt;
        ids.append(id);
    }
    return ids;
}

// main prints this text after "uso: kivar-batch ", so it has to start with the verb's name.
const char* kSignerUsage =
    "agent-signer CUIT --nombre NOMBRE --caracter CARÁCTER --tipo-doc TIPO --nro-doc NÚMERO   "
    "guarda el firmante del agente";
const char* kRegimesUsage =
    "agent-regimes CUIT [--ret ID,ID... | --sin-ret] [--per ID,ID... | --sin-per]   guarda los regímenes "
    "en que el agente está inscripto; la lista que no se da queda como está, --sin-ret y --sin-per la vacían";
const char* kShowUsage = "agent-show CUIT   muestra el firmante y los regímenes del agente";

// Replaces the signer as a whole: the four options are all required, so a change of one field
// still needs the other three.
int runSigner(const QStringList& args)
{
    const auto inv = parse(args, {"nombre", "caracter", "tipo-doc", "nro-doc"}, {"nombre", "caracter", "tipo-doc", "nro-doc"});
    // parse is tested first because wholeNumbers reads its result. Either one has told the reason
    // before the usage text follows.
    if (!inv || !wholeNumbers(*inv, {{"tipo-doc", Whole::Int32}})) return usageError(kSignerUsage);
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    // tipoDoc goes in as an int and the others as text. number() has a value here, since the
    // option is required and passed the 32-bit test above.
    const Record values{{"nomApe", inv->options.value("nombre")},
                        {"caracterDe", inv->options.value("caracter")},
                        {"tipoDoc", *number(inv->options.value("tipo-doc"))},
                        {"nroDoc", inv->options.value("nro-doc")}};
    // A result that holds a value is the refusal to tell; an empty one means the signer was saved.
    if (auto refusal = guardarDatosAgente(ctx.appDb, ctx.systemDb, ctx.agentCuit, false, {}, {}, values)) {
        tell(ctx.notify(), *refusal);
        return kRefused;
    }
    return 0;
}

// The list of one kind to store: the one given, none when cleared, the
// registrations stored so far when neither.
std::optional<QList<int>> regimesToStore(const Invocation& inv, RunContext& ctx, bool retention)
{
    const QString list = retention ? QStringLiteral("ret") : QStringLiteral("per");
    // runRegimes has already rejected a list that is both given and cleared, so the order of these
    // tests decides nothing for it.
    if (inv.flags.contains(QStringLiteral("sin-") + list)) return QList<int>{};
    if (inv.options.contains(list)) return parseIds(inv.options.value(list));
    return registeredRegimes(ctx.appDb, ctx.agentCuit, retention);
}

// Checks the syntax of both lists before the installation is opened, then works out the two lists
// to store, has them verified together and saves them in one call. With --ret 1,3 alone, retIds is
// {1, 3} and perIds is read back from the store, so the perception registrations stay as they
// were.
int runRegimes(const QStringList& args)
{
    const auto inv = parse(args, {"ret", "per"}, {}, {"sin-ret", "sin-per"});
    if (!inv) return usageError(kRegimesUsage);
    for (const char* list : {"ret", "per"}) {
        const bool given = inv->options.contains(QLatin1String(list));
        const bool cleared = inv->flags.contains(QStringLiteral("sin-") + QLatin1String(list));
        // A missing option reads as an empty text and gives {}, so ids counts only when given is
        // true.
        const auto ids = parseIds(inv->options.value(QLatin1String(list)));
        if (given && cleared) {
            std::fprintf(stderr, "kivar-batch: --%s y --sin-%s se excluyen.\n", list, list);
            return usageError(kRegimesUsage);
        }
        // A text such as "," parses to an empty list and is refused too: clearing takes the
        // explicit flag, never a list that happens to be empty.
        if (given && (!ids || ids->isEmpty())) {
            std::fprintf(stderr, "kivar-batch: --%s espera números de régimen separados por comas (use --sin-%s "
                                 "para vaciar la lista).\n", list, list);
            return usageError(kRegimesUsage);
        }
    }
    if (inv->options.isEmpty() && inv->flags.isEmpty()) {
        std::fprintf(stderr, "kivar-batch: no se indicó ninguna lista de regímenes.\n");
        return usageError(kRegimesUsage);
    }
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    std::optional<QString> refusal;
    try {
        // regimesToStore is nullopt only for a list parseIds cannot read, and the loop above has
        // turned those away, so both results can be dereferenced.
        const QList<int> retIds = *regimesToStore(*inv, ctx, true);
        const QList<int> perIds = *regimesToStore(*inv, ctx, false);
        // Saving is reached only when the check objects to nothing; refusal then carries the
        // answer of whichever step refused.
        refusal = verificarRegimenes(ctx.appDb, retIds, perIds);
        if (!refusal) refusal = guardarRegimenes(ctx.appDb, ctx.agentCuit, retIds, perIds);
    } catch (const Error& e) {
        ctx.notify().ShowError(e.description());
        return kRefused;
    }
    if (refusal) {
        ctx.notify().ShowMessage(*refusal);
        return kRefused;
    }
    return 0;
}

// Writes one tab-separated line per registration: kind, number and description. A registered
// number that regimeList does not hold is still printed, with an empty description.
void printRegimes(DataSession& appDb, const QString& cuit, bool retention)
{
    const QList<RegimeItem> list = regimeList(appDb, retention);
    for (int id : registeredRegimes(appDb, cuit, retention)) {
        QString descrip;
        for (const RegimeItem& r : list)
            if (r.idReg == id) descrip = r.descrip;
        // The temporary made by toUtf8 lives until the end of the full expression, so the pointer
        // holds throughout the printf.
        std::printf("%s\t%d\t%s\n", retention ? "ret" : "per", id, descrip.toUtf8().constData());
    }
}

int runShow(const QStringList& args)
{
    const auto inv = parse(args, {});
    if (!inv) return usageError(kShowUsage);
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    try {
        // Having no stored signer is not a failure: one line with a dash takes the place of the
        // four fields, and the regimes still follow.
        if (const std::optional<Record> signer = cargarFirmante(ctx.appDb, ctx.agentCuit)) {
            std::printf("nomApe\t%s\n", signer->value("nomApe").toString().toUtf8().constData());
            std::printf("caracterDe\t%s\n", signer->value("caracterDe").toString().toUtf8().constData());
            std::printf("tipoDoc\t%s\n", signer->value("tipoDoc").toString().toUtf8().constData());
            std::printf("nroDoc\t%s\n", signer->value("nroDoc").toString().toUtf8().constData());
        } else {
            std::printf("firmante\t-\n");
        }
        printRegimes(ctx.appDb, ctx.agentCuit, true);
        printRegimes(ctx.appDb, ctx.agentCuit, false);
    } catch (const Error& e) {
        ctx.notify().ShowError(e.description());
        return kRefused;
    }
    return 0;
}

// Name, usage and function: main matches the first against the command line, prints the second as
// help and calls the third.
const VerbRegistration signerVerb({"agent-signer", kSignerUsage, runSigner});
const VerbRegistration regimesVerb({"agent-regimes", kRegimesUsage, runRegimes});
const VerbRegistration showVerb({"agent-show", kShowUsage, runShow});

} // namespace

} // namespace kivar::batch
