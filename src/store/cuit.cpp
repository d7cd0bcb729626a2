#include "store/cuit.h"

namespace kivar {

namespace {

constexpr int kWeights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};

// The check digit for the weighted sum of the first ten digits; none when it would be 10.
std::optional<int> checkDigitOfSum(int sum)
{
    const int dv = 11 - sum % 11;
    if (dv == 11) return 0;
    if (dv == 10) return std::nullopt;
    return dv;
}

} // namespace

std::optional<int> cuitCheckDigit(const QString& firstTen)
{
    if (firstTen.size() != 10) return std::nullopt;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = firstTen[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        sum += (c.unicode() - '0') * kWeights[i];
    }
    return checkDigitOfSum(sum);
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
    // The digits are read in place rather than through cuitDigits and
    // cuitCheckDigit: the import asks this of every line, and the strings
    // those build cost an allocation each.
    int digits = 0, sum = 0, last = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('-') || c == QLatin1Char(' ')) continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        if (++digits > 11) return false;
        const int digit = c.unicode() - '0';
        if (digits <= 10) sum += digit * kWeights[digits - 1];
        else last = digit;
    }
    const auto dv = checkDigitOfSum(sum);
    return digits == 11 && dv && *dv == last;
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
