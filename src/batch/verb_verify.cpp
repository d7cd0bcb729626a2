// kivar-batch verify CUIT [--reparar]: the kept count and totals of every
// declaration of the agent against a recount of its rows.

#include "batch/batch_support.h"
#include "batch/detail_verb_support.h"
#include "batch/verbs.h"
#include "store/detail_sums.h"

namespace kivar::batch {

namespace {

const QString kUsageText = QStringLiteral(
    "verify CUIT [--reparar]   recuenta las filas y los totales de cada declaración del agente y muestra "
    "las diferencias con los guardados; --reparar guarda los recontados");

QString sumasTexto(const TotalesDetalle& t)
{
    // The three amounts go into one arg() call, which fills %2 to %4 in a single pass after the
    // row count has taken %1.
    return QStringLiteral("%1 filas, total %2, quincena 1 %3, quincena 2 %4")
        .arg(t.filas)
        .arg(importeTexto(t.total), importeTexto(t.q1), importeTexto(t.q2));
}

QString declaracionTexto(const DiferenciaSumas& d)
{
    const DeclarationKey& k = d.key;
    // The month is padded to two digits, so periodo 3 of año 2004 reads "03/2004".
    return QStringLiteral("%1 de la declaración %2/%3, secuencia %4, quincena %5, régimen %6")
        .arg(d.tabla)
        .arg(k.periodo, 2, 10, QLatin1Char('0'))
        .arg(k.año)
        .arg(k.secuencia)
        .arg(k.quincena)
        .arg(k.nroReg);
}

// Returns 0 when nothing differs or when the differences were repaired, and kRefused when they
// were only reported. A caller can therefore tell from the exit status whether stored totals still
// disagree.
int runVerify(const QStringList& args)
{
    const auto inv = parse(args, {}, {}, {QStringLiteral("reparar")});
    if (!inv) return usageError(qPrintable(kUsageText));
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    const bool reparo = inv->flags.contains(QStringLiteral("reparar"));
    QList<DiferenciaSumas> diferencias;
    // The whole check runs before anything is printed, so a store failure shows only its own
    // description and no partial list of differences.
    try {
        diferencias = verificoSumas(ctx.appDb, ctx.agentCuit, reparo);
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    // Each difference is listed with --reparar too, so the output keeps a record of the stored
    // figures that the recount replaced.
    for (const auto& d : diferencias)
        out(QStringLiteral("Totales distintos del recuento en %1: guardados %2; recontados %3.")
                .arg(declaracionTexto(d), sumasTexto(d.guardadas), sumasTexto(d.contadas)));
    if (diferencias.isEmpty()) {
        out(QStringLiteral("Los totales guardados de todas las declaraciones coinciden con el recuento."));
        return 0;
    }
    const QString cuantas = diferencias.size() == 1 ? QStringLiteral("1 declaración")
                                                    : QStringLiteral("%1 declaraciones").arg(diferencias.size());
    if (reparo) {
        out(QStringLiteral("Se repararon los totales de %1.").arg(cuantas));
        return 0;
    }
    out(QStringLiteral("%1 con totales distintos del recuento; nada se modificó "
                       "(kivar-batch verify CUIT --reparar los corrige).")
            .arg(cuantas));
    return kRefused;
}

// Objects in one file are initialised from top to bottom, so this must stay below kUsageText,
// whose text is copied into the Verb here.
const VerbRegistration registration({QStringLiteral("verify"), kUsageText, runVerify});

} // namespace

} // namespace kivar::batch
