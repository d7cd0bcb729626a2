/*
 * Holds imported amounts to the ranges of the detail forms and words the refusal when one goes
 * past them. Both checks answer with a text for a refusal and nullopt for a value that fits, and a
 * value equal to its maximum fits.
 */
#include "import/import_limits.h"

#include "detail/detail_row.h"

namespace kivar {

namespace {
// Wide enough for any amount the import reads.
const QString kMascara = QStringLiteral("#,###,###,###,##0.00");

QString excede(const QString& que, Money valor, Money maximo)
{
    return que + QLatin1Char(' ') + formatMask(valor, kMascara) + QStringLiteral(" supera el máximo permitido de ")
           + formatMask(maximo, kMascara);
}
// Whether `valor` passes `maximo` in either sign.
bool supera(Money valor, Money maximo) { return valor > maximo || valor < -maximo; }
} // namespace

std::optional<QString> excesoDeFila(bool retencion, Money importe, std::optional<Money> baseImp)
{
    const Money maximo = (retencion ? kRangoImporteRetencion : kRangoImportePercepcion).maximo;
    // The amount is tested before the base, so a row that passes both limits reports only the
    // amount.
    if (supera(importe, maximo)) return excede(QStringLiteral("El importe"), importe, maximo);
    if (baseImp && supera(*baseImp, kRangoBaseImponible.maximo))
        return excede(QStringLiteral("La base imponible"), *baseImp, kRangoBaseImponible.maximo);
    return std::nullopt;
}

std::optional<QString> excesoDeTotal(bool retencion, Money total)
{
    // Unlike a row's amount, the total is compared with the upper limit alone.
    if (total <= kTotalMaximo) return std::nullopt;
    return QStringLiteral("Error: ")
           + excede(retencion ? QStringLiteral("El total de retenciones de la declaración con las líneas importadas")
                              : QStringLiteral("El total de percepciones de la declaración con las líneas importadas"),
                    total, kTotalMaximo)
           + QStringLiteral(".\n");
}

} // namespace kivar
