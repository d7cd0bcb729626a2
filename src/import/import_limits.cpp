/*
 * Compares a declaration's total with kTotalMaximo and, when it is larger, words the error with
 * both amounts under one mask.
 */
#include "import/import_limits.h"

#include "detail/detail_row.h"

namespace kivar {

namespace {
// Wide enough for any amount the import reads.
const QString kMascara = QStringLiteral("#,###,###,###,##0.00");

// Gives the sentence without its period or line end, which the caller adds.
QString excede(const QString& que, Money valor, Money maximo)
{
    return que + QLatin1Char(' ') + formatMask(valor, kMascara) + QStringLiteral(" supera el máximo permitido de ")
           + formatMask(maximo, kMascara);
}
} // namespace

std::optional<QString> excesoDeTotal(bool retencion, Money total)
{
    // A total equal to the limit still passes.
    if (total <= kTotalMaximo) return std::nullopt;
    // Carries its own line end because LogImportacion::agrego appends messages without a
    // separator.
    return QStringLiteral("Error: ")
           + excede(retencion ? QStringLiteral("El total de retenciones de la declaración con las líneas importadas")
                              : QStringLiteral("El total de percepciones de la declaración con las líneas importadas"),
                    total, kTotalMaximo)
           + QStringLiteral(".\n");
}

} // namespace kivar
