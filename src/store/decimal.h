#pragma once
// Exact decimal amounts. Money holds whole cents; Coefficient holds units of
// 1e-8. Neither ever passes through binary floating point: text is parsed
// digit by digit and every rounding names its mode.

#include "store/db_error.h"

#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace kivar {

enum class Rounding { TowardZero, HalfAwayFromZero };

// A result beyond the range of an amount: an error, never a wrapped value.
[[noreturn]] void throwDecimalOverflow();

// A fixed-point decimal with `Scale` decimal places stored in an int64.
template <int Scale>
class Fixed {
public:
    static constexpr int scale = Scale;
    static constexpr int64_t unit() {
        int64_t u = 1;
        for (int i = 0; i < Scale; ++i) u *= 10;
        return u;
    }

    constexpr Fixed() = default;
    static constexpr Fixed fromRaw(int64_t raw) { Fixed f; f.raw_ = raw; return f; }
    static constexpr Fixed fromInt(int64_t whole) { return fromRaw(whole * unit()); }

    constexpr int64_t raw() const { return raw_; }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }

    // Sums and differences are checked: a result out of range throws Error.
    constexpr Fixed operator+(Fixed o) const
    {
        int64_t r;
        if (__builtin_add_overflow(raw_, o.raw_, &r)) throwDecimalOverflow();
        return fromRaw(r);
    }
    constexpr Fixed operator-(Fixed o) const
    {
        int64_t r;
        if (__builtin_sub_overflow(raw_, o.raw_, &r)) throwDecimalOverflow();
        return fromRaw(r);
    }
    constexpr Fixed operator-() const { return Fixed() - *this; }
    Fixed& operator+=(Fixed o) { return *this = *this + o; }
    Fixed& operator-=(Fixed o) { return *this = *this - o; }
    constexpr auto operator<=>(const Fixed&) const = default;

    // Keeps `places` decimals (places <= Scale), dropping the rest by `mode`.
    Fixed rounded(int places, Rounding mode) const;
    // The value in units of 10^-places (places <= Scale), rounded by `mode`.
    int64_t unitsAt(int places, Rounding mode) const;

    // The exact product by `factor`, kept to `places` decimals (places <=
    // Scale) by `mode` in one rounding: 1234.56 × 1.05 truncated to one
    // decimal is 1296.2. A product beyond the range throws Error.
    template <int FactorScale>
    Fixed times(Fixed<FactorScale> factor, int places, Rounding mode) const;

    // Machine form: optional minus, digits, "." and exactly Scale decimals.
    QString toPlainString() const;
    // Parses the machine form ("-1234.5"); at most Scale decimals.
    static std::optional<Fixed> parsePlain(const QString& text);
    // Parses the program's own form: "." thousands, "," decimals ("1.234,56");
    // "." may only separate groups of three digits ("12.34" is refused).
    // More than Scale decimals are refused, never rounded.
    static std::optional<Fixed> parseLocal(const QString& text);

private:
    int64_t raw_ = 0;
};

using Money = Fixed<2>;
using Coefficient = Fixed<8>;

// The refusal of a number typed in the program's form with more than
// `places` decimals (places > 0), as every entry of the program says it:
// "El valor admite como máximo 2 decimales."; empty when it has no more.
// The window, the batch and the import refuse with this one text.
QString decimalesExcedidos(const QString& text, int places);

// Formats with a display mask such as "#,###,##0.00": "," marks grouping,
// "." the decimal point, "0" a forced digit. Output uses "." for thousands and
// "," for decimals. Rounds half away from zero to the mask's decimals.
template <int Scale>
QString formatMask(Fixed<Scale> value, const QString& mask);
QString formatMask(int64_t whole, const QString& mask);

} // namespace kivar

Q_DECLARE_METATYPE(kivar::Money)
Q_DECLARE_METATYPE(kivar::Coefficient)
