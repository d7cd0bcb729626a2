/*
 * Turns fixed-point decimals, held as a scaled int64, into text and back, and rounds and
 * multiplies them. Reading goes through splitNumber, which checks signs, grouping and digits, and
 * then build, which assembles the raw integer; malformed or oversized text gives nullopt. Rounding
 * and products widen to 128 bits, drop digits in divRound and come back through checked, which
 * throws instead of wrapping. formatMask rounds first, then hands digit texts to applyMask. The
 * template bodies live here, so the instantiations at the end decide which scales other sources
 * can link against.
 */
#include "store/decimal.h"

#include <QStringList>

#include <limits>

namespace kivar {

void throwDecimalOverflow()
{
    throw Error(DbErrorNumber::General, QStringLiteral("El importe excede el máximo que el programa puede representar."));
}

namespace {

// Exact for n from 0 to 18; 10^19 no longer fits an int64. The largest exponent used with the
// scales instantiated below is 16.
int64_t pow10(int n)
{
    int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Divides by a positive divisor, dropping the remainder by `mode`.
__int128 divRound(__int128 value, int64_t divisor, Rounding mode)
{
    // Integer division truncates toward zero and the remainder takes the sign of the value, so
    // TowardZero needs no further step.
    __int128 q = value / divisor;
    const __int128 r = value % divisor;
    if (mode == Rounding::HalfAwayFromZero) {
        const __int128 twice = r < 0 ? -r * 2 : r * 2;
        // The sign comes from value because q may already be 0: -7 by 10 gives q 0 and r -7, and
        // must become -1. A tie also moves away from zero: -125 by 10 gives -12, then -13.
        if (twice >= divisor) q += value < 0 ? -1 : 1;
    }
    return q;
}

int64_t checked(__int128 value)
{
    if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
        throwDecimalOverflow();
    return static_cast<int64_t>(value);
}

} // namespace

template <int Scale>
int64_t Fixed<Scale>::unitsAt(int places, Rounding mode) const
{
    return checked(divRound(raw_, pow10(Scale - places), mode));
}

template <int Scale>
Fixed<Scale> Fixed<Scale>::rounded(int places, Rounding mode) const
{
    const int64_t drop = pow10(Scale - places);
    // The product is still 128 bits wide here, so a value near the limit that rounds up past it
    // reaches checked intact and throws.
    return fromRaw(checked(divRound(raw_, drop, mode) * drop));
}

template <int Scale>
template <int FactorScale>
Fixed<Scale> Fixed<Scale>::times(Fixed<FactorScale> factor, int places, Rounding mode) const
{
    // |raw| * |factor| < 2^126: the exact product always fits 128 bits.
    const __int128 product = __int128(raw_) * factor.raw();
    // Raw product units are 10^-(FactorScale + Scale). For 1234.56 × 1.05, both of scale 2, to one
    // decimal: 123456 * 105 = 12962880, divided by 10^3 is 12962, then times 10 is raw 129620.
    const __int128 kept = divRound(product, pow10(FactorScale + Scale - places), mode);
    return fromRaw(checked(kept * pow10(Scale - places)));
}

template <int Scale>
QString Fixed<Scale>::toPlainString() const
{
    const bool neg = raw_ < 0;
    // Negating the lowest int64 would overflow, so the magnitude is taken in unsigned arithmetic.
    const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(raw_)
                                       : static_cast<unsigned long long>(raw_);
    const unsigned long long u = static_cast<unsigned long long>(unit());
    const QString sign = neg ? QStringLiteral("-") : QString();
    if (Scale == 0) return sign + QString::number(mag);
    // The padding keeps leading zeros of the fraction: raw -105 at scale 2 leaves 5, written "05",
    // giving "-1.05".
    QString frac = QString::number(mag % u).rightJustified(Scale, QLatin1Char('0'));
    return sign + QString::number(mag / u) + QLatin1Char('.') + frac;
}

namespace {

// Splits "[-]digits[sep digits]" into sign, whole and fraction digit texts.
bool splitNumber(QString t, QChar decimalSep, QChar groupSep, bool& neg, QString& whole, QString& frac)
{
    t = t.trimmed();
    neg = false;
    if (t.startsWith(QLatin1Char('-'))) { neg = true; t = t.mid(1).trimmed(); }
    else if (t.startsWith(QLatin1Char('+'))) t = t.mid(1).trimmed();
    const int dot = t.indexOf(decimalSep);
    whole = dot < 0 ? t : t.left(dot);
    frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (!groupSep.isNull() && whole.contains(groupSep)) {
        // Grouping must fall on thousands: "1.234.567", never "12.34".
        const QStringList groups = whole.split(groupSep);
        if (groups.first().isEmpty() || groups.first().size() > 3) return false;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3) return false;
        whole = groups.join(QString());
    }
    // One side may be empty, so "5," and ",5" pass in local form, while a lone sign or separator
    // is refused.
    if (whole.isEmpty() && frac.isEmpty()) return false;
    // Only ASCII digits pass. This also refuses a second decimal separator or a grouping mark left
    // in the fraction.
    for (QChar c : whole + frac)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    return true;
}

// A typed value with more decimals than the type holds is refused, never
// rounded: what is stored is what was typed.
template <int Scale>
std::optional<Fixed<Scale>> build(bool neg, const QString& whole, QString frac)
{
    // 18 digits in all always fit an int64.
    if (whole.size() + Scale > 18) return std::nullopt;
    if (frac.size() > Scale) return std::nullopt;
    int64_t raw = whole.isEmpty() ? 0 : whole.toLongLong() * Fixed<Scale>::unit();
    // Padding on the right gives the fraction its place value: "1234.5" at scale 2 becomes 1234 *
    // 100 + 50 = 123450.
    frac = frac.leftJustified(Scale, QLatin1Char('0'));
    if (Scale > 0) raw += frac.toLongLong();
    return Fixed<Scale>::fromRaw(neg ? -raw : raw);
}

} // namespace

template <int Scale>
std::optional<Fixed<Scale>> Fixed<Scale>::parsePlain(const QString& text)
{
    bool neg; QString whole, frac;
    // The null group separator turns grouping off, so a comma here fails the digit check.
    if (!splitNumber(text, QLatin1Char('.'), QChar(), neg, whole, frac)) return std::nullopt;
    return build<Scale>(neg, whole, frac);
}

template <int Scale>
std::optional<Fixed<Scale>> Fixed<Scale>::parseLocal(const QString& text)
{
    bool neg; QString whole, frac;
    if (!splitNumber(text, QLatin1Char(','), QLatin1Char('.'), neg, whole, frac)) return std::nullopt;
    return build<Scale>(neg, whole, frac);
}

namespace {

QString applyMask(bool neg, QString whole, const QString& frac, const QString& mask)
{
    const int dot = mask.indexOf(QLatin1Char('.'));
    const QString intMask = dot < 0 ? mask : mask.left(dot);
    const bool grouped = intMask.contains(QLatin1Char(','));
    const int minDigits = intMask.count(QLatin1Char('0'));
    // A mask without a forced integer digit shows no whole part for zero: 0 under "#.00" gives
    // ",00".
    if (whole == QLatin1String("0") && minDigits == 0) whole.clear();
    whole = whole.rightJustified(minDigits, QLatin1Char('0'));
    if (grouped) {
        // Going from right to left keeps the remaining positions valid: "1234567" becomes
        // "1234.567", then "1.234.567".
        for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    }
    QString out = whole;
    if (dot >= 0) out += QLatin1Char(',') + frac;
    if (neg) out.prepend(QLatin1Char('-'));
    return out;
}

int maskDecimals(const QString& mask)
{
    const int dot = mask.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(mask.size() - dot - 1);
}

} // namespace

QString decimalesExcedidos(const QString& text, int places)
{
    const qsizetype comma = text.trimmed().indexOf(QLatin1Char(','));
    if (comma < 0 || text.trimmed().size() - comma - 1 <= places || places <= 0) return {};
    return QStringLiteral("El valor admite como máximo %1 decimales.").arg(places);
}

template <int Scale>
QString formatMask(Fixed<Scale> value, const QString& mask)
{
    const int places = qMin(maskDecimals(mask), Scale);
    // Rounding before the split lets a carry reach the whole part: 1.999 under "0.00" becomes 200
    // units, shown as "2,00".
    const int64_t scaled = value.unitsAt(places, Rounding::HalfAwayFromZero);
    const int64_t keep = pow10(places);
    const bool neg = scaled < 0;
    const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(scaled)
                                       : static_cast<unsigned long long>(scaled);
    QString frac = places > 0 ? QString::number(mag % keep).rightJustified(places, QLatin1Char('0')) : QString();
    // A mask may ask for more decimals than the type holds; the extra ones are zeros, so 1.56 as
    // Money under "0.000" gives "1,560".
    frac = frac.leftJustified(maskDecimals(mask), QLatin1Char('0'));
    return applyMask(neg && mag != 0, QString::number(mag / keep), frac, mask);
}

QString formatMask(int64_t whole, const QString& mask)
{
    return formatMask(Fixed<0>::fromRaw(whole), mask);
}

template class Fixed<0>;
template class Fixed<2>;
template class Fixed<8>;
#define KIVAR_TIMES(S, F) template Fixed<S> Fixed<S>::times<F>(Fixed<F>, int, Rounding) const;
// Instantiating the class does not instantiate its member templates, so each pair of scales is
// listed; a new scale needs its own pairs.
KIVAR_TIMES(0, 0) KIVAR_TIMES(0, 2) KIVAR_TIMES(0, 8)
KIVAR_TIMES(2, 0) KIVAR_TIMES(2, 2) KIVAR_TIMES(2, 8)
KIVAR_TIMES(8, 0) KIVAR_TIMES(8, 2) KIVAR_TIMES(8, 8)
#undef KIVAR_TIMES
template QString formatMask<0>(Fixed<0>, const QString&);
template QString formatMask<2>(Fixed<2>, const QString&);
template QString formatMask<8>(Fixed<8>, const QString&);

} // namespace kivar
