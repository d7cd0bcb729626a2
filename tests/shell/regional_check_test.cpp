/*
 * Checks which number separators and short date formats the program accepts, first as plain
 * strings and then as taken from QLocale objects. A point for thousands with a comma for decimals
 * passes, and so does a day, month, four-digit year order with slashes. The later tests change
 * Qt's default locale, which the whole process shares, and put it back before ending. The last one
 * holds the wording shown to the user to the same settings.
 */
#include "shell/regional_check.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace kivar;

TEST(RegionalCheck, NumberSeparators)
{
    struct Case {
        const char* group;
        const char* decimal;
        bool suitable;
    };
    const Case cases[] = {
        {".", ",", true},
        {",", ".", false},   // the English way round
        {".", ".", false},   // equal separators
        {",", ",", false},
        {" ", ",", false},   // blank for thousands
        {"'", ".", false},
        {"", ",", false},    // no grouping at all: the 6th character is missing
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and since every row fails at the same source
    // line, the streamed separators tell which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(formatoNumericoCorrecto(QString::fromUtf8(c.group), QString::fromUtf8(c.decimal)), c.suitable)
            << "group '" << c.group << "' decimal '" << c.decimal << "'";
}

TEST(RegionalCheck, NumberSettingsOfRealLocales)
{
    EXPECT_TRUE(formatoNumericoCorrecto(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(formatoNumericoCorrecto(QLocale(QLocale::Spanish, QLocale::Argentina)));
    EXPECT_FALSE(formatoNumericoCorrecto(QLocale(QLocale::English, QLocale::UnitedStates)));
    // The C locale writes its decimals with a point, so it fails whatever its grouping.
    EXPECT_FALSE(formatoNumericoCorrecto(QLocale::c()));
    // French groups with a (narrow) no-break space.
    EXPECT_FALSE(formatoNumericoCorrecto(QLocale(QLocale::French, QLocale::France)));
}

TEST(RegionalCheck, ShortDateFormats)
{
    struct Case {
        const char* format;
        bool suitable;
    };
    const Case cases[] = {
        {"dd/MM/yyyy", true},
        {"d/M/yyyy", true},     // 10/12/1990 still has ten characters
        {"MM/dd/yyyy", false},  // month first: reads back as October
        {"M/d/yyyy", false},
        {"dd/MM/yy", false},    // two-digit year: eight characters
        {"dd-MM-yyyy", false},  // no "/"
        {"dd.MM.yyyy", false},
        {"yyyy/MM/dd", false},  // 10/12/90 is no date in this order
        {"dd/MMM/yyyy", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatoFechaCorrecto(QString::fromLatin1(c.format)), c.suitable) << c.format;
}

TEST(RegionalCheck, DateSettingsOfRealLocales)
{
    // Qt's short formats: en_US "M/d/yy", de_DE "dd.MM.yy": neither is suitable.
    EXPECT_FALSE(formatoFechaCorrecto(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(formatoFechaCorrecto(QLocale(QLocale::German, QLocale::Germany)));
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    // Locale data differs between Qt releases, so the expected result comes from the format this
    // Qt reports: with dd/MM/yyyy the check has to pass.
    EXPECT_EQ(formatoFechaCorrecto(gb), gb.dateFormat(QLocale::ShortFormat) == QLatin1String("dd/MM/yyyy"));
}

// The program's own conventions pass, whatever the process's locale.
TEST(RegionalCheck, TheProgramsConventionsPassUnderAnyProcessLocale)
{
    // A default-constructed QLocale takes the default of this moment, so it is made before the
    // first setDefault. Made later, it would hand one of the loop's locales on to the tests that
    // follow.
    const QLocale before;
    for (const QLocale& process : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(process);
        EXPECT_TRUE(convencionNumericaCorrecta()) << process.name().toStdString();
        EXPECT_TRUE(convencionFechaCorrecta()) << process.name().toStdString();
    }
    // The loop leaves French as the default, which would not group 1500.33 with a point, so
    // 1.500,33 below shows that this call replaced it.
    applyProgramLocale();
    EXPECT_EQ(QLocale().toString(1500.33, 'f', 2), QStringLiteral("1.500,33"));
    EXPECT_EQ(QLocale().toString(QDate(1990, 12, 10), kProgramDateFormat), QStringLiteral("10/12/1990"));
    QLocale::setDefault(before);
}

TEST(RegionalCheck, MessagesCarryTheRequiredSettings)
{
    for (const QString& text : {RegionalText::numberSettings, RegionalText::dateSettings}) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("ERROR DE CONFIGURACION DEL PROGRAMA \n"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Windows"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Panel de Control"))) << text.toStdString();
    }
    EXPECT_TRUE(RegionalText::numberSettings.contains(QStringLiteral("\nSeparador de decimales : , (coma)\nSeparador de miles : . (punto)\n")));
    EXPECT_TRUE(RegionalText::dateSettings.contains(
        QStringLiteral("como se indica: \nFormato de fecha: dd/MM/aaaa\nSeparador: /")));
    // Nothing may follow the slash, not even a line break.
    EXPECT_TRUE(RegionalText::dateSettings.endsWith(QStringLiteral("Separador: /")));
}
