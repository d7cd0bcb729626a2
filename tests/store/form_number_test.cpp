/*
 * Checks the mapping between plain numbers and form values in both directions, its text, and the
 * split of the five forms: 5011 to 5013 belong to a declaration, 5014 and 5015 to a regime.
 */
#include "store/form_number.h"

#include <gtest/gtest.h>

using namespace kivar;

TEST(FormNumber, EveryNumberFrom5011To5015IsAFormAndNoOtherIs)
{
    const struct {
        int number;
        std::optional<FormNumber> form;
        bool ofDeclaration;
    } cases[] = {
        {5010, std::nullopt, false},
        {5011, FormNumber::PresentationAndDeposit, true},
        {5012, FormNumber::PresentationWithoutDeposit, true},
        {5013, FormNumber::DepositOnly, true},
        {5014, FormNumber::InterestAndSurcharge, false},
        {5015, FormNumber::Fine, false},
        {5016, std::nullopt, false},
        {0, std::nullopt, false},
        {-5011, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(formNumberOf(c.number), c.form);
        // Rows such as 5010, 0 or -5011 stop here, since dereferencing their empty optional would
        // be undefined.
        if (!c.form) continue;
        EXPECT_EQ(formNumberValue(*c.form), c.number);
        EXPECT_EQ(formNumberText(*c.form), QString::number(c.number));
        EXPECT_EQ(isDeclarationForm(*c.form), c.ofDeclaration);
        EXPECT_EQ(isRegimeForm(*c.form), !c.ofDeclaration);
    }
}
