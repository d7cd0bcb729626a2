/*
 * Turns the options that name a declaration into a checked invocation, an open installation and
 * finally a store key. A verb calls the three functions in that order: the parse settles the kind
 * and the numbers, the opening prepares the RunContext, and the key is built from both. Each step
 * has told the user why before it returns empty or false, so a caller only has to stop.
 */
#include "batch/declaration_options.h"

#include "declarations/declaration_list.h"
#include "declarations/declaration_texts.h"

#include <cstdio>

namespace kivar::batch {

std::optional<Invocation> parseDeclarationVerb(const QStringList& args, const QStringList& known,
                                               const QStringList& required, const QStringList& flags)
{
    auto inv = parse(args, known, required, flags);
    if (!inv) return std::nullopt;
    const QString kind = inv->options.value("kind");
    if (kind != QLatin1String("ret") && kind != QLatin1String("per")) {
        std::fprintf(stderr, "kivar-batch: --kind debe ser ret o per.\n");
        return std::nullopt;
    }
    if (!wholeNumbers(*inv, {{"reg", Whole::Int16}, {"year", Whole::Int32}, {"month", Whole::Int16},
                             {"seq", Whole::Int16}, {"quincena", Whole::Int16}, {"semana", Whole::Int16},
                             {"to", Whole::Int16}}))
        return std::nullopt;
    return inv;
}

bool openRegime(RunContext& ctx, const Invocation& inv)
{
    // Dereferencing number() needs a reg that was given and parsed, so a verb must list reg among
    // its required options. The regime is looked up only once open() has succeeded.
    return open(ctx, inv.cuit)
           && declarableRegime(ctx, *number(inv.options.value("reg")),
                               declarations::esRetencion(inv.options.value("kind")));
}

std::optional<DeclarationKey> declarationOf(const RunContext& ctx, const Invocation& inv)
{
    const auto reg = number(inv.options.value("reg"));
    const auto año = number(inv.options.value("year"));
    const auto mes = number(inv.options.value("month"));
    const auto seq = number(inv.options.value("seq"));
    // A missing --quincena counts as 0, so only a text that is no number fails the test below.
    const auto q = number(inv.options.value("quincena", "0"));
    if (!reg || !año || !mes || !seq || !q) {
        tell(notifier(), declarations::Refusal{MessageKind::Error,
                                               QStringLiteral("Régimen, año, mes, secuencia y quincena deben ser números."),
                                               {}});
        return std::nullopt;
    }
    return DeclarationKey{ctx.agentCuit, *año, *mes, *seq, *q, *reg,
                          declarations::esRetencion(inv.options.value("kind"))};
}

} // namespace kivar::batch
