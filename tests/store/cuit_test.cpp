#include "store/cuit.h"

#include <gtest/gtest.h>

using namespace kivar;

namespace {

// Where the remainder gives 11 the check digit is 0; where it gives 10 no
// CUIT exists with those ten digits.
TEST(Cuit, CheckDigitsThatComeOut10And11)
{
    EXPECT_EQ(cuitCheckDigit("2012345605"), 0);            // 11 → 0
    EXPECT_TRUE(cuitValida("20123456050"));
    EXPECT_EQ(cuitCheckDigit("2012345600"), std::nullopt); // 10 → none
    for (int last = 0; last <= 9; ++last)
        EXPECT_FALSE(cuitValida(QStringLiteral("2012345600") + QString::number(last))) << last;
    EXPECT_EQ(cuitCheckDigit("2012345613"), 1);
    EXPECT_EQ(cuitCheckDigit("201234567"), std::nullopt);   // nine digits
    EXPECT_EQ(cuitCheckDigit("20123456a7"), std::nullopt);
}

// Dashes and blanks are skipped; any other character, or a count of digits
// other than eleven, makes the text no CUIT.
TEST(Cuit, WrittenFormsAndWrongLengths)
{
    const struct {
        const char* texto;
        bool valida;
    } cases[] = {
        {"20-12345678-6", true}, {"20 12345678 6", true}, {" 20123456786 ", true}, {"20123456786", true},
        {"20123456787", false},  {"2012345678", false},   {"201234567860", false}, {"20.12345678.6", false},
        {"", false},             {"2012345678a6", false}, {"20-12345678-6-0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(cuitValida(c.texto), c.valida) << c.texto;
}

// Every prefix against each kind of document: one valid CUIT per prefix.
TEST(Cuit, EachPrefixBelongsToOneKind)
{
    const struct {
        const char* cuit;
        int kind;  // 0 national person, 1 national company, 2 foreign person, 3 foreign company, -1 none
    } cases[] = {
        {"20123456786", 0}, {"23123456785", 0}, {"24123456781", 0}, {"27123456780", 0},
        {"30123456781", 1}, {"33123456780", 1}, {"34123456787", 1},
        {"50123456782", 2}, {"51123456789", 2}, {"55123456784", 3},
        {"10123456780", -1}, {"21123456782", -1},
    };
    for (const auto& c : cases) {
        for (int kind = 0; kind < 4; ++kind) {
            CuitKinds only{kind == 0, kind == 1, kind == 2, kind == 3};
            EXPECT_EQ(only.accepts(c.cuit), c.kind == kind) << c.cuit << " kind " << kind;
        }
        EXPECT_EQ(CuitKinds{}.accepts(c.cuit), c.kind >= 0) << c.cuit;
        if (c.kind >= 0) {
            EXPECT_TRUE(cuitValida(c.cuit)) << c.cuit;
        }
    }
}

} // namespace
