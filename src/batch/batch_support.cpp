#include "batch/batch_support.h"

#include "shell/batch_session.h"

#include <cstdio>

namespace kivar::batch {

std::optional<Invocation> parse(const QStringList& args, const QStringList& known, const QStringList& required,
                                const QStringList& flags)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) return std::nullopt;
    Invocation inv{args.first(), {}, {}};
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) return std::nullopt;
        const QString name = arg.mid(2);
        if (flags.contains(name)) {
            inv.flags.insert(name);
            continue;
        }
        if (!known.contains(name) || i + 1 >= args.size() || inv.options.contains(name)) return std::nullopt;
        inv.options.insert(name, args.at(++i));
    }
    for (const auto& r : required)
        if (!inv.options.contains(r)) return std::nullopt;
    return inv;
}

std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

Notifier& notifier()
{
    static StderrNotifier fallback(false);
    Notifier* n = defaultNotifier();
    return n ? *n : fallback;
}

int usageError(const char* usage)
{
    std::fprintf(stderr, "usage: kivar-batch %s\n", usage);
    return kUsage;
}

void out(const QString& line)
{
    const QByteArray b = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

const QStringList& declarationKeyOptions()
{
    static const QStringList options{"reg", "kind", "year", "month", "seq", "quincena"};
    return options;
}

const char* declarationKeyUsage() { return "--reg N --kind ret|per --year Y --month M --seq S [--quincena Q]"; }

std::optional<DeclarationKey> declarationKeyOf(const RunContext& ctx, const Invocation& inv)
{
    const auto reg = number(inv.options.value("reg"));
    const auto año = number(inv.options.value("year"));
    const auto mes = number(inv.options.value("month"));
    const auto seq = number(inv.options.value("seq"));
    const auto q = number(inv.options.value("quincena", "0"));
    const QString kind = inv.options.value("kind");
    if (kind != QLatin1String("ret") && kind != QLatin1String("per")) {
        notifier().ShowError(QStringLiteral("El tipo de declaración (--kind) debe ser ret o per."));
        return std::nullopt;
    }
    if (!reg || !año || !mes || !seq || !q) {
        notifier().ShowError(QStringLiteral("Régimen, año, mes, secuencia y quincena deben ser números."));
        return std::nullopt;
    }
    return DeclarationKey{ctx.agentCuit, *año, *mes, *seq, *q, *reg, kind == QLatin1String("ret")};
}

bool open(RunContext& ctx, const QString& cuit)
{
    ctx.notifier = &notifier();
    if (auto failure = openInstallation(ctx, cuit)) {
        reportFailure(*ctx.notifier, *failure);
        return false;
    }
    return true;
}

} // namespace kivar::batch
