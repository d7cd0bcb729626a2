/*
 * Gives the kivar-batch verbs their common steps: reading the command line, opening the
 * installation, and turning refusals into messages and exit codes. Arguments pass through
 * parseVerb, which builds on parse and adds the checks of --kind and of number ranges; openRegime
 * and declarationOf then work on the Invocation it returns. Functions that return false or nullopt
 * after a failed check have already told the user why, so callers just stop. Results go to
 * standard output through out, apart from the complaints on standard error.
 */
#include "batch/batch_support.h"

#include "declarations/declaration_list.h"
#include "presentation/regime_chooser.h"
#include "shell/batch_session.h"

#include <cstdio>
#include <limits>

namespace kivar::batch {

namespace {

// Writes UTF-8 bytes directly, so accents do not depend on the locale of the C library.
void complain(const QString& text)
{
    const QByteArray b = (QStringLiteral("kivar-batch: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// Two dashes are needed, so a negative number such as -5 still counts as a value.
bool isOption(const QString& arg) { return arg.startsWith(QLatin1String("--")); }

// How a text is shown inside a message: a control character as its code.
QString shown(const QString& text)
{
    // A tab comes out as \x09 and a line feed as \x0a: two hexadecimal digits, padded with a zero.
    QString out;
    for (const QChar c : text)
        out += c.category() == QChar::Other_Control ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                                    : QString(c);
    return out;
}

} // namespace

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// Stops at the first argument at fault and quotes it through shown, so that the message does not
// itself carry the control character to the terminal.
bool printableArguments(const QStringList& args)
{
    for (const QString& a : args)
        if (hasControlCharacter(a)) {
            complain(QStringLiteral("el argumento «%1» contiene caracteres de control (salto de línea, "
                                    "tabulación, escape...), que no se admiten.")
                         .arg(shown(a)));
            return false;
        }
    return true;
}

// Expects the C.U.I.T. first, then options in any order: names in `known` take the next argument
// as their value, names in `flags` stand alone. The first fault ends the reading with one message
// and nullopt.
std::optional<Invocation> parse(const QStringList& args, const QStringList& known, const QStringList& required,
                                const QStringList& flags)
{
    if (!printableArguments(args)) return std::nullopt;
    if (args.isEmpty() || isOption(args.first())) {
        complain(QStringLiteral("falta la C.U.I.T. del agente."));
        return std::nullopt;
    }
    Invocation inv{args.first(), {}, {}};
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (!isOption(arg)) {
            complain(QStringLiteral("argumento no esperado: «%1».").arg(arg));
            return std::nullopt;
        }
        // Names are compared and kept without the dashes: "--reg" becomes "reg".
        const QString name = arg.mid(2);
        if (flags.contains(name)) {
            inv.flags.insert(name);
            continue;
        }
        if (!known.contains(name)) {
            complain(QStringLiteral("opción desconocida: %1.").arg(arg));
            return std::nullopt;
        }
        // A repeated option is refused, as neither of the two values has a better claim; a
        // repeated flag is accepted.
        if (inv.options.contains(name)) {
            complain(QStringLiteral("la opción %1 está repetida.").arg(arg));
            return std::nullopt;
        }
        // In "--reg --year 2024" the value of --reg is missing; without this test "--year" would
        // be taken as that value.
        if (i + 1 >= args.size() || isOption(args.at(i + 1))) {
            complain(QStringLiteral("falta el valor de la opción %1.").arg(arg));
            return std::nullopt;
        }
        // The increment steps over the value, which the loop would otherwise reject as an
        // unexpected argument.
        inv.options.insert(name, args.at(++i));
    }
    // Checked after the loop, since a required option may stand anywhere on the line.
    for (const auto& r : required)
        if (!inv.options.contains(r)) {
            complain(QStringLiteral("falta la opción --%1.").arg(r));
            return std::nullopt;
        }
    return inv;
}

// Decimal whole numbers, spaces around them allowed: " 07 " gives 7, while "7a", an empty text or
// a value too large for int gives nullopt.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Checks the options that are present and skips the others; whether one is required is for parse
// to decide.
bool wholeNumbers(const Invocation& inv, const QList<QPair<QString, Whole>>& options)
{
    for (const auto& [name, type] : options) {
        if (!inv.options.contains(name)) continue;
        const QString text = inv.options.value(name);
        bool ok = false;
        // Read in 64 bits and then compared with the limits of the type: 40000 is refused as Int16
        // (at most 32767) but passes as Int32.
        const qlonglong n = text.trimmed().toLongLong(&ok);
        const qlonglong low = type == Whole::Int16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qlonglong high = type == Whole::Int16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        if (!ok || n < low || n > high) {
            complain(QStringLiteral("el valor «%1» de --%2 no es válido: se espera un número entero entre %3 y %4.")
                         .arg(text, name).arg(low).arg(high));
            return false;
        }
    }
    return true;
}

// The program's default notifier when one is set, looked up at each call; otherwise one that
// writes to standard error and lives until the program ends.
Notifier& notifier()
{
    static StderrNotifier fallback(false);
    Notifier* n = defaultNotifier();
    return n ? *n : fallback;
}

int usageError(const char* usage)
{
    std::fprintf(stderr, "uso: kivar-batch %s\n", usage);
    return kUsage;
}

void out(const QString& line)
{
    const QByteArray b = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

bool open(RunContext& ctx, const QString& cuit)
{
    // Set before opening, because a failure to open is reported through it.
    ctx.notifier = &notifier();
    if (auto failure = openInstallation(ctx, cuit)) {
        reportFailure(*ctx.notifier, *failure);
        return false;
    }
    return true;
}

const QStringList& declarationKeyOptions()
{
    static const QStringList names{"reg", "kind", "year", "month", "seq", "quincena"};
    return names;
}

// Reads 05/03/2024 as 5 March; a text that does not fit the format gives an invalid QDate, which
// the caller has to test for.
QDate dayFirst(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")); }

// A refusal by the rule and a database error both show their message and give false, so the caller
// cannot tell them apart.
bool declarableRegime(RunContext& ctx, int nroReg, bool retencion)
{
    try {
        if (auto refusal = regimenDeclarable(ctx.appDb, ctx.agentCuit, nroReg, retencion)) {
            ctx.notify().ShowMessage(*refusal);
            return false;
        }
    } catch (const Error& e) {
        ctx.notify().ShowError(e.description());
        return false;
    }
    return true;
}

std::optional<Invocation> parseVerb(const QStringList& args, const QStringList& known, const QStringList& required,
                                    const QStringList& flags)
{
    auto inv = parse(args, known, required, flags);
    if (!inv) return std::nullopt;
    // A missing --kind fails here as well, even when the verb did not list it as required.
    const QString kind = inv->options.value("kind");
    if (kind != QLatin1String("ret") && kind != QLatin1String("per")) {
        std::fprintf(stderr, "kivar-batch: --kind debe ser ret o per.\n");
        return std::nullopt;
    }
    // One list serves all verbs, because names absent from the command line are skipped.
    if (!wholeNumbers(*inv, {{"reg", Whole::Int16}, {"year", Whole::Int32}, {"month", Whole::Int16},
                             {"seq", Whole::Int16}, {"quincena", Whole::Int16}, {"semana", Whole::Int16},
                             {"to", Whole::Int16}}))
        return std::nullopt;
    return inv;
}

bool openRegime(RunContext& ctx, const Invocation& inv)
{
    // The order matters: the regime is looked up in the database that open prepares. The number is
    // used without a test, so `inv` must come from parseVerb with "reg" among the required
    // options.
    return open(ctx, inv.cuit) && declarableRegime(ctx, *number(inv.options.value("reg")), esRetencion(inv.options.value("kind")));
}

int refuse(const Refusal& r)
{
    tell(notifier(), r);
    return kRefused;
}

int fail(MessageKind kind, const QString& text) { return refuse(Refusal{kind, text, {}}); }

// Builds the key from the options: --year 2024 --month 3 --seq 1 --reg 5 gives sequence 1 of March
// 2024 for regime 5, with quincena 0 because it was left out.
std::optional<DeclarationKey> declarationOf(const RunContext& ctx, const Invocation& inv)
{
    const auto reg = number(inv.options.value("reg"));
    const auto año = number(inv.options.value("year"));
    const auto mes = number(inv.options.value("month"));
    const auto seq = number(inv.options.value("seq"));
    const auto q = number(inv.options.value("quincena", "0"));
    // Tests whether each text was a number, not its value, so a 0 gets through. The code that fail
    // returns is dropped; nullopt tells the caller to stop.
    if (!reg || !año || !mes || !seq || !q) {
        fail(MessageKind::Error, QStringLiteral("Régimen, año, mes, secuencia y quincena deben ser números."));
        return std::nullopt;
    }
    return DeclarationKey{ctx.agentCuit, *año, *mes, *seq, *q, *reg,
                          esRetencion(inv.options.value("kind"))};
}

} // namespace kivar::batch
