// kivar-batch verbs for the tax liquidation: the interest coefficient, the
// official due date, a declaration's liquidation figures and storing a
// liquidation as the window's Aceptar does, all through the core functions
// the windows call.

#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "liquidation/accept_liquidation.h"
#include "shell/installation.h"
#include "shell/startup.h"
#include "store/form_kit.h"

namespace kivar::batch {

namespace {


const char* kCoefUsage = "coef VENC DEP   coeficiente de interés entre dos fechas dd/mm/aaaa";
const char* kDueUsage =
    "due-date --reg RÉGIMEN --year AÑO --month MES [--quincena Q] [--percibido]   fecha de vencimiento oficial";
const char* kShowUsage = "liq-show CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES --seq SECUENCIA "
                         "[--quincena Q]   cifras de la liquidación del impuesto";
const char* kStoreUsage =
    "liq-store CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES --seq SECUENCIA [--quincena Q] "
    "--deposito dd/mm/aaaa [--vencimiento dd/mm/aaaa] [--coef X] [--total X] [--pagos X] "
    "[--vencimiento-q1 dd/mm/aaaa] [--coef-q1 X]   guarda la liquidación como Aceptar";
const QStringList kKeyOptions = declarationKeyOptions();
// quincena is left out because it may be omitted; every other part of the declaration's key must
// be given.
const QStringList kKeyRequired{"reg", "kind", "year", "month", "seq"};

// No date gives an empty text, so a figure without one still prints its name and the tab.
QString shown(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Opens only the system database of the installation, read-only.
bool openSystem(DataSession& systemDb)
{
    try {
        if (systemDb.Open(systemDbPath(installationDir()), databasePassword(), false, true, DatabaseKind::System) == 0)
            return true;
    } catch (const Error& e) {  // no password to open it with
        notifier().ShowError(e.description());
        return false;
    }
    notifier().ShowMessage(systemDb.OpenError());
    return false;
}

// Takes exactly two bare dates, the due date first and the deposit date second. Both are checked
// before the database is opened, and the first bad one is the one reported.
int runCoef(const QStringList& args)
{
    if (args.size() != 2) return usageError(kCoefUsage);
    const QDate venc = dayFirst(args.at(0)), dep = dayFirst(args.at(1));
    for (const auto& [date, text] : {std::pair{venc, args.at(0)}, {dep, args.at(1)}})
        if (!date.isValid()) return fail(MessageKind::Warning, QStringLiteral("La fecha %1 no es válida (dd/mm/aaaa).").arg(text));
    DataSession systemDb;
    if (!openSystem(systemDb)) return kRefused;
    Coeficiente k;
    if (!coeficienteInteres(systemDb, venc, dep, k, true, &notifier())) return kRefused;
    out(k.texto());
    return 0;
}

int runDueDate(const QStringList& args)
{
    // No CUIT: the options come first.
    const auto inv = parse(QStringList{"-"} + args, {"reg", "year", "month", "quincena"}, {"reg", "year", "month"},
                           {"percibido"});
    if (!inv || !wholeNumbers(*inv, {{"reg", Whole::Int16}, {"year", Whole::Int16}, {"month", Whole::Int16},
                                     {"quincena", Whole::Int16}}))
        return usageError(kDueUsage);
    const auto reg = number(inv->options.value("reg"));
    const auto año = number(inv->options.value("year"));
    const auto mes = number(inv->options.value("month"));
    const auto q = number(inv->options.value("quincena", "0"));
    if (!reg || !año || !mes || !q) return usageError(kDueUsage);
    DataSession systemDb;
    if (!openSystem(systemDb)) return kRefused;
    try {
        const auto venc = buscarVencimiento(systemDb, *reg, inv->flags.contains("percibido"), *año, *mes, *q);
        if (!venc) return fail(MessageKind::Message, textoSinVencimiento(*reg, *año, *mes, *q));
        out(shown(venc));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

// Writes one figure a line as prefix, name, tab and value. The prefix tells two sets apart, as in
// q1.saldo and q2.saldo; a liquidation without a coefficient keeps its line with an empty value,
// so the number of lines stays the same.
void printFigures(const QString& prefix, const Liquidacion& l)
{
    const auto line = [&](const char* name, const QString& value) { out(prefix + name + QLatin1Char('\t') + value); };
    line("total", textoImporte(l.total));
    line("pagosACuenta", textoImporte(l.pagos));
    line("saldo", textoImporte(l.saldo));
    line("vencimiento", shown(l.vencimiento));
    line("deposito", shown(l.deposito));
    line("dias", QString::number(l.dias));
    line("coeficiente", l.coeficiente ? l.coeficiente->texto() : QString());
    line("interes", textoImporte(l.interes));
    line("subtotal", textoImporte(l.subtotal));
    line("recargo", textoPorcentaje(l.recargo));
    line("montoRecargo", textoImporte(l.montoRecargo));
    line("aDepositar", textoImporte(l.aDepositar));
}

// Opens the installation and finds the declaration the options name.
std::optional<DeclarationKey> openDeclaration(RunContext& ctx, const Invocation& inv)
{
    // The regime is opened first because declarationOf and the search below work on the ctx it
    // prepares.
    if (!openRegime(ctx, inv)) return std::nullopt;
    const auto key = declarationOf(ctx, inv);
    if (!key) return std::nullopt;
    // Having a key does not prove that the declaration is stored, so its row is looked up before
    // anything is calculated. Both callers run this inside their try, where a thrown Error is
    // reported.
    if (!FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(*key))) {
        fail(MessageKind::Error, kDeclarationNotFound);
        return std::nullopt;
    }
    return key;
}

int runShow(const QStringList& args)
{
    const auto inv = parseVerb(args, kKeyOptions, kKeyRequired);
    if (!inv) return usageError(kShowUsage);
    RunContext ctx;
    try {
        const auto key = openDeclaration(ctx, *inv);
        if (!key) return kRefused;
        const LiquidacionDeclaracion liq = liquidacionDeclaracion(ctx.appDb, ctx.systemDb, *key);
        // With a first fortnight present, both sets are printed and then an unprefixed total,
        // which is the amount to deposit for the two together. In the single set the unprefixed
        // total is the liquidation's own total, and the amount to deposit is in aDepositar.
        if (liq.primeraQuincena) {
            printFigures("q1.", *liq.primeraQuincena);
            printFigures("q2.", liq.liquidacion);
            out(QStringLiteral("total\t") + textoImporte(liq.totalADepositar));
        } else {
            printFigures({}, liq.liquidacion);
        }
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

// An amount option as the window's entry takes it: "#,###,##0.00" from
// `minimum` up to 9.999.999,99.
std::optional<Money> amountOption(const Invocation& inv, const char* name, Money minimum, bool& bad)
{
    if (!inv.options.contains(name)) return std::nullopt;
    const QString text = inv.options.value(name);
    if (const QString extra = decimalesExcedidos(text, 2); !extra.isEmpty()) {
        fail(MessageKind::Warning, QStringLiteral("--%1: %2").arg(name, extra));
        bad = true;
        return std::nullopt;
    }
    const auto m = Money::parseLocal(text);
    const Money top = *Money::parseLocal("9.999.999,99");
    if (!m || *m < minimum || top < *m) {
        fail(MessageKind::Warning, QStringLiteral("--%1: el importe %2 no es válido (entre %3 y 9.999.999,99).")
                                       .arg(name, text, textoImporte(minimum)));
        bad = true;
        return std::nullopt;
    }
    return m;
}

// Applies a typed due date and coefficient to a window's entry, as the
// window would take them; false (after telling) where the window could not.
bool applyDates(DataSession& systemDb, EntradaVentana& e, const Invocation& inv, const QString& vencName,
                const QString& coefName, const QDate& deposito)
{
    if (inv.options.contains(vencName)) {
        const QDate v = dayFirst(inv.options.value(vencName));
        if (!v.isValid()) {
            fail(MessageKind::Warning, QStringLiteral("--%1: la fecha %2 no es válida (dd/mm/aaaa).")
                                           .arg(vencName, inv.options.value(vencName)));
            return false;
        }
        e.vencimiento = v;
        e.vencManual = true;
    }
    e.deposito = deposito;
    refrescarEntrada(systemDb, e);
    if (!inv.options.contains(coefName)) return true;
    const auto typed = Coefficient::parseLocal(inv.options.value(coefName));
    if (const QString extra = decimalesExcedidos(inv.options.value(coefName), 8); !extra.isEmpty()) {
        fail(MessageKind::Warning, QStringLiteral("--%1: %2").arg(coefName, extra));
        return false;
    }
    if (!e.coefManual) {
        fail(MessageKind::Warning, QStringLiteral("--%1: el coeficiente se calcula de las fechas; sólo se ingresa "
                                                  "para vencimientos anteriores al 02/05/1977.").arg(coefName));
        return false;
    }
    if (!typed) {
        fail(MessageKind::Warning,
             QStringLiteral("--%1: el coeficiente %2 no es un número.").arg(coefName, inv.options.value(coefName)));
        return false;
    }
    e.coeficiente = Coeficiente::de(*typed);
    return true;
}

// A refusal for want of a due date, when none is stored, none was given and
// none is on record, says which one is missing and how to give it.
Refusal dueDateHint(const Refusal& r, const Invocation& inv, const EntradaVentana& e, const EntradaVentana& q1)
{
    const bool first = r.field == QLatin1String("txtVenceQ1");
    const EntradaVentana& entry = first ? q1 : e;
    const QString option = first ? QStringLiteral("vencimiento-q1") : QStringLiteral("vencimiento");
    if ((!first && r.field != QLatin1String("txtVence")) || entry.vencimiento || entry.sinVencimiento.isEmpty()
        || inv.options.contains(option))
        return r;
    return Refusal(r.kind, QStringLiteral("%1 Para ingresarla: --%2 dd/mm/aaaa.").arg(entry.sinVencimiento, option), r.field);
}

int runStore(const QStringList& args)
{
    const auto inv = parseVerb(args, kKeyOptions + QStringList{"deposito", "vencimiento", "coef", "total", "pagos",
                                                               "vencimiento-q1", "coef-q1"},
                               kKeyRequired + QStringList{"deposito"});
    if (!inv) return usageError(kStoreUsage);
    const QDate deposito = dayFirst(inv->options.value("deposito"));
    if (!deposito.isValid())
        return fail(MessageKind::Warning,
                    QStringLiteral("--deposito: la fecha %1 no es válida (dd/mm/aaaa).").arg(inv->options.value("deposito")));
    RunContext ctx;
    try {
        const auto key = openDeclaration(ctx, *inv);
        if (!key) return kRefused;
        const TipoLiq tipo = tipoLiquidacion(*key);
        const bool typesTotal = tipo == TipoLiq::PrimeraQuincena || tipo == TipoLiq::Anterior2000;
        const std::pair<const char*, bool> allowed[] = {{"total", typesTotal},
                                                        {"pagos", tipo == TipoLiq::Anterior2000},
                                                        {"vencimiento-q1", tipo == TipoLiq::SegundaQuincena},
                                                        {"coef-q1", tipo == TipoLiq::SegundaQuincena}};
        for (const auto& [name, ok] : allowed)
            if (!ok && inv->options.contains(name))
                return fail(MessageKind::Warning,
                            QStringLiteral("--%1 no corresponde a la liquidación de esta declaración jurada.").arg(name));

        const QDate hoy = QDate::currentDate();
        EntradaVentana e = entradaGuardada(ctx.appDb, ctx.systemDb, *key, hoy);
        bool bad = false;
        const Money minimum = key->retencion ? Money() : -*Money::parseLocal("9.999.999,99");
        if (auto t = amountOption(*inv, "total", minimum, bad)) e.total = t;
        if (auto p = amountOption(*inv, "pagos", Money(), bad)) e.pagos = p;
        if (bad || !applyDates(ctx.systemDb, e, *inv, "vencimiento", "coef", deposito)) return kRefused;

        std::optional<Refusal> refusal;
        EntradaVentana q1;
        if (tipo == TipoLiq::SegundaQuincena) {
            q1 = entradaGuardada(ctx.appDb, ctx.systemDb, *key, hoy, true);
            if (!applyDates(ctx.systemDb, q1, *inv, "vencimiento-q1", "coef-q1", deposito)) return kRefused;
            refusal = aceptarLiquidacionQ2(ctx.appDb, ctx.systemDb, *key, e, q1, hoy);
        } else {
            refusal = aceptarLiquidacion(ctx.appDb, ctx.systemDb, *key, e, hoy);
        }
        if (refusal) return refuse(dueDateHint(*refusal, *inv, e, q1));
        out(QStringLiteral("Liquidación guardada: a depositar %1")
                .arg(textoImporte(liquidacionDeclaracion(ctx.appDb, ctx.systemDb, *key).totalADepositar)));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

const VerbRegistration coefVerb({"coef", kCoefUsage, runCoef});
const VerbRegistration dueVerb({"due-date", kDueUsage, runDueDate});
const VerbRegistration showVerb({"liq-show", kShowUsage, runShow});
const VerbRegistration storeVerb({"liq-store", kStoreUsage, runStore});

} // namespace

} // namespace kivar::batch
