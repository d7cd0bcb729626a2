// kivar-batch verbs for the liquidations kept per agent and regime: interest
// and surcharge (form 5014) and fines (form 5015), stored as the windows'
// Aceptar stores them and shown as the windows show them.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "liquidation/fine_liquidation.h"
#include "liquidation/interest_liquidation.h"
#include "liquidation/liquidation_chain.h"

namespace kivar::batch {

namespace {

using namespace kivar;

// Stores and shows the interest and the fine liquidation that an agent keeps for one regime. Every
// verb goes through parseRegimeVerb and then openAgentRegime, which fills the RunContext whose
// databases the rest of the verb uses. The store verbs check their option values into a LiqInteres
// or Multa before opening anything, then hand the record over for acceptance, which may still
// refuse it. The show verbs read the stored record and print one name, a tab and its value per
// line.
const char* kIntStoreUsage =
    "liqint-store CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES [--quincena 1|2] --pago dd/mm/aaaa "
    "[--vencimiento dd/mm/aaaa] --interes X --recargo X   guarda la liquidación de intereses y recargos";
const char* kIntShowUsage = "liqint-show CUIT --reg RÉGIMEN --kind ret|per   muestra la liquidación de intereses";
const char* kMultaStoreUsage =
    "multa-store CUIT --reg RÉGIMEN --kind ret|per --tipo 1|2|3 --year AÑO --month MES --quincena Q "
    "--pago dd/mm/aaaa --importe X [--resolucion N] [--expediente C/T/N/A/AL/D]   guarda la multa";
const char* kMultaShowUsage = "multa-show CUIT --reg RÉGIMEN --kind ret|per   muestra la multa";
// parseRegimeVerb puts these in front of both the known and the required options, so a verb lists
// only its own.
const QStringList kRegimeOptions{"reg", "kind"};

// An absent value becomes an empty string, so a show verb still prints the line, with the name and
// tab but nothing after them.
QString shown(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString shown(const std::optional<int>& n) { return n ? QString::number(*n) : QString(); }
QString shown(const std::optional<Money>& m) { return m ? textoImporte(*m) : QString(); }

// The name is decoded as UTF-8 because "año" is not plain ASCII.
void line(const char* name, const QString& value) { out(QString::fromUtf8(name) + QLatin1Char('\t') + value); }

// The installation opened for the agent, who must be registered in the regime
// as --kind says; the regime's number, or nullopt after telling why.
std::optional<int> openAgentRegime(RunContext& ctx, const Invocation& inv)
{
    const auto reg = number(inv.options.value("reg"));
    if (!reg) return std::nullopt;
    // The order matters: open fills ctx, and || skips the regime check, which takes that same ctx,
    // when opening fails.
    if (!open(ctx, inv.cuit) || !declarableRegime(ctx, *reg, inv.options.value("kind") == "ret")) return std::nullopt;
    // Set only after both checks pass, so a refused regime is not left in ctx by this function.
    ctx.liqNroReg = *reg;
    return reg;
}

// Besides the required options, reg must pass the Int16 check and kind must be exactly "ret" or
// "per". That is why openAgentRegime can compare with "ret" alone and take the other case as
// "per". On nullopt the callers print their usage text.
std::optional<Invocation> parseRegimeVerb(const QStringList& args, const QStringList& known, const QStringList& required)
{
    auto inv = parse(args, kRegimeOptions + known, kRegimeOptions + required);
    if (!inv || !wholeNumbers(*inv, {{"reg", Whole::Int16}})) return std::nullopt;
    const QString kind = inv->options.value("kind");
    if (kind != "ret" && kind != "per") return std::nullopt;
    return inv;
}

// Each option of `names` that was given, as a date; false after telling which is not one.
bool dates(const Invocation& inv, std::initializer_list<std::pair<const char*, std::optional<QDate>*>> names)
{
    // An option that was not given leaves its target empty, which is how runIntStore later sees
    // that no due date was typed. Dates ahead of a bad one are already written to their targets,
    // so a caller must drop the record when this returns false.
    for (const auto& [name, target] : names) {
        if (!inv.options.contains(name)) continue;
        const QDate d = dayFirst(inv.options.value(name));
        if (!d.isValid()) {
            fail(MessageKind::Warning,
                 QStringLiteral("--%1: la fecha %2 no es válida (dd/mm/aaaa).").arg(name, inv.options.value(name)));
            return false;
        }
        *target = d;
    }
    return true;
}

// An amount as the window's entry takes it: from 0 to `maximo`, with at most
// `decimales` decimals ("#,###,##0.0" takes no second one).
bool amount(const Invocation& inv, const char* name, int decimales, Money maximo, std::optional<Money>& target)
{
    // There is no test for a missing option, unlike in dates and whole: the callers list their
    // amounts as required, and a new optional amount would need one.
    const QString text = inv.options.value(name);
    // Excess decimals are told apart from a bad amount, before parsing; an empty text means the
    // number of decimals fits.
    if (const QString extra = decimalesExcedidos(text, decimales); !extra.isEmpty()) {
        fail(MessageKind::Warning, QStringLiteral("--%1: %2").arg(QString::fromUtf8(name), extra));
        return false;
    }
    const auto m = Money::parseLocal(text);
    // Both ends are allowed: zero passes, and so does exactly maximo, since only a larger amount
    // is refused.
    if (!m || m->isNegative() || maximo < *m) {
        fail(MessageKind::Warning, QStringLiteral("--%1: el importe %2 no es válido (entre 0,0 y %3, con %4 decimal).")
                                       .arg(QString::fromUtf8(name), text, formatMask(maximo, QStringLiteral("#,###,##0.0")))
                                       .arg(decimales));
        return false;
    }
    target = m;
    return true;
}

// A whole number option within [min, max]; false after telling.
bool whole(const Invocation& inv, const char* name, int min, int max, std::optional<int>& target)
{
    // A missing option counts as success and leaves target empty. Callers may dereference only the
    // options their parser call made required.
    if (!inv.options.contains(name)) return true;
    const auto n = number(inv.options.value(name));
    // The null test must come first, as the comparisons dereference n. The limits are inclusive:
    // for a month between 1 and 12, 12 passes and 13 is refused.
    if (!n || *n < min || *n > max) {
        fail(MessageKind::Warning, QStringLiteral("--%1: el valor %2 no es un número entre %3 y %4.")
                                       .arg(name, inv.options.value(name)).arg(min).arg(max));
        return false;
    }
    target = n;
    return true;
}

// Works in two stages: the options are checked into l without any database, then the agent is
// opened, the fortnight is matched to the regime and the due date is completed before l is offered
// for acceptance.
int runIntStore(const QStringList& args)
{
    const auto inv = parseRegimeVerb(args, {"year", "month", "quincena", "pago", "vencimiento", "interes", "recargo"},
                                     {"year", "month", "pago", "interes", "recargo"});
    if (!inv) return usageError(kIntStoreUsage);
    LiqInteres l;
    std::optional<int> quincena;
    // The chain stops at the first bad option, and the helper has already told the user about it,
    // hence the bare kRefused.
    if (!whole(*inv, "year", 1992, 2500, l.año) || !whole(*inv, "month", 1, 12, l.periodo) ||
        !whole(*inv, "quincena", 1, 2, quincena) || !dates(*inv, {{"pago", &l.pago}, {"vencimiento", &l.vencimiento}}) ||
        !amount(*inv, "interes", kDecimalesInteres, kInteresMaximo, l.interes) ||
        !amount(*inv, "recargo", kDecimalesInteres, kInteresMaximo, l.recargo))
        return kRefused;
    // pago is a required option, so it holds a value once dates has succeeded. The day kPagoMinimo
    // itself is accepted.
    if (*l.pago < kPagoMinimo) return fail(MessageKind::Warning, InteresText::pagoBajoMinimo);
    RunContext ctx;
    try {
        const auto reg = openAgentRegime(ctx, *inv);
        if (!reg) return kRefused;
        // Whether a regime is fortnightly comes from the system database, so this waits until the
        // installation is open. --quincena must be given exactly when the regime is fortnightly: a
        // monthly regime with --quincena 1 is refused, and so is a fortnightly one without the
        // option.
        const bool quincenal = regimenQuincenal(ctx.systemDb, *reg);
        if (quincena && !quincenal)
            return fail(MessageKind::Warning, QStringLiteral("--quincena: el régimen %1 es mensual.").arg(*reg));
        if (!quincena && quincenal)
            return fail(MessageKind::Warning,
                        QStringLiteral("Debe ingresar Quincena: el régimen %1 es quincenal (--quincena 1 o 2).").arg(*reg));
        // Only a monthly regime gets here without a fortnight, so 0 in the record stands for a
        // monthly period.
        l.quincena = quincena.value_or(0);
        // Must run before the next line: once the default date is filled in, has_value() could no
        // longer tell a typed due date from a computed one.
        l.vencimientoManual = l.vencimiento.has_value();
        // The default is worked out from l, so its period and quincena have to be set by now.
        if (!l.vencimiento) l.vencimiento = vencimientoPorDefecto(ctx.systemDb, *reg, l);
        if (auto r = aceptarLiqInteres(ctx.appDb, ctx.systemDb, inv->cuit, *reg, l, QDate::currentDate()))
            return refuse(*r);
        out(QStringLiteral("Liquidación de intereses guardada: a depositar %1").arg(textoTotalADepositar(l)));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

// Reads the record back without changing it; the total, state and check number are computed from
// it at the moment of printing.
int runIntShow(const QStringList& args)
{
    const auto inv = parseRegimeVerb(args, {}, {});
    if (!inv) return usageError(kIntShowUsage);
    RunContext ctx;
    try {
        const auto reg = openAgentRegime(ctx, *inv);
        if (!reg) return kRefused;
        const auto l = leerLiqInteres(ctx.appDb, inv->cuit, *reg);
        // Having nothing stored goes out as a refusal of kind Message, and none of the lines below
        // are printed.
        if (!l) return refuse(Refusal(MessageKind::Message, InteresText::sinLiquidacion));
        line("año", shown(l->año));
        line("mes", shown(l->periodo));
        line("quincena", QString::number(l->quincena));
        line("vencimiento", shown(l->vencimiento));
        line("vencimientoManual", l->vencimientoManual ? QStringLiteral("1") : QStringLiteral("0"));
        line("pago", shown(l->pago));
        line("interes", shown(l->interes));
        line("recargo", shown(l->recargo));
        line("aDepositar", textoTotalADepositar(*l));
        line("estado", QString::number(estadoLiqInteres(*l)));
        // Zeros fill the number up to six decimal digits: 1234 is printed as 001234.
        line("verificador", QStringLiteral("%1").arg(verificadorLiqInteres(inv->cuit, *reg, *l), 6, 10, QLatin1Char('0')));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

// Here quincena is required and 0 is a valid value, whereas liqint-store takes 1 or 2 and only for
// a fortnightly regime.
int runMultaStore(const QStringList& args)
{
    const auto inv = parseRegimeVerb(
        args, {"tipo", "year", "month", "quincena", "pago", "importe", "resolucion", "expediente"},
        {"tipo", "year", "month", "quincena", "pago", "importe"});
    if (!inv) return usageError(kMultaStoreUsage);
    Multa m;
    std::optional<int> tipo, resolucion;
    if (!whole(*inv, "tipo", 1, 3, tipo) || !whole(*inv, "year", 1992, 2500, m.año) ||
        !whole(*inv, "month", 1, 12, m.mes) || !whole(*inv, "quincena", 0, 2, m.quincena) ||
        !whole(*inv, "resolucion", 0, 99999999, resolucion) || !dates(*inv, {{"pago", &m.fechaPago}}) ||
        !amount(*inv, "importe", kDecimalesMulta, kMultaMaximo, m.importe))
        return kRefused;
    m.tipo = *tipo;
    // The parsed number serves only for the range check; the record keeps the text as it was
    // typed.
    if (resolucion) m.nroRes = inv->options.value("resolucion");
    if (inv->options.contains("expediente")) {
        // split keeps empty parts, so missing ones are written as nothing between slashes:
        // "1//3///" gives six parts, of which only the first and third have text.
        const QStringList parts = inv->options.value("expediente").split(QLatin1Char('/'));
        if (parts.size() != kPartesExpediente)
            return fail(MessageKind::Warning,
                        QStringLiteral("--expediente: se esperan seis partes separadas por \"/\" (vacías las que faltan)."));
        for (int i = 0; i < kPartesExpediente; ++i) {
            // The rule depends on the part's position. The first part refused ends the verb before
            // any database is opened, so the partly filled record is simply dropped.
            if (auto r = validarParteExpediente(i, parts.at(i))) return refuse(*r);
            m.expediente[i] = parts.at(i);
        }
    }
    RunContext ctx;
    try {
        const auto reg = openAgentRegime(ctx, *inv);
        if (!reg) return kRefused;
        if (auto r = aceptarMulta(ctx.appDb, inv->cuit, *reg, m)) return refuse(*r);
        out(QStringLiteral("Multa guardada: importe %1").arg(textoImporte(*m.importe)));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

// Follows the same steps as runIntShow, with the file reference spread over one line per part.
int runMultaShow(const QStringList& args)
{
    const auto inv = parseRegimeVerb(args, {}, {});
    if (!inv) return usageError(kMultaShowUsage);
    RunContext ctx;
    try {
        const auto reg = openAgentRegime(ctx, *inv);
        if (!reg) return kRefused;
        const auto m = leerMulta(ctx.appDb, inv->cuit, *reg);
        if (!m) return refuse(Refusal(MessageKind::Message, MultaText::sinMulta));
        line("tipo", QString::number(m->tipo));
        line("tipoTexto", textoTipoMulta(m->tipo));
        line("año", shown(m->año));
        line("mes", shown(m->mes));
        line("quincena", shown(m->quincena));
        line("resolucion", m->nroRes);
        // Parts are stored from index 0 but printed from 1, so expediente[0] appears as
        // "expediente1".
        for (int i = 0; i < kPartesExpediente; ++i)
            out(QStringLiteral("expediente%1\t%2").arg(i + 1).arg(m->expediente[i]));
        line("fechaPago", shown(m->fechaPago));
        line("importe", shown(m->importe));
        line("estado", QString::number(estadoMulta(*m)));
        line("verificador", QStringLiteral("%1").arg(verificadorMulta(inv->cuit, *reg, *m), 6, 10, QLatin1Char('0')));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

// Nothing refers to these objects by name; constructing them hands over each verb's name, usage
// text and function.
const VerbRegistration intStoreVerb({"liqint-store", kIntStoreUsage, runIntStore});
const VerbRegistration intShowVerb({"liqint-show", kIntShowUsage, runIntShow});
const VerbRegistration multaStoreVerb({"multa-store", kMultaStoreUsage, runMultaStore});
const VerbRegistration multaShowVerb({"multa-show", kMultaShowUsage, runMultaShow});

} // namespace

} // namespace kivar::batch
