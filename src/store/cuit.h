#pragma once
// CUIT numbers: 11 digits, the last a check digit (modulo 11 with the
// weights 5 4 3 2 7 6 5 4 3 2 over the first ten).

#include <QString>
#include <optional>

namespace kivar {

// The check digit for ten digits, or nullopt when none exists (remainder 1).
std::optional<int> cuitCheckDigit(const QString& firstTen);
// True for 11 digits (separators "-" and " " allowed) with a correct check digit.
bool cuitValida(const QString& text);
// The 11 digits without separators; empty when the text is not 11 digits.
QString cuitDigits(const QString& text);

// Which kinds of CUIT an entry accepts, by the first two digits:
// national persons 20, 23, 24, 27; national companies 30, 33, 34;
// foreign persons 50, 51; foreign companies 55.
struct CuitKinds {
    bool nacPF = true, nacPJ = true, extPF = true, extPJ = true;
    bool accepts(const QString& digits) const;
};

} // namespace kivar
