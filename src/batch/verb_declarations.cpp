// kivar-batch verbs for declarations: add, list, copy, delete and delete a
// branch, through the same core functions as the declaration browser.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "declarations/declaration_copy.h"
#include "declarations/declaration_entry.h"
#include "declarations/declaration_list.h"
#include "declarations/declaration_tree.h"
#include "shell/batch_session.h"
#include "declarations/declaration_store.h"
#include "store/form_kit.h"

#include <QMap>
#include <QSet>
#include <cstdio>

namespace kivar::batch {

namespace {


const char* kAddUsage =
    "ddjj-add CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES [--seq SECUENCIA] [--quincena Q] "
    "[--semana S --desde dd/mm/aaaa --hasta dd/mm/aaaa]   agrega una declaración jurada";
const char* kListUsage = "ddjj-list CUIT --reg RÉGIMEN --kind ret|per   lista las declaraciones del régimen";
const char* kCopyUsage =
    "ddjj-copy CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES --seq SECUENCIA [--quincena Q] "
    "--to SECUENCIA [--sin-detalle]   copia una declaración en otra secuencia";
const char* kDeleteUsage =
    "ddjj-delete CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES --seq SECUENCIA [--quincena Q]   "
    "elimina una declaración";
const char* kBranchUsage =
    "ddjj-delete-branch CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES --seq SECUENCIA [--quincena Q] "
    "--node RAMA   elimina una rama de la declaración";


// Fills a NewDeclaration from the options, opens the installation and leaves the decision on the
// new declaration to agregoDDJJ, which answers with a refusal or with the key it used.
int runAdd(const QStringList& args)
{
    const auto inv = parseVerb(args, {"reg", "kind", "year", "month", "seq", "quincena", "semana", "desde", "hasta"},
                           {"reg", "kind", "year", "month"});
    if (!inv) return usageError(kAddUsage);
    const auto reg = number(inv->options.value("reg"));
    // Without this test the dereference below would rest on parseVerb alone.
    if (!reg) return usageError(kAddUsage);
    NewDeclaration d;
    d.nroReg = *reg;
    d.retencion = esRetencion(inv->options.value("kind"));
    // These values are passed on as the typed text. A missing --seq becomes 0, while a missing
    // --quincena or --semana stays an empty text.
    d.año = inv->options.value("year");
    d.mes = inv->options.value("month");
    d.secuencia = inv->options.value("seq", "0");
    d.quincena = inv->options.value("quincena");
    d.semana = inv->options.value("semana");
    // A date not given leaves its field as NewDeclaration sets it. A bad one ends the verb before
    // the installation is opened, with the refusal status and no usage text.
    for (const auto* name : {"desde", "hasta"}) {
        const QString text = inv->options.value(name);
        if (text.isEmpty()) continue;
        const QDate date = dayFirst(text);
        if (!date.isValid())
            return fail(MessageKind::Warning, QStringLiteral("La fecha %1 no es válida (dd/mm/aaaa).").arg(text));
        (QLatin1String(name) == QLatin1String("desde") ? d.desde : d.hasta) = date;
    }

    RunContext ctx;
    if (!openRegime(ctx, *inv)) return kRefused;
    // The CUIT comes from the opened context and not from the argument, so openRegime has to come
    // first.
    d.cuit = ctx.agentCuit;
    const AddResult r = agregoDDJJ(ctx.appDb, d);
    if (r.refusal) return refuse(*r.refusal);
    // Built from the key agregoDDJJ returns and not from the options, which may have left out
    // sequence and quincena.
    out(QStringLiteral("Declaración agregada: %1/%2 secuencia %3 quincena %4 %5")
            .arg(r.key.periodo).arg(r.key.año).arg(r.key.secuencia).arg(r.key.quincena)
            .arg(r.percibido ? QStringLiteral("percibido") : QStringLiteral("devengado")));
    return 0;
}

// Needs only the regime and kind, since it lists the agent's declarations of that pair in the
// order ordenInicial gives.
int runList(const QStringList& args)
{
    const auto inv = parseVerb(args, {"reg", "kind"}, {"reg", "kind"});
    if (!inv) return usageError(kListUsage);
    const auto reg = number(inv->options.value("reg"));
    if (!reg) return usageError(kListUsage);
    RunContext ctx;
    if (!openRegime(ctx, *inv)) return kRefused;
    try {
        const Recordset rs = consultoDDJJ(ctx.appDb, ctx.agentCuit, *reg, esRetencion(inv->options.value("kind")),
                                          ordenInicial());
        // Printed after the query: an Error from the query leaves standard output without a
        // heading, while an empty result gives the heading alone.
        out(QStringLiteral("Año\tPeríodo\tSecuencia\tQuincena\tGenerada"));
        for (int i = 0; i < rs.recordCount(); ++i)
            out(QStringList{rs.value(i, "año").toString(), rs.value(i, "periodo").toString(),
                            rs.value(i, "secuencia").toString(), rs.value(i, "formatoQuincena").toString(),
                            rs.value(i, "formatoGenero").toString()}
                    .join(QLatin1Char('\t')));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

// The key options name the origin. --to gives only a sequence, so whatever else identifies the
// copy can come only from the origin's key.
int runCopy(const QStringList& args)
{
    const auto inv = parseVerb(args, {"reg", "kind", "year", "month", "seq", "quincena", "to"},
                           {"reg", "kind", "year", "month", "seq", "to"}, {"sin-detalle"});
    if (!inv) return usageError(kCopyUsage);
    RunContext ctx;
    if (!openRegime(ctx, *inv)) return kRefused;
    const auto origen = declarationOf(ctx, *inv);
    if (!origen) return kRefused;
    // The flag is negated: copying with the detail is the default and --sin-detalle turns it off.
    const CopyResult r = copioDDJJ(ctx.appDb, *origen, inv->options.value("to"), !inv->flags.contains("sin-detalle"));
    if (r.refusal) return refuse(*r.refusal);
    out(DeclarationText::copiaExito);
    return 0;
}

// Resolves the key, checks that the declaration exists and only then deletes it. The verb itself
// asks for no confirmation.
int runDelete(const QStringList& args)
{
    const auto inv = parseVerb(args, {"reg", "kind", "year", "month", "seq", "quincena"},
                           {"reg", "kind", "year", "month", "seq"});
    if (!inv) return usageError(kDeleteUsage);
    RunContext ctx;
    if (!openRegime(ctx, *inv)) return kRefused;
    // The key is built with ctx.agentCuit, so this follows openRegime. A key alone does not mean
    // that the declaration exists.
    const auto key = declarationOf(ctx, *inv);
    if (!key) return kRefused;
    try {
        // Test and deletion share the try, so an Error from either is told and ends in kRefused. A
        // missing declaration gets its own message and the deletion is not reached.
        if (!FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(*key))) return fail(MessageKind::Error, kDeclarationNotFound);
        eliminarDDJJ(ctx.appDb, *key);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    out(QStringLiteral("Declaración eliminada."));
    return 0;
}

// Goes from the typed text to a node of the tree, from the node to its leaves, and hands those
// leaves to eliminoRama. The node is judged by the key's year, kind and quincena before the store
// is asked for the declaration, so a wrong branch is told first even when the declaration is
// missing too.
int runDeleteBranch(const QStringList& args)
{
    const auto inv = parseVerb(args, {"reg", "kind", "year", "month", "seq", "quincena", "node"},
                           {"reg", "kind", "year", "month", "seq", "node"});
    if (!inv) return usageError(kBranchUsage);
    RunContext ctx;
    if (!openRegime(ctx, *inv)) return kRefused;
    const auto key = declarationOf(ctx, *inv);
    if (!key) return kRefused;
    // Only the nodes the declaration's tree shows can be deleted.
    QString node;
    // The root's key is put in ahead of the nodes that nodosDDJJ lists, so naming the root is
    // accepted as well.
    QStringList shown{raizArbol().key};
    for (const auto& n : nodosDDJJ(key->año, key->retencion, key->quincena)) shown << n.key;
    // Case is ignored in what was typed, but node takes the tree's own spelling, which hojasDeRama
    // then receives: where the tree shows pagCuentas, --node PAGCUENTAS yields pagCuentas.
    for (const auto& k : shown)
        if (k.compare(inv->options.value("node"), Qt::CaseInsensitive) == 0) node = k;
    // An empty node means that no key matched; the message lists the ones this declaration does
    // have.
    if (node.isEmpty())
        return fail(MessageKind::Error, QStringLiteral("La declaración no tiene la rama %1; ramas: %2.")
                                            .arg(inv->options.value("node"), shown.join(", ")));
    try {
        if (!FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(*key))) return fail(MessageKind::Error, kDeclarationNotFound);
        eliminoRama(ctx.appDb, *key, hojasDeRama(node, *key));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    out(QStringLiteral("Rama %1 eliminada.").arg(node));
    return 0;
}

// findVerb compares these names with case, so DDJJ-ADD is an unknown verb. Each usage text serves
// twice: main prints it as help, and the verb passes it to usageError when its parse fails.
const VerbRegistration addVerb({"ddjj-add", kAddUsage, runAdd});
const VerbRegistration listVerb({"ddjj-list", kListUsage, runList});
const VerbRegistration copyVerb({"ddjj-copy", kCopyUsage, runCopy});
const VerbRegistration deleteVerb({"ddjj-delete", kDeleteUsage, runDelete});
const VerbRegistration branchVerb({"ddjj-delete-branch", kBranchUsage, runDeleteBranch});

} // namespace

} // namespace kivar::batch
