/*
 * Drives the entry controls in the two ways a program meets them: key presses and focus changes
 * from a user, and setText, setValue and properties from a form. Typing is filtered at once, text
 * set from code is not, and value() and check() judge whatever the entry holds. Leaving the entry
 * runs the check, which either rewrites the text in its standard form or reports a refusal.
 * Refusals go to the process-wide default notifier, which the fixture replaces with a scripted one
 * whose log the tests read and clear between cases.
 */
#include "support/scripted_notifier.h"
#include "store/decimal.h"
#include "store/ui/entry_controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kivar;

namespace {

// Types text key by key, as the user would.
void type(QWidget* w, const QString& text)
{
    // The key code is 0, so the event's text alone says what was typed. Each character meets the
    // filter by itself, and a refused one does not stop those after it.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Leaves the entry as Tab does; a shown entry checks what it holds.
void leave(QWidget* w)
{
    if (!w->isVisible()) w->show();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent returns after the event has been handled, so the log and the text can be read
    // straight after this call.
    QApplication::sendEvent(w, &out);
}

// Installs a scripted notifier as the controls' notifier for one test.
struct WithNotifier : ::testing::Test {
    ScriptedNotifier notifier;
    Notifier* before = nullptr;
    void SetUp() override
    {
        // The earlier notifier is kept for TearDown: the scripted one dies with the fixture, and a
        // default still pointing to it would dangle in the next test.
        before = defaultNotifier();
        setDefaultNotifier(&notifier);
    }
    void TearDown() override { setDefaultNotifier(before); }
};

// ---------------------------------------------------------- ValidatedField

using ValidatedFieldTest = WithNotifier;

// Different settings set the limit in different cases: the digit places of the mask, decimales, a
// minimum of 0 that rules out the sign, and maxlength. With "#,###,##0.00" there are 1 + 3 + 3 = 7
// whole places, so the 8 of 12345678 is dropped, while 1234,567 loses its third decimal.
TEST_F(ValidatedFieldTest, TypingKeepsOnlyWhatCanBeTheValue)
{
    struct Case {
        int tipo;
        const char* mask;
        int decimales;
        // An empty variant, written {}, sets no bound on that side. That differs from a minimum of
        // 0, which keeps a minus sign from being typed.
        QVariant min, max;
        // 0 sets no limit: "a-b,c" keeps all its five characters.
        int maxlength;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {2, "0000", 0, 0, 9999, 0, "123456", "1234"},        // four digits at most
        {2, "0000", 0, 0, 9999, 0, "1a2-,.3", "123"},         // letters, sign and separators dropped
        {2, "", 0, {}, {}, 0, "-12", "-12"},                  // no minimum: a sign is allowed
        {2, "", 0, {}, {}, 8, "1234567890", "12345678"},      // maxlength counts digits
        {3, "#,###,##0.00", 2, {}, {}, 0, "1234,567", "1234,56"},
        {3, "#,###,##0.00", 2, {}, {}, 0, "12345678", "1234567"},  // seven whole digits in the mask
        {3, "#,###,##0.00", 2, 0, {}, 0, "-5,5", "5,5"},
        {3, "##,###,##0.00000000", 8, {}, {}, 0, "1,123456789", "1,12345678"},
        {1, "", 0, {}, {}, 3, "abcdef", "abc"},
        {1, "", 0, {}, {}, 0, "a-b,c", "a-b,c"},
    };
    for (const Case& c : cases) {
        ValidatedField f;
        f.configure(c.tipo, c.mask, c.decimales, c.min, c.max, c.maxlength);
        type(&f, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.text(), QString::fromUtf8(c.kept)) << c.typed << " mask " << c.mask;
    }
}

// setText goes round the typing filter, so value() and the check on leaving have to refuse by
// themselves what a user could not have typed, such as five digits under "0000".
TEST_F(ValidatedFieldTest, ValuesAndBounds)
{
    struct Case {
        int tipo;
        const char* mask;
        int decimales;
        QVariant min, max;
        const char* text;
        // The type follows the settings: Money with two decimals, Coefficient with eight,
        // qlonglong for tipo 2 and QString for tipo 1. Raw values count the last decimal place, so
        // 1.234,56 is Money raw 123456 and 1,5 is Coefficient raw 150000000.
        QVariant value;       // invalid: refused or empty
        const char* shown;    // the text after leaving an accepted entry
    };
    const QVariant none;
    const Case cases[] = {
        {3, "#,###,##0.00", 2, {}, {}, "1.234,56", QVariant::fromValue(Money::fromRaw(123456)), "1.234,56"},
        {3, "#,###,##0.00", 2, {}, {}, "1234,5", QVariant::fromValue(Money::fromRaw(123450)), "1.234,50"},
        {3, "#,###,##0.00", 2, {}, {}, "-0,5", QVariant::fromValue(Money::fromRaw(-50)), "-0,50"},
        {3, "#,###,##0.00", 2, 0, QString("9999999,99"), "10000000", none, ""},
        {3, "#,###,##0.00", 2, QString("-9999999,99"), {}, "-9999999,99", QVariant::fromValue(Money::fromRaw(-999999999)), "-9.999.999,99"},
        {3, "#,###,##0.00", 2, {}, {}, "12.34", none, ""},     // "." groups thousands only
        {3, "##,###,##0.00000000", 8, {}, {}, "1,5", QVariant::fromValue(Coefficient::fromRaw(150000000)), "1,50000000"},
        {2, "0000", 0, 1, 9999, "0012", QVariant(qlonglong(12)), "0012"},
        {2, "0000", 0, 1, 9999, "12", QVariant(qlonglong(12)), "0012"},
        {2, "0000", 0, 1, 9999, "0", none, ""},
        {2, "0000", 0, 1992, 2500, "1991", none, ""},
        {2, "0000", 0, 1992, 2500, "2500", QVariant(qlonglong(2500)), "2500"},
        {2, "0000", 0, {}, {}, "12345", none, ""},            // set from code: still refused
        {2, "", 0, {}, QVariant(99999999), "99999999", QVariant(qlonglong(99999999)), "99999999"},
        {2, "", 0, {}, QVariant(99999999), "100000000", none, ""},
        {1, "", 0, {}, {}, "  ", none, "  "},
        {1, "", 0, {}, {}, "Sur", QVariant(QString("Sur")), "Sur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notifier.clear();
        ValidatedField f;
        f.configure(c.tipo, c.mask, c.decimales, c.min, c.max, 0);
        f.setText(QString::fromUtf8(c.text));
        const QVariant v = f.value();
        EXPECT_EQ(v.isValid(), c.value.isValid());
        if (c.value.isValid()) {
            // Types are compared apart from values, because QVariant's == can convert one type to
            // another and so hide a wrong one.
            EXPECT_EQ(v.userType(), c.value.userType());
            EXPECT_TRUE(v == c.value) << v.toString().toStdString();
        }
        leave(&f);
        // A blank text has no value but is no error either: two blanks read as invalid and still
        // leave without a message.
        if (c.value.isValid() || QString::fromUtf8(c.text).trimmed().isEmpty()) {
            EXPECT_TRUE(notifier.log.isEmpty());
            EXPECT_EQ(f.text(), QString::fromUtf8(c.shown));
        } else {
            ASSERT_EQ(notifier.log.size(), 1);      // refused: told once, the text stays to be corrected
            EXPECT_EQ(notifier.log[0].focus, &f);
            EXPECT_EQ(f.text(), QString::fromUtf8(c.text));
        }
    }
}

TEST_F(ValidatedFieldTest, BoundMessagesShowTheBoundWithTheMask)
{
    ValidatedField f;
    // Raw 500000050 is 5.000.000,50, so the text below is over the maximum by one hundredth.
    f.configure(3, "#,###,##0.00", 2, 0, QVariant::fromValue(Money::fromRaw(500000050)), 0);
    f.setText("5000000,51");
    EXPECT_EQ(f.check(f.text()), "El valor debe ser menor o igual a 5.000.000,50.");
    // A bound may also be a text with a decimal comma, and the next check uses it without another
    // configure().
    f.nromax = QString("9999999,99");
    EXPECT_EQ(f.check(f.text()), "");
    // This is over the maximum as well, but it has eight whole digits and the mask has seven; the
    // digit count is checked first and gives the message.
    f.setText("10000000");
    EXPECT_EQ(f.check(f.text()), QString::fromUtf8("El valor admite como máximo 7 dígitos enteros."));
    // The minimum was given as a plain 0 and is shown as 0,00, in the form the mask gives.
    f.setText("-1");
    EXPECT_EQ(f.check(f.text()), "El valor debe ser mayor o igual a 0,00.");
}

TEST_F(ValidatedFieldTest, SetValueFormatsAndRunTimeChangesApply)
{
    ValidatedField f;
    f.configure(3, "#,###,##0.00", 2, {}, {}, 0);
    f.setValue(QVariant::fromValue(Money::fromRaw(-123456789)));
    EXPECT_EQ(f.text(), "-1.234.567,89");
    // A whole number is the amount itself, 5,00, and not a raw count of hundredths, which would
    // show 0,05.
    f.setValue(QVariant(qlonglong(5)));
    EXPECT_EQ(f.text(), "5,00");
    f.setValue(QString("1.234,5"));
    EXPECT_EQ(f.text(), "1.234,50");
    f.setValue(QVariant());
    EXPECT_EQ(f.text(), "");

    f.tipodatos = 2;     // forms change the properties at run time
    f.mascara = "0000";
    // decimales still holds 2 from configure(). With tipodatos 2 the entry gives a whole number
    // all the same, and the four places of the mask drop the final 5 of 98765.
    f.nromax = 9999;
    type(&f, "98765");
    EXPECT_EQ(f.text(), "9876");
    EXPECT_EQ(f.value(), QVariant(qlonglong(9876)));
    f.setValue(7);
    EXPECT_EQ(f.text(), "0007");
}

// A mask made of 9s has none of the 0 or # places of a number format, so leaving the entry must
// not rewrite 01234567 as 1234567. Codes with leading zeros depend on this.
TEST_F(ValidatedFieldTest, DigitsUnderAMaskThatIsNoNumberFormatKeepTheirLeadingZeros)
{
    ValidatedField f;
    f.configure(2, "99999999", 0, {}, 99999999, 8);
    type(&f, "01234567");
    leave(&f);
    EXPECT_EQ(f.text(), "01234567");
    EXPECT_TRUE(notifier.log.isEmpty());

    f.configure(2, "0000", 0, {}, 9999, 4);
    // Emptied so that 12 is typed into a blank entry and not after the eight digits left from
    // above.
    f.clear();
    type(&f, "12");
    leave(&f);
    EXPECT_EQ(f.text(), "0012");  // a number mask still applies
}

// What is stored comes back through setValue and value() unchanged.
TEST_F(ValidatedFieldTest, StoredValuesRoundTripThroughTheEntry)
{
    const struct {
        int tipodatos;
        QString mask;
        // value is what the entry hands back. Under the mask of 9s that is a text, as a number
        // would lose the leading zero of 01234567; the other whole-number cases give a qlonglong.
        QVariant stored, shown, value;
    } cases[] = {
        {2, "99999999", QString("01234567"), "01234567", QString("01234567")},
        {2, "99999999", QString("00000000"), "00000000", QString("00000000")},
        {2, "", qlonglong(15), "15", qlonglong(15)},
        {2, "#,###,##0", qlonglong(1234567), "1.234.567", qlonglong(1234567)},
        {1, "", QString("007 B"), "007 B", QString("007 B")},
        {3, "#,##0.00", QVariant::fromValue(Money::fromRaw(-123456)), "-1.234,56",
         QVariant::fromValue(Money::fromRaw(-123456))},
    };
    for (const auto& c : cases) {
        ValidatedField f;
        f.configure(c.tipodatos, c.mask, c.tipodatos == 3 ? 2 : 0, {}, {}, 0);
        f.setValue(c.stored);
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(f.text(), c.shown.toString());
        EXPECT_EQ(f.value(), c.value);
        // Setting the entry's own value again must change nothing, or a record loaded and saved
        // without edits would drift, for example from 00000000 to 0.
        f.setValue(f.value());
        EXPECT_EQ(f.text(), c.shown.toString());
    }
}

// No configure() call is made: the control sets its own type, decimals and mask. With eight
// decimals, raw 123456789 reads 1,23456789.
TEST_F(ValidatedFieldTest, CoefficientFieldKeepsEightDecimals)
{
    CoefficientField f;
    EXPECT_EQ(f.tipodatos, 3);
    EXPECT_EQ(f.decimales, 8);
    EXPECT_EQ(f.mascara, "##,###,##0.00000000");
    f.setValue(QVariant::fromValue(Coefficient::fromRaw(123456789)));
    EXPECT_EQ(f.text(), "1,23456789");
    EXPECT_EQ(f.value().value<Coefficient>(), Coefficient::fromRaw(123456789));
}

// --------------------------------------------------------------- CuitField

using CuitFieldTest = WithNotifier;

// The last digit is checked with the weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2. For 20-12345678 the
// products add up to 148, which leaves 5 when divided by 11, and 11 - 5 gives the check digit 6.
// For 10-12345678 the sum is 143, which leaves 0 and gives 0, so that number fails by its prefix
// alone.
TEST_F(CuitFieldTest, CheckDigitAndKinds)
{
    struct Case {
        const char* text;
        CuitKinds kinds;
        bool accepted;
    };
    // A default CuitKinds accepts both the 20 and the 30 numbers below, so the narrower sets are
    // made by turning flags off.
    const CuitKinds all;
    CuitKinds onlyCompanies;
    onlyCompanies.nacPF = onlyCompanies.extPF = false;
    CuitKinds onlyForeign;
    onlyForeign.nacPF = onlyForeign.nacPJ = false;
    const Case cases[] = {
        {"20123456786", all, true},
        {"20-12345678-6", all, true},
        {"20123456787", all, false},          // wrong check digit
        {"2012345678", all, false},           // ten digits
        {"30500010912", all, true},
        {"20123456786", onlyCompanies, false}, // a person where only companies go
        {"30500010912", onlyCompanies, true},
        {"30500010912", onlyForeign, false},
        {"10123456780", all, false},           // check digit right, but no kind starts with 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notifier.clear();
        CuitField f;
        f.mensajeerr = QString::fromUtf8("CUIT inválido");
        f.kinds = c.kinds;
        f.setText(c.text);
        EXPECT_EQ(f.isAcceptable(f.text()), c.accepted);
        // A refused number reads as an empty string, so a caller that skips the check does not get
        // the failed digits.
        EXPECT_EQ(f.value().isEmpty(), !c.accepted);
        leave(&f);
        if (c.accepted) {
            EXPECT_TRUE(notifier.log.isEmpty());
            // Eleven characters also for the text entered as 20-12345678-6: leaving an accepted
            // entry takes out the dashes.
            EXPECT_EQ(f.text().size(), 11);
        } else {
            ASSERT_EQ(notifier.log.size(), 1);
            EXPECT_EQ(notifier.log[0].text, QString::fromUtf8("CUIT inválido"));
            EXPECT_EQ(notifier.log[0].kind, MessageKind::Warning);
        }
    }
    notifier.clear();
    // An entry left empty passes without a message. Whether it must be filled is a question for
    // CheckRequired and the tag, not for the control.
    CuitField empty;
    leave(&empty);
    EXPECT_TRUE(notifier.log.isEmpty());
}

// The limit counts digits and not dashes: the x is dropped, the 6 is the eleventh digit, and the
// 999 after it finds no room, though the text is already thirteen characters long.
TEST_F(CuitFieldTest, TypingTakesDigitsAndDashesOnly)
{
    CuitField f;
    type(&f, "20-1234x5678-6999");
    EXPECT_EQ(f.text(), "20-12345678-6");
    EXPECT_EQ(f.value(), "20123456786");
}

// --------------------------------------------------------------- DateField

using DateFieldTest = WithNotifier;

// Both bounds belong to the range: 01/05/1997 and 31/12/2010 pass, while the day before the first
// and the day after the second are refused, each with its own message. The year needs four digits,
// so 07/05/01 is refused and not guessed at.
TEST_F(DateFieldTest, DayFirstWithBounds)
{
    struct Case {
        const char* text;
        QDate value;
        const char* message;  // empty when accepted
    };
    const Case cases[] = {
        {"07/05/2001", QDate(2001, 5, 7), ""},
        {"7/5/2001", QDate(2001, 5, 7), ""},
        {"01/05/1997", QDate(1997, 5, 1), ""},
        {"30/04/1997", QDate(), "Fecha anterior al mínimo"},
        {"31/12/2010", QDate(2010, 12, 31), ""},
        {"01/01/2011", QDate(), "Fecha posterior al máximo"},
        {"31/02/2001", QDate(), "La fecha ingresada no es válida."},
        {"2001/05/07", QDate(), "La fecha ingresada no es válida."},
        {"07/05/01", QDate(), "La fecha ingresada no es válida."},
        {"", QDate(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notifier.clear();
        DateField f;
        f.fechamin = QDate(1997, 5, 1);
        f.fechamax = QDate(2010, 12, 31);
        f.mensajeerrmin = QString::fromUtf8("Fecha anterior al mínimo");
        f.mensajeerrmax = QString::fromUtf8("Fecha posterior al máximo");
        int lost = 0;
        // lostFocus tells of an accepted leave. It comes once after a check that passes and not
        // after a refusal, so a form can act on it without checking again.
        QObject::connect(&f, &DateField::lostFocus, [&] { ++lost; });
        f.setText(c.text);
        // Asked before the entry is left, so both judge the text as it was set: 7/5/2001 already
        // reads as a date here and is padded to 07/05/2001 only by leave().
        EXPECT_EQ(f.value(), c.value);
        EXPECT_EQ(f.check(f.text()), QString::fromUtf8(c.message));
        leave(&f);
        if (*c.message) {
            ASSERT_EQ(notifier.log.size(), 1);
            EXPECT_EQ(notifier.log[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(lost, 0);
        } else {
            EXPECT_TRUE(notifier.log.isEmpty());
            EXPECT_EQ(lost, 1);
            if (c.value.isValid()) {
                EXPECT_EQ(f.text(), c.value.toString("dd/MM/yyyy"));
            }
        }
    }
}

TEST_F(DateFieldTest, DefaultMessagesAndNoMaximum)
{
    DateField f;  // minimum 01/01/1992, no maximum
    // With no mensajeerrmin set, the control words the message itself from the bound in force.
    EXPECT_EQ(f.check("31/12/1991"), "La fecha debe ser mayor o igual a 01/01/1992.");
    EXPECT_EQ(f.check("31/12/2999"), "");
    f.setValue(QDate(2001, 5, 7));
    EXPECT_EQ(f.text(), "07/05/2001");
    type(&f, "x");
    EXPECT_EQ(f.text(), "07/05/2001");
}

// --------------------------------------------------------------- YearField

using YearFieldTest = WithNotifier;

TEST_F(YearFieldTest, FourDigitsWithinRange)
{
    struct Case {
        const char* text;
        std::optional<int> value;
        // Kept apart from value, since a blank or empty text has no value and yet is not refused.
        bool refused;
    };
    const Case cases[] = {
        {"2001", 2001, false}, {"1992", 1992, false}, {"2500", 2500, false}, {"1991", std::nullopt, true},
        {"2501", std::nullopt, true}, {"201", std::nullopt, true}, {" ", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        notifier.clear();
        YearField f;
        int lost = 0;
        QObject::connect(&f, &YearField::lostFocus, [&] { ++lost; });
        f.setText(c.text);
        EXPECT_EQ(f.value(), c.value);
        leave(&f);
        EXPECT_EQ(notifier.log.size(), c.refused ? 1 : 0);
        EXPECT_EQ(lost, c.refused ? 0 : 1);
    }
    YearField f;
    // The a is dropped and 2, 0, 0, 1 fill the four places, so the last 5 is dropped too.
    type(&f, "2a0015");
    EXPECT_EQ(f.text(), "2001");
}

TEST_F(YearFieldTest, TypingIntoABlankDefaultGivesTheYear)
{
    // A year entry cleared to its default of one blank takes a typed year.
    YearField f;
    // The blank has to give way to the first digit; if it stayed, it would take a place or end up
    // in the text.
    f.setText(" ");
    type(&f, "2001");
    EXPECT_EQ(f.text(), "2001");
    EXPECT_EQ(f.value(), 2001);
}

TEST_F(YearFieldTest, RefusedEntryTakesTheFocusBack)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* year = new YearField(&form);
    auto* other = new YearField(&form);
    layout->addWidget(year);
    layout->addWidget(other);
    form.show();
    form.activateWindow();
    // The window must have become active before a control can really hold the focus, so its events
    // are run first.
    QApplication::processEvents();
    year->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(year->hasFocus());
    year->setText("1800");
    // Here the focus really moves. The event sent by leave() shows the check but not where the
    // focus ends up.
    other->setFocus(Qt::TabFocusReason);
    // Runs the queued events too, so that the look at the focus below sees where it has settled.
    QApplication::processEvents();
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].text, "El año debe estar entre 1992 y 2500.");
    EXPECT_TRUE(year->hasFocus());
}

TEST_F(YearFieldTest, GoingToCancelDoesNotCheck)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* year = new YearField(&form);
    auto* cancel = new QPushButton("Cancelar", &form);
    // ACC=C is the tag's code for cancel. Going to such a button skips the check, so that a user
    // can give up a form that holds a wrong year without correcting it first.
    cancel->setProperty("tag", ";ACC=C;ENABLED=1;");
    layout->addWidget(year);
    layout->addWidget(cancel);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    year->setFocus();
    year->setText("1800");
    cancel->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(notifier.log.isEmpty());
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_FALSE(year->value().has_value());  // the refused year never reads as a value
}

} // namespace
