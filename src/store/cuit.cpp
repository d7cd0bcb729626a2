#include "store/cuit.h"

namespace kivar {

std::optional<int> cuitCheckDigit(const QString& firstTen)
{
    static const int weights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    if (firstTen.size() != 10) return std::nullopt;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = firstTen[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        sum += (c.unicode() - '0') * weights[i];
    }
    const int dv = 11 - sum % 11;
    if (dv == 11) return 0;
    if (dv == 10) return std::nullopt;
    return dv;
}

QString cuitDigits(const QString& text)
{
    QString d;
    for (QChar c : text) {
        if (c == QLatin1Char('-') || c == QLatin1Char(' ')) continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
        d += c;
    }
    return d.size() == 11 ? d : QString();
}

bool cuitValida(const QString& text)
{
    const QString d = cuitDigits(text);
    if (d.isEmpty()) return false;
    const auto dv = cuitCheckDigit(d.left(10));
    return dv && *dv == d[10].unicode() - '0';
}

bool CuitKinds::accepts(const QString& digits) const
{
    const QString p = digits.left(2);
    if (p == "20" || p == "23" || p == "24" || p == "27") return nacPF;
    if (p == "30" || p == "33" || p == "34") return nacPJ;
    if (p == "50" || p == "51") return extPF;
    if (p == "55") return extPJ;
    return false;
}

} // namespace kivar
