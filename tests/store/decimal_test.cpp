/*
 * Checks the fixed-point decimals, which keep a scaled int64: Money counts cents and Coefficient
 * counts units of the eighth decimal. Most tests walk a table of inputs with the exact raw value
 * or text expected, going from parsing through printing, rounding and masks to products. Two rules
 * run through them: input with too many decimals is refused instead of rounded, and arithmetic
 * whose result leaves the int64 range throws instead of wrapping. Where digits are dropped in
 * rounding or a product, the caller names the mode.
 */
#include "store/decimal.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kivar;

namespace {

struct ParseCase {
    const char* text;
    std::optional<int64_t> cents;  // nullopt: refused
};

class MoneyParseLocal : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParseLocal, ReadsTheProgramsOwnForm)
{
    const auto& c = GetParam();
    const auto m = Money::parseLocal(QString::fromUtf8(c.text));
    // Both sides must agree on whether there is a value before either is read; the assertion ends
    // the case here, so the dereferences below cannot meet an empty optional.
    ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
    if (m) {
        EXPECT_EQ(m->raw(), *c.cents) << c.text;
    }
}

// The comma marks decimals and dots are optional, but a dot must be followed by full groups of
// three: 1.234,56 is read, while 12.34 and 1.2345 are refused. Surplus decimals are refused even
// when they are zeros, as in 1,000. Leading zeros do not count towards the size limit, so the
// 22-digit text ending in 1 still gives 100 cents.
INSTANTIATE_TEST_SUITE_P(Table, MoneyParseLocal, ::testing::Values(
    ParseCase{"1.234,56", 123456}, ParseCase{"1234,56", 123456}, ParseCase{"-1.234,56", -123456},
    ParseCase{"1.234.567,8", 123456780}, ParseCase{"0,5", 50}, ParseCase{",5", 50}, ParseCase{"-,5", -50},
    ParseCase{"7", 700}, ParseCase{"  12,30 ", 1230}, ParseCase{"+3", 300},
    // more decimals than an amount holds are refused, never rounded, negatives too
    ParseCase{"1,005", std::nullopt}, ParseCase{"0,0049", std::nullopt}, ParseCase{"-0,005", std::nullopt},
    ParseCase{"-2,675", std::nullopt}, ParseCase{"9,995", std::nullopt}, ParseCase{"1,000", std::nullopt},
    ParseCase{"0,01", 1}, ParseCase{"-0,01", -1},
    // refused
    ParseCase{"", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{",", std::nullopt},
    ParseCase{"12.34", std::nullopt}, ParseCase{"1.2345", std::nullopt}, ParseCase{".123", std::nullopt},
    ParseCase{"1,2,3", std::nullopt}, ParseCase{"12a", std::nullopt}, ParseCase{"1 234", std::nullopt},
    ParseCase{"1,234.5", std::nullopt},
    // 16 whole digits fit in cents, 17 would overflow int64
    ParseCase{"9999999999999999", 999999999999999900}, ParseCase{"99999999999999999", std::nullopt},
    // the largest value, and one decimal too many beside it
    ParseCase{"9999999999999999,99", 999999999999999999}, ParseCase{"9999999999999999,994", std::nullopt},
    ParseCase{"-9999999999999999,99", -999999999999999999},
    ParseCase{"0000000000000000000001", 100}));

TEST(Decimal, ParsePlainTakesAtMostScaleDecimals)
{
    EXPECT_EQ(Money::parsePlain("-1234.5")->raw(), -123450);
    EXPECT_EQ(Money::parsePlain("0.01")->raw(), 1);
    EXPECT_FALSE(Money::parsePlain("0.015"));
    EXPECT_FALSE(Money::parsePlain("1,5"));
    EXPECT_FALSE(Money::parsePlain("1.000.0"));
    EXPECT_EQ(Coefficient::parsePlain("1.00000001")->raw(), 100000001);
    EXPECT_EQ(Coefficient::parsePlain("-0.5")->raw(), -50000000);
    // a coefficient's 18 digits in all: 10 whole digits are one too many
    EXPECT_TRUE(Coefficient::parsePlain("9999999999"));
    // Eleven nines scaled by 10^8 would be 9999999999900000000, above the int64 maximum of
    // 9223372036854775807; ten nines give 999999999900000000, which fits.
    EXPECT_FALSE(Coefficient::parsePlain("99999999999"));
    // A coefficient takes its eight decimals and no ninth.
    EXPECT_EQ(Coefficient::parseLocal("9999999999,99999999")->raw(), 999999999999999999);
    EXPECT_EQ(Coefficient::parseLocal("1,12345678")->raw(), 112345678);
    EXPECT_FALSE(Coefficient::parseLocal("1,123456789"));
    EXPECT_FALSE(Coefficient::parseLocal("9999999999,999999994"));
}

TEST(Decimal, PlainStringRoundTrips)
{
    // Raw values such as -1 and -99 have a whole part of zero, which carries no sign of its own,
    // so the minus must be taken from the raw value or it would be lost on the way through text.
    for (int64_t raw : {int64_t(0), int64_t(1), int64_t(-1), int64_t(123456), int64_t(-99), INT64_C(922337203685477580)}) {
        const Money m = Money::fromRaw(raw);
        EXPECT_EQ(Money::parsePlain(m.toPlainString()), m) << m.toPlainString().toStdString();
    }
    EXPECT_EQ(Money::fromRaw(-5).toPlainString(), "-0.05");
    EXPECT_EQ(Coefficient::fromRaw(100000001).toPlainString(), "1.00000001");
    EXPECT_EQ(Fixed<0>::fromRaw(-42).toPlainString(), "-42");
}

// The places are the decimals kept, while the results stay in cents: 12345 at one place becomes
// 12340 or 12350, and 199 at zero places becomes 100 or 200.
struct RoundCase {
    int64_t raw;
    int places;
    int64_t towardZero, halfAway;
};

TEST(Decimal, RoundedNamesItsMode)
{
    const RoundCase cases[] = {
        {12345, 1, 12340, 12350}, {12344, 1, 12340, 12340}, {-12345, 1, -12340, -12350},
        {-12344, 1, -12340, -12340}, {199, 0, 100, 200}, {-150, 0, -100, -200}, {149, 0, 100, 100},
        {5, 2, 5, 5},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromRaw(c.raw);
        EXPECT_EQ(m.rounded(c.places, Rounding::TowardZero).raw(), c.towardZero) << c.raw << "@" << c.places;
        EXPECT_EQ(m.rounded(c.places, Rounding::HalfAwayFromZero).raw(), c.halfAway) << c.raw << "@" << c.places;
    }
    // Keeping two of eight decimals drops the last six digits, 456789, which is under half of
    // 1000000, so 1.23456789 goes down to 1.23.
    EXPECT_EQ(Coefficient::fromRaw(123456789).rounded(2, Rounding::HalfAwayFromZero).raw(), 123000000);
    EXPECT_EQ(Coefficient::fromRaw(-125000000).rounded(1, Rounding::HalfAwayFromZero).raw(), -130000000);
}

TEST(Decimal, FormatMaskTable)
{
    struct Case {
        int64_t cents;
        const char* mask;
        const char* shown;
    };
    // Masks are written with a comma for thousands and a dot for decimals, but the text shown
    // swaps them. A 0 forces a digit and a # shows one only if needed, so zero under "#" is empty.
    // Grouping carries on past the length of the mask, as the third case shows. The sign is
    // decided after rounding: -4 cents at one decimal becomes 0,0.
    const Case cases[] = {
        {123456, "#,###,##0.00", "1.234,56"},
        {-123456, "#,###,##0.00", "-1.234,56"},
        {123456789012, "#,###,##0.00", "1.234.567.890,12"},
        {0, "#,###,##0.00", "0,00"},
        {5, "#,###,##0.00", "0,05"},
        {-5, "#,###,##0.00", "-0,05"},
        {123456, "0.0", "1234,6"},       // half away from zero
        {-123450, "0.0", "-1234,5"},
        {-123455, "0.0", "-1234,6"},
        {-4, "0.0", "0,0"},              // no minus on a zero result
        {150, "0", "2"},
        {100000, "###,##0", "1.000"},
        {99900, "#", "999"},
        {0, "#", ""},
        {120, "0.000", "1,200"},         // more decimals than cents: padded
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMask(Money::fromRaw(c.cents), c.mask), QString::fromUtf8(c.shown)) << c.cents << " " << c.mask;

    EXPECT_EQ(formatMask(int64_t(12), "0000"), "0012");
    // The minus comes on top of the four forced digits and does not use up one of them.
    EXPECT_EQ(formatMask(int64_t(-12), "0000"), "-0012");
    EXPECT_EQ(formatMask(Coefficient::fromRaw(123456789), "##,###,##0.00000000"), "1,23456789");
    EXPECT_EQ(formatMask(Coefficient::fromRaw(123456789), "0.00"), "1,23");
    EXPECT_EQ(formatMask(Coefficient::fromRaw(1234567890000000), "##,###,##0.00000000"), "12.345.678,90000000");
}

} // namespace

