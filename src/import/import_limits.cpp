#include "import/import_limits.h"

#include "detail/detail_accept.h"
#include "detail/perception_rules.h"

namespace kivar {

namespace {
// Wide enough for any amount the import reads.
const QString kMascara = QStringLiteral("#,###,###,###,##0.00");

QString excede(const QString& que, Money valor, Money maximo)
{
    return que + QLatin1Char(' ') + formatMask(valor, kMascara) + QStringLiteral(" supera el máximo permitido de ")
           + formatMask(maximo, kMascara);
}
} // namespace

std::optional<QString> excesoDeFila(Money importe, std::optional<Money> baseImp)
{
    if (importe > kTotalMaximo || importe < -kTotalMaximo)
        return excede(QStringLiteral("El importe"), importe, kTotalMaximo);
    if (baseImp && (*baseImp > kBaseMaxima || *baseImp < -kBaseMaxima))
        return excede(QStringLiteral("La base imponible"), *baseImp, kBaseMaxima);
    return std::nullopt;
}

std::optional<QString> excesoDeTotal(bool retencion, Money total)
{
    if (total <= kTotalMaximo) return std::nullopt;
    return QStringLiteral("Error: ")
           + excede(retencion ? QStringLiteral("El total de retenciones de la declaración con las líneas importadas")
                              : QStringLiteral("El total de percepciones de la declaración con las líneas importadas"),
                    total, kTotalMaximo)
           + QStringLiteral(".\n");
}

} // namespace kivar
