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
    QList<int> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        ids.append(id);
    }
    return ids;
}

const char* kSignerUsage = "agent-signer CUIT --nombre N --caracter C --tipo-doc ID --nro-doc X";
const char* kRegimesUsage = "agent-regimes CUIT [--ret ID,ID...] [--per ID,ID...]";
const char* kShowUsage = "agent-show CUIT";

int runSigner(const QStringList& args)
{
    const auto inv = parse(args, {"nombre", "caracter", "tipo-doc", "nro-doc"});
    if (!inv || inv->options.size() != 4) return usageError(kSignerUsage);
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    bool ok = false;
    const int tipo = inv->options.value("tipo-doc").toInt(&ok);
    const Record values{{"nomApe", inv->options.value("nombre")},
                        {"caracterDe", inv->options.value("caracter")},
                        {"tipoDoc", ok ? QVariant(tipo) : QVariant()},
                        {"nroDoc", inv->options.value("nro-doc")}};
    if (auto refusal = guardarFirmanteVerificado(ctx.appDb, ctx.systemDb, ctx.agentCuit, values)) {
        ctx.notify().ShowMessage(*refusal);
        return kRefused;
    }
    return 0;
}

int runRegimes(const QStringList& args)
{
    const auto inv = parse(args, {"ret", "per"});
    if (!inv) return usageError(kRegimesUsage);
    const auto retIds = parseIds(inv->options.value("ret"));
    const auto perIds = parseIds(inv->options.value("per"));
    if (!retIds || !perIds) return usageError(kRegimesUsage);
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    std::optional<QString> refusal;
    try {
        refusal = verificarRegimenes(ctx.appDb, *retIds, *perIds);
    } catch (const Error& e) {
        ctx.notify().ShowError(e.description());
        return kRefused;
    }
    if (!refusal) refusal = guardarRegimenes(ctx.appDb, ctx.agentCuit, *retIds, *perIds);
    if (refusal) {
        ctx.notify().ShowMessage(*refusal);
        return kRefused;
    }
    return 0;
}

void printRegimes(DataSession& appDb, const QString& cuit, bool retention)
{
    const QList<RegimeItem> list = regimeList(appDb, retention);
    for (int id : registeredRegimes(appDb, cuit, retention)) {
        QString descrip;
        for (const RegimeItem& r : list)
            if (r.idReg == id) descrip = r.descrip;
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

const VerbRegistration signerVerb({"agent-signer", kSignerUsage, runSigner});
const VerbRegistration regimesVerb({"agent-regimes", kRegimesUsage, runRegimes});
const VerbRegistration showVerb({"agent-show", kShowUsage, runShow});

} // namespace

} // namespace kivar::batch
