/*
 * Checks the reading of control tags at three levels: single keys with GetTagValue and HasTagKey,
 * lists of form states with StateList, and whole tags with TagRules, whose state lists compare
 * equal to ones parsed directly. The forms near each other matter here, since an absent key, a
 * bare key and a key with an empty value lead to different rules.
 */
#include "store/tags.h"

#include <gtest/gtest.h>

using namespace kivar;

namespace {

TEST(Tags, GetTagValueGrammar)
{
    // Doubled separators leave empty pieces that are passed over, and the blank after DEF2= is
    // part of the value, so pieces must not be trimmed.
    const QString tag = ";ACC=S;;ENABLED=1;VISIBLE=1;DEF;DEF2= ;Enabled2=%1%;";
    EXPECT_EQ(GetTagValue(tag, "ACC"), QString("S"));
    EXPECT_EQ(GetTagValue(tag, "acc"), QString("S"));          // keys ignore case
    EXPECT_EQ(GetTagValue(tag, "ENABLED"), QString("1"));
    EXPECT_EQ(GetTagValue(tag, "DEF"), QString());              // bare key: present, empty
    EXPECT_TRUE(GetTagValue(tag, "DEF").has_value());
    EXPECT_EQ(GetTagValue(tag, "DEF2"), QString(" "));          // a single blank is kept
    EXPECT_EQ(GetTagValue(tag, "ENABLED2"), QString("%1%"));
    EXPECT_FALSE(GetTagValue(tag, "REQ").has_value());
    EXPECT_FALSE(GetTagValue(QString(), "ACC").has_value());
    EXPECT_TRUE(HasTagKey(tag, "def"));
    EXPECT_FALSE(HasTagKey(tag, "TAB"));
    EXPECT_EQ(GetTagValue("a=1|b=2", "B", QLatin1Char('|')), QString("2"));
}

TEST(Tags, StateListForms)
{
    struct Case {
        const char* list;
        std::vector<int> on;
    };
    const Case cases[] = {
        {"6", {6}},
        {"%2%3%", {2, 3}},
        {"%2%3%1", {1, 2, 3}},
        {"!4", {0, 1, 2, 3, 5, 6, 7, 8, 9}},
        {"!7", {0, 1, 2, 3, 4, 5, 6, 8, 9}},
        {"0", {0}},
        {"", {}},
        // Blanks around a list or its items do not change what it names.
        {" 6 ", {6}},
        {" %2% 3 %", {2, 3}},
        {" !4", {0, 1, 2, 3, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        const StateList list = StateList::parse(c.list);
        // Goes one past each end of 0 to 9, so a negated list such as "!4" is also shown to leave
        // out -1 and 10.
        for (int s = -1; s <= 10; ++s) {
            const bool expected = std::find(c.on.begin(), c.on.end(), s) != c.on.end();
            EXPECT_EQ(list.contains(s), expected) << c.list << " state " << s;
        }
    }
}

TEST(Tags, TagRulesCompile)
{
    const TagRules c = TagRules::compile(";ACC=C;;ENABLED=0;VISIBLE=0;");
    EXPECT_EQ(c.action, "C");
    ASSERT_TRUE(c.enabled && c.visible);
    EXPECT_EQ(*c.enabled, StateList::parse("0"));
    EXPECT_TRUE(c.enabled->contains(0));
    EXPECT_FALSE(c.enabled->contains(1));
    // The tag has no REQ key: an entry is required unless its tag says REQ=NO.
    EXPECT_TRUE(c.required);
    EXPECT_FALSE(c.def.has_value());
    EXPECT_TRUE(c.dataSource.isEmpty());

    const TagRules lower = TagRules::compile("Enabled=%1%");
    ASSERT_TRUE(lower.enabled);
    EXPECT_TRUE(lower.enabled->contains(1));
    EXPECT_FALSE(lower.enabled->contains(0));
    EXPECT_FALSE(lower.visible.has_value());

    const TagRules blank = TagRules::compile(";DEF= ;REQ=NO;DTA=pp;");
    EXPECT_EQ(blank.def, QString(" "));
    EXPECT_FALSE(blank.required);
    EXPECT_EQ(blank.dataSource, "pp");

    EXPECT_FALSE(TagRules::compile(";DEF;").def.has_value());   // a bare DEF gives no default
    // An optional equals a QString only when it holds one, so DEF= is a present, empty default.
    EXPECT_EQ(TagRules::compile(";DEF=;").def, QString());
    EXPECT_EQ(TagRules::compile(";DEF=-1;").def, QString("-1"));
    EXPECT_TRUE(TagRules::compile(";REQ=SI;").required);
}

} // namespace