namespace {

using kivar::Coefficient;
using kivar::Money;
using kivar::Rounding;

struct ProductCase {
    const char* amount;
    const char* factor;
    int places;
    const char* towardZero;
    const char* halfAway;
};

TEST(Decimal, AmountTimesCoefficientRoundsOnceByItsMode)
{
    // Rounding must happen once, on the full product: 0.01 × 0.49999999 is 0.0049999999 and gives
    // 0.00, whereas passing through 0.005 first would give 0.01. In the last case the exact
    // product ends in .995, so at zero places the two modes differ by a whole unit.
    const ProductCase cases[] = {
        {"0.10", "3", 2, "0.30", "0.30"},                    // 0.1 × 3 is 0.3 exactly, not 0.30000000000000004
        {"1234.56", "1.05", 1, "1296.20", "1296.30"},        // 1296.288: in binary floating point 1296.28799…
        {"10000.00", "1.07447310", 1, "10744.70", "10744.70"},
        {"0.05", "1.5", 2, "0.07", "0.08"},                  // a half at the last place kept
        {"-0.05", "1.5", 2, "-0.07", "-0.08"},               // negatives mirror the positives
        {"3223.41", "1", 1, "3223.40", "3223.40"},
        {"-3223.45", "1", 1, "-3223.40", "-3223.50"},
        {"0.01", "0.50000000", 2, "0.00", "0.01"},
        {"0.01", "0.49999999", 2, "0.00", "0.00"},
        {"100.00", "-1", 1, "-100.00", "-100.00"},
        {"9999999999999999.99", "1", 2, "9999999999999999.99", "9999999999999999.99"},
        {"-9999999999999999.99", "0.5", 0, "-4999999999999999.00", "-5000000000000000.00"},
    };
    for (const auto& c : cases) {
        const Money a = *Money::parsePlain(QString::fromLatin1(c.amount));
        const Coefficient k = *Coefficient::parsePlain(QString::fromLatin1(c.factor));
        EXPECT_EQ(a.times(k, c.places, Rounding::TowardZero).toPlainString().toStdString(), c.towardZero)
            << c.amount << " × " << c.factor;
        EXPECT_EQ(a.times(k, c.places, Rounding::HalfAwayFromZero).toPlainString().toStdString(), c.halfAway)
            << c.amount << " × " << c.factor;
    }
    // the largest and smallest amounts survive a product by 1 and halve without overflow
    for (int64_t raw : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        // The raw product by 1.00000000 is about 9.2 × 10^26 before it is scaled back, far beyond
        // int64, so the calculation cannot go through a 64-bit intermediate.
        const Money m = Money::fromRaw(raw);
        EXPECT_EQ(m.times(Coefficient::fromInt(1), 2, Rounding::HalfAwayFromZero), m);
        // Integer division also truncates toward zero, so raw / 2 is the exact expectation even
        // for the odd maximum, which halves to 4611686018427387903.
        EXPECT_EQ(m.times(*Coefficient::parsePlain("0.5"), 2, Rounding::TowardZero).raw(), raw / 2);
    }
    // a coefficient by a coefficient keeps its own scale
    EXPECT_EQ(Coefficient::fromRaw(102000000).times(Coefficient::fromRaw(104040000), 8, Rounding::HalfAwayFromZero).raw(),
              106120800);
}

TEST(Decimal, ResultsBeyondTheRangeAreErrorsNeverWrapped)
{
    const Money top = Money::fromRaw(std::numeric_limits<int64_t>::max());
    const Money bottom = Money::fromRaw(std::numeric_limits<int64_t>::min());
    EXPECT_THROW(top + Money::fromRaw(1), kivar::Error);
    EXPECT_THROW(bottom - Money::fromRaw(1), kivar::Error);
    // The int64 range has one more negative value than positive ones, so the minimum has no
    // opposite to return.
    EXPECT_THROW(-bottom, kivar::Error);
    EXPECT_THROW(top.times(Coefficient::fromInt(2), 2, Rounding::TowardZero), kivar::Error);
    // The excess is only about 92233720368 cents, so the range has to be checked on the final
    // result and not guessed from the size of the factor.
    EXPECT_THROW(top.times(*Coefficient::parsePlain("1.00000001"), 2, Rounding::HalfAwayFromZero), kivar::Error);
    // rounding up at the very top does not wrap either
    EXPECT_THROW(top.rounded(1, Rounding::HalfAwayFromZero), kivar::Error);
    Money m = top;
    EXPECT_THROW(m += Money::fromRaw(1), kivar::Error);
    EXPECT_EQ(m, top);  // a refused sum leaves the operand as it was
    // Evaluated from left to right this passes through zero and lands exactly on the minimum,
    // which is itself a valid result.
    EXPECT_EQ((top - top + bottom).raw(), std::numeric_limits<int64_t>::min());
}

} // namespace
