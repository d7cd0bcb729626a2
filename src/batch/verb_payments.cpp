// kivar-batch verbs for what a declaration holds besides its detail rows:
// payments on account, the first-fortnight payment and the compensation of
// perceptions, through the same core functions as their forms.

#include "batch/detail_verb_support.h"
#include "batch/verbs.h"
#include "detail/detail_leaving.h"
#include "detail/payments_on_account.h"

namespace kivar::batch {

namespace {

using namespace kivar;

// Builds the help line of one verb: its name, the key options from claveUsage() for `kind`, and
// `rest`. The separating space is added only when `rest` is not empty.
QString usage(const char* verb, const char* rest, const char* kind = "")
{
    return QString::fromUtf8(verb) + " CUIT " + claveUsage(kind) + (*rest ? " " : "") + rest;
}

const QString kAddUsage = usage("pcuenta-add", "--fecha dd/mm/aaaa --importe IMPORTE   agrega un pago a cuenta");
const QString kChangeUsage = usage("pcuenta-change", "--nroPCuenta N [--fecha dd/mm/aaaa] [--importe IMPORTE]   modifica un pago a cuenta");
const QString kDeleteUsage = usage("pcuenta-delete", "--nroPCuenta N   elimina un pago a cuenta");
// The two leading spaces join the one usage() adds, which gives the same three-space gap before
// the description as in the other help lines.
const QString kListUsage = usage("pcuenta-list", "  lista los pagos a cuenta y su total");
const QString kPagoUsage = usage("pago-q1", "--pagoQ1 IMPORTE | --vacio   pago de la quincena 1 de una segunda quincena");
const QString kCompUsage = usage("compensacion", "--compensacion IMPORTE | --vacio   compensación de percepciones mensuales", "per");

// Parses the options of the verbs below: the declaration key plus `fields`. The five key options
// listed here are required on top of `required`; quincena is not among them, so its absence is not
// an error here. The callers answer nullopt with their usage line.
std::optional<Invocation> parseKey(const QStringList& args, const QStringList& fields, const QStringList& required,
                                   const QStringList& flags = {})
{
    auto inv = parse(args, declarationKeyOptions() + fields, QStringList{"reg", "kind", "year", "month", "seq"} + required,
                     flags);
    if (!inv) return std::nullopt;
    // The match is exact, so "RET" is refused. runPagoQ1 relies on this: it takes a kind other
    // than "ret" to be "per".
    const QString kind = inv->options.value("kind");
    if (kind != QLatin1String("ret") && kind != QLatin1String("per")) return std::nullopt;
    if (!claveNumerica(*inv)) return std::nullopt;
    return inv;
}

// Turns the outcome of an add or change into the exit code. `nro` is read only when there is no
// refusal; with 3 the line reads "Pago a cuenta agregado: número 3."
int informo(const Aceptacion& a, const char* what)
{
    if (a.refusal) return refuse(*a.refusal);
    out(QStringLiteral("%1 número %2.").arg(QString::fromUtf8(what)).arg(a.nro));
    return 0;
}

int noExiste(qint64 n)
{
    return refuse({MessageKind::Error, QStringLiteral("La declaración no tiene el pago a cuenta número %1.").arg(n), {}});
}

int runStore(const QStringList& args, bool change)
{
    const auto inv = change ? parseKey(args, {"nroPCuenta", "fecha", "importe"}, {"nroPCuenta"})
                            : parseKey(args, {"fecha", "importe"}, {"fecha", "importe"});
    if (!inv) return usageError(qPrintable(change ? kChangeUsage : kAddUsage));
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDeclaracion(ctx, *inv, "pagCuentas", key)) return rc;
    PagoCuenta p;
    int n = 0;
    if (change) {
        if (!leoNumeroFila(*inv, tablaPagosCuenta().nro, n)) return kUsage;
        std::optional<Record> row;
        try {
            row = filaDe(ctx.appDb, tablaPagosCuenta(), key, n);
        } catch (const Error& e) {
            return refuse({MessageKind::Error, e.description(), {}});
        }
        if (!row) return noExiste(n);
        p = pagoCuentaDe(*row);
    }
    if (!leoFecha(*inv, "fecha", p.fecha) || !leoImporte(*inv, "importe", p.importe)) return kRefused;
    const QDate hoy = QDate::currentDate();
    return change ? informo(modificoPagoCuenta(ctx.appDb, key, n, p, hoy), "Pago a cuenta modificado: ahora es el")
                  : informo(agregoPagoCuenta(ctx.appDb, key, p, hoy), "Pago a cuenta agregado:");
}

int runDelete(const QStringList& args)
{
    const auto inv = parseKey(args, {"nroPCuenta"}, {"nroPCuenta"});
    if (!inv) return usageError(qPrintable(kDeleteUsage));
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDeclaracion(ctx, *inv, "pagCuentas", key)) return rc;
    int n = 0;
    if (!leoNumeroFila(*inv, tablaPagosCuenta().nro, n)) return kUsage;
    try {
        if (!eliminoPagoCuenta(ctx.appDb, key, n)) return noExiste(n);
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    out(QStringLiteral("Pago a cuenta número %1 eliminado.").arg(n));
    return 0;
}

int runList(const QStringList& args)
{
    const auto inv = parseKey(args, {}, {});
    if (!inv) return usageError(qPrintable(kListUsage));
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDeclaracion(ctx, *inv, "pagCuentas", key)) return rc;
    try {
        // Written before the rows are read, so a declaration without payments still shows the
        // heading and a total. If reading fails halfway, the lines already written stay and the
        // exit code tells the failure.
        out(QStringLiteral("nroPCuenta\tFecha pago\tImporte"));
        recorroPagosCuenta(ctx.appDb, key, [](const Record& r) {
            const PagoCuenta p = pagoCuentaDe(r);
            out(r.value(tablaPagosCuenta().nro).toString() + '\t' + fechaTexto(p.fecha) + '\t'
                + formatMask(p.importe, "#,###,##0.00"));
        });
        // The total is asked of totalPagosCuenta() separately, not added up while the rows are
        // listed.
        out("Total de pagos a cuenta: " + formatMask(totalPagosCuenta(ctx.appDb, key), "#,###,##0.00"));
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    return 0;
}

// The value of a totals entry: --NAME amount, or --vacio for an empty entry.
// nullopt in `ok` tells that the options were wrong.
bool leoTotal(const Invocation& inv, const QString& name, const QString& label, const QString& control,
              std::optional<Money>& value)
{
    // `value` is left untouched, so the caller must pass it in empty for --vacio to mean an empty
    // entry.
    if (inv.flags.contains("vacio")) return true;
    Money m;
    if (!leoImporte(inv, name, m)) return false;
    // The refusal is told here, so the callers only return kRefused and must not tell it again.
    if (auto r = importeAdmitido(m, kRangoPago, label, control)) {
        refuse(*r);
        return false;
    }
    value = m;
    return true;
}

// Sets or empties the first-fortnight payment of a second-fortnight
// declaration, with the checks the form makes when it is left.
int runPagoQ1(const QStringList& args)
{
    const auto inv = parseKey(args, {"pagoQ1"}, {}, {"vacio"});
    // Equal answers mean that both options were given or neither was, and both cases are wrong.
    // Exactly one of --pagoQ1 and --vacio passes.
    if (!inv || inv->flags.contains("vacio") == inv->options.contains("pagoQ1")) return usageError(qPrintable(kPagoUsage));
    const bool ret = inv->options.value("kind") == QLatin1String("ret");
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDeclaracion(ctx, *inv, ret ? "ret" : "per", key)) return rc;
    // Neither a monthly declaration (0) nor a first fortnight (1) has this entry.
    if (key.quincena != 2)
        return refuse({MessageKind::Error,
                        QStringLiteral("El pago de la quincena 1 sólo se ingresa en declaraciones de la segunda quincena."),
                        {}});
    std::optional<Money> pago;
    if (!leoTotal(*inv, "pagoQ1", "Pago quincena 1", ret ? "txtPagQ1" : "txtPago", pago)) return kRefused;
    try {
        const TotalesDetalle t = totalesDetalle(ctx.appDb, tablaDe(ret), key);
        // The check runs before anything is stored, against totals computed from the rows in the
        // database. The `false` in these calls is `true` in runCompensacion, which handles monthly
        // declarations.
        const Salida s = ret ? controloSalidaRet(false, pago, t.q1, t.filas > 0)
                             : controloSalidaPer(false, pago, t.q1, t.filas > 0, std::nullopt, t.total);
        if (s.refusal) return refuse(*s.refusal);
        // guardoTotalesPer() takes both totals of a perception declaration; the compensation
        // belongs to monthly ones, so it goes as nullopt here.
        const auto r = ret ? guardoPagoQ1Ret(ctx.appDb, key, false, pago, t.q1)
                           : guardoTotalesPer(ctx.appDb, key, false, pago, std::nullopt);
        if (r) return refuse(*r);
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    out(pago ? "Pago quincena 1: " + importeTexto(*pago) : QStringLiteral("Pago quincena 1 eliminado."));
    return 0;
}

// Sets or empties the compensation of a monthly perception declaration,
// where the form shows and enables the entry, with the check of leaving.
int runCompensacion(const QStringList& args)
{
    // parseKey() requires --kind, but this verb has just one valid value, so it is filled in when
    // missing. An explicit "--kind ret" is kept and refused below.
    auto withKind = args;
    if (!args.contains("--kind")) withKind << "--kind" << "per";
    const auto inv = parseKey(withKind, {"compensacion"}, {}, {"vacio"});
    if (!inv || inv->options.value("kind") != QLatin1String("per")
        || inv->flags.contains("vacio") == inv->options.contains("compensacion"))
        return usageError(qPrintable(kCompUsage));
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDeclaracion(ctx, *inv, "per", key)) return rc;
    std::optional<Money> comp;
    if (!leoTotal(*inv, "compensacion", "Total compensación", "txtComp", comp)) return kRefused;
    try {
        if (key.quincena != 0)
            return refuse({MessageKind::Error,
                            QStringLiteral("La compensación sólo se ingresa en declaraciones mensuales."), {}});
        if (!compensacionPermitida(ctx.systemDb, key.nroReg))
            return refuse({MessageKind::Error,
                            QStringLiteral("El régimen %1 no admite compensación de percepciones.").arg(key.nroReg), {}});
        const TotalesDetalle t = totalesDetalle(ctx.appDb, tablaPercepciones(), key);
        const ControlesCompensacion cc = controlesCompensacion(true, t.filas > 0 ? 1 : 5, t.total);
        // Only setting an amount is barred while the entry is disabled. With --vacio `comp` is
        // empty and passes this check, even when there are no rows or the total is negative.
        if (comp && !cc.habilitado)
            return refuse({MessageKind::Error,
                            t.filas == 0 ? QStringLiteral("La compensación se ingresa cuando la declaración tiene percepciones.")
                                         : QStringLiteral("La compensación no se ingresa cuando el total de percepciones es negativo."),
                            {}});
        const Salida s = controloSalidaPer(true, std::nullopt, {}, t.filas > 0, comp, t.total);
        if (s.refusal) return refuse(*s.refusal);
        if (auto r = guardoTotalesPer(ctx.appDb, key, true, std::nullopt, comp)) return refuse(*r);
        // Told only after storing has succeeded; the amount to deposit is worked out for the
        // message from the row total and the new compensation.
        if (comp) out("Total percepciones a depositar: " + importeTexto(percepcionesADepositar(t.total, comp)));
        else out(QStringLiteral("Compensación eliminada."));
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    return 0;
}

// Registration happens while the file's constants are initialised, in the order they are written.
// The usage texts must therefore stay above these lines, or they would be passed before being
// built. The lambdas fix the `change` argument of runStore.
const VerbRegistration addVerb({"pcuenta-add", kAddUsage, [](const QStringList& a) { return runStore(a, false); }});
const VerbRegistration changeVerb({"pcuenta-change", kChangeUsage, [](const QStringList& a) { return runStore(a, true); }});
const VerbRegistration deleteVerb({"pcuenta-delete", kDeleteUsage, runDelete});
const VerbRegistration listVerb({"pcuenta-list", kListUsage, runList});
const VerbRegistration pagoVerb({"pago-q1", kPagoUsage, runPagoQ1});
const VerbRegistration compVerb({"compensacion", kCompUsage, runCompensacion});

} // namespace

} // namespace kivar::batch
