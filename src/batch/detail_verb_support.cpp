/*
 * Opens one declaration and reads field options for the verbs that work on a declaration's rows. A
 * verb first parses its options, then abroDeclaracion runs its checks and yields the key, after
 * which the leo functions read the options given over values the caller already holds. Bad option
 * text is told through the notifier and answered with false, while a failed opening comes back as
 * an exit status.
 */
#include "batch/detail_verb_support.h"

#include "declarations/declaration_tree.h"
#include "store/form_kit.h"

namespace kivar::batch {


// An option left out passes, so a required one has to be caught by the parse. The test is of type,
// not of calendar: --month 40000 exceeds 16 bits and fails, --month 13 goes through.
bool claveNumerica(const Invocation& inv)
{
    return wholeNumbers(inv, {{"reg", Whole::Int16}, {"year", Whole::Int32}, {"month", Whole::Int16},
                              {"seq", Whole::Int16}, {"quincena", Whole::Int16}});
}

int abroDeclaracion(RunContext& ctx, const Invocation& inv, const QString& nodo, DeclarationKey& key)
{
    if (!open(ctx, inv.cuit)) return kRefused;
    const auto k = declarationOf(ctx, inv);
    if (!k || !declarableRegime(ctx, k->nroReg, k->retencion)) return kRefused;
    try {
        if (!FormKit::Exists(ctx.appDb, QStringLiteral("ddjj"), condicionDDJJ(*k)))
            return refuse({MessageKind::Error, kDeclarationNotFound, {}});
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    // The tree's nodes depend on year, kind and quincena, so a declaration that exists can still
    // lack the branch asked for.
    bool shown = false;
    for (const auto& n : nodosDDJJ(k->año, k->retencion, k->quincena)) shown = shown || n.key == nodo;
    if (!shown)
        return refuse({MessageKind::Error,
                        QStringLiteral("La declaración jurada de %1-%2 quincena %3 no tiene la rama %4.")
                            .arg(k->periodo).arg(k->año).arg(k->quincena).arg(nodo),
                        {}});
    // Written after the last check, so the caller's key is untouched when the result is not 0.
    key = *k;
    return 0;
}

bool leoImporte(const Invocation& inv, const QString& option, Money& value)
{
    if (!inv.options.contains(option)) return true;
    const QString text = inv.options.value(option).trimmed();
    if (const QString extra = decimalesExcedidos(text, 2); !extra.isEmpty()) {
        notifier().ShowWarning(QStringLiteral("--%1: %2").arg(option, extra));
        return false;
    }
    const auto m = Money::parseLocal(text);
    if (!m) {
        notifier().ShowWarning(QStringLiteral("--%1: \"%2\" no es un importe válido (se escribe como 1.234,56).")
                                   .arg(option, inv.options.value(option)));
        return false;
    }
    value = *m;
    return true;
}

bool leoEntero(const Invocation& inv, const QString& option, qint64& value)
{
    if (!inv.options.contains(option)) return true;
    bool ok = false;
    const qint64 n = inv.options.value(option).trimmed().toLongLong(&ok);
    if (!ok) {
        notifier().ShowWarning(
            QStringLiteral("--%1: \"%2\" no es un número entero.").arg(option, inv.options.value(option)));
        return false;
    }
    value = n;
    return true;
}

bool leoNumeroFila(const Invocation& inv, const QString& option, int& value)
{
    if (!wholeNumbers(inv, {{option, Whole::Int32}})) return false;
    // wholeNumbers also passes an absent option; without this test toInt on the empty text would
    // set value to 0.
    if (inv.options.contains(option)) value = inv.options.value(option).trimmed().toInt();
    return true;
}

bool leoFecha(const Invocation& inv, const QString& option, QDate& value)
{
    if (!inv.options.contains(option)) return true;
    const QDate d = dayFirst(inv.options.value(option));
    if (!d.isValid()) {
        notifier().ShowWarning(QStringLiteral("--%1: \"%2\" no es una fecha válida (dd/mm/aaaa).")
                                   .arg(option, inv.options.value(option)));
        return false;
    }
    value = d;
    return true;
}

QString importeTexto(Money value) { return formatMask(value, QStringLiteral("#,###,###,###,##0.00")); }

QString fechaTexto(const QDate& value) { return value.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace kivar::batch
