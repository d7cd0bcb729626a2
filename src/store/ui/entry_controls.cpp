/*
 * Checks and formats what is typed into five line edits. While typing, a validator lets unfinished
 * text through and refuses only text that can no longer become a value; when the focus leaves,
 * commitEntry runs check, and either rewrites the accepted text where the control has a standard
 * form or warns and takes the focus back. value and setValue link the text to typed data, and
 * value gives nothing for a text that check refuses. Rules are read from the public properties at
 * each call, so a changed property counts from the next keystroke or check.
 */
#include "store/ui/entry_controls.h"

#include "store/form_kit.h"
#include "store/notifier.h"
#include "store/ui/form_kit_ui.h"

#include <QAbstractButton>
#include <QApplication>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <functional>

namespace kivar {

namespace {

// A validator whose rule reads the control's current properties, so that a
// form may change them at run time without reconfiguring anything.
class RuleValidator : public QValidator {
public:
    // The rules installed below capture the field itself. Passing that field as parent lets Qt
    // delete the validator together with it.
    RuleValidator(QObject* parent, std::function<State(const QString&)> rule)
        : QValidator(parent), rule_(std::move(rule)) {}
    // The cursor position is ignored and the input left unchanged: the whole text is judged after
    // every edit, whether typed or pasted. Invalid undoes the edit, Intermediate lets it stand.
    State validate(QString& input, int&) const override { return rule_(input); }
private:
    std::function<State(const QString&)> rule_;
};

// True while a warning is being shown, shared by all the controls. Showing it can move the focus
// and make another entry fail its check; that inner refusal then adds no second warning.
bool g_reporting = false;

// Tells the user why the entry was refused and gives the focus back to it.
void rejectEntry(QLineEdit* field, const QString& message)
{
    if (!g_reporting) {
        g_reporting = true;
        if (Notifier* n = defaultNotifier()) n->ShowWarning(message, field);
        g_reporting = false;
    }
    // The focus is still changing when a focus-out handler gets here, so taking it back waits for
    // the event loop. By then the field may be gone, disabled or hidden, hence the tests.
    QPointer<QLineEdit> p(field);
    QTimer::singleShot(0, field, [p] {
        if (p && p->isEnabled() && p->isVisible()) {
            p->setFocus(Qt::OtherFocusReason);
            p->selectAll();
        }
    });
}

// Leaving for another window or a popup menu is not leaving the entry.
bool leavesEntry(const QFocusEvent* e)
{
    // The focus-in handlers use this test too, so coming back from another window or a popup does
    // not count as entering the field again.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

// Whether leaving the entry checks it: not while its form closes, and not
// when the focus goes to a cancel or leave button (the form drops the entry).
bool checksOnLeaving(const QWidget* field, const QFocusEvent* e)
{
    if (!leavesEntry(e) || !field->isVisible() || !field->window()->isVisible()) return false;
    // During a focus-out event Qt already reports the widget that receives the focus. With no such
    // widget, or one that is not a button, the entry is checked.
    if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
        const QString code = FormKit::actionOf(button);
        if (code == QLatin1String("C") || code == QLatin1String("S")) return false;
    }
    return true;
}

// QChar::isDigit would also accept the digits of other scripts; only 0 to 9 pass here.
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

int countDigits(const QString& s)
{
    int n = 0;
    for (QChar c : s)
        if (isDigit(c)) ++n;
    return n;
}

QString dateText(const QDate& d, const QString& sep)
{
    return d.isValid() ? d.toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy"))
                       : QString();
}

} // namespace

// ---------------------------------------------------------------- CuitField

CuitField::CuitField(QWidget* parent) : QLineEdit(parent)
{
    // Eleven digits and room for two separators.
    setMaxLength(13);
    setValidator(new RuleValidator(this, [](const QString& t) {
        for (QChar c : t)
            if (!isDigit(c) && c != QLatin1Char('-') && c != QLatin1Char(' ')) return QValidator::Invalid;
        // Only the number of digits is judged while typing. Eleven digits count as Acceptable here
        // even when isAcceptable would refuse them, which shows when the field is left.
        if (countDigits(t) > 11) return QValidator::Invalid;
        return countDigits(t) == 11 ? QValidator::Acceptable : QValidator::Intermediate;
    }));
}

bool CuitField::isAcceptable(const QString& text) const
{
    return cuitValida(text) && kinds.accepts(cuitDigits(text));
}

QString CuitField::check(const QString& text) const
{
    // A blank entry passes: whether the field must be filled is not decided here.
    if (text.trimmed().isEmpty() || isAcceptable(text)) return {};
    return mensajeerr.isEmpty() ? QStringLiteral("La C.U.I.T. ingresada no es válida.") : mensajeerr;
}

QString CuitField::value() const
{
    return isAcceptable(text()) ? cuitDigits(text()) : QString();
}

void CuitField::setValue(const QString& cuit)
{
    const QString digits = cuitDigits(cuit);
    // When cuitDigits yields nothing, the given text is shown as it is, so that check can refuse
    // it instead of the field looking empty.
    setText(digits.isEmpty() ? cuit.trimmed() : digits);
}

bool CuitField::commitEntry()
{
    const QString problem = check(text());
    if (!problem.isEmpty()) {
        rejectEntry(this, problem);
        return false;
    }
    // An accepted entry is rewritten in the form value returns; an entry of blanks only becomes
    // truly empty.
    if (!text().trimmed().isEmpty()) setText(cuitDigits(text()));
    else if (!text().isEmpty()) clear();
    return true;
}

void CuitField::focusOutEvent(QFocusEvent* e)
{
    // The base class goes first and may emit editingFinished, so a handler of that signal sees the
    // text before commitEntry has checked or rewritten it.
    QLineEdit::focusOutEvent(e);
    if (checksOnLeaving(this, e)) commitEntry();
}

// ---------------------------------------------------------------- DateField

DateField::DateField(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    // Wide enough for a whole date wherever a layout places it.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    setValidator(new RuleValidator(this, [this](const QString& t) {
        const QChar sep = separador.isEmpty() ? QLatin1Char('/') : separador.at(0);
        for (QChar c : t)
            if (!isDigit(c) && c != sep) return QValidator::Invalid;
        if (t.count(sep) > 2) return QValidator::Invalid;
        // A half-typed, impossible or out-of-range date is only Intermediate: "31/02/2001" can be
        // typed and is refused on leaving. Answering Invalid would block the keystrokes that lead
        // to a good date.
        return check(t).isEmpty() && !t.isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
    }));
}

QString DateField::check(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QString sep = separador.isEmpty() ? QStringLiteral("/") : separador;
    const QStringList parts = t.split(sep);
    QDate d;
    // The digit count proves that nothing but digits stands between the separators, since toInt
    // alone would take a sign: "1/5/2001" has 8 characters, less 2 separators, and 6 digits. The
    // year needs four digits, day and month one or two.
    if (parts.size() == 3 && parts[0].size() >= 1 && parts[0].size() <= 2 && parts[1].size() >= 1
        && parts[1].size() <= 2 && parts[2].size() == 4 && countDigits(parts.join(QString())) == t.size() - 2 * sep.size())
        d = QDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
    if (!d.isValid()) return QStringLiteral("La fecha ingresada no es válida.");
    // Both limits are inclusive, and an invalid limit means there is none. With the default
    // minimum, 01/01/1992 passes and 31/12/1991 does not.
    if (fechamin.isValid() && d < fechamin)
        return mensajeerrmin.isEmpty()
                   ? QStringLiteral("La fecha debe ser mayor o igual a %1.").arg(dateText(fechamin, sep))
                   : mensajeerrmin;
    if (fechamax.isValid() && d > fechamax)
        return mensajeerrmax.isEmpty()
                   ? QStringLiteral("La fecha debe ser menor o igual a %1.").arg(dateText(fechamax, sep))
                   : mensajeerrmax;
    return {};
}

QDate DateField::value() const
{
    if (text().trimmed().isEmpty() || !check(text()).isEmpty()) return {};
    // The parts are used without testing their number because check has just accepted the same
    // text, split by the same separator.
    const QStringList parts = text().trimmed().split(separador.isEmpty() ? QStringLiteral("/") : separador);
    return QDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
}

void DateField::setValue(const QDate& date)
{
    setText(dateText(date, separador.isEmpty() ? QStringLiteral("/") : separador));
}

bool DateField::commitEntry()
{
    const QString problem = check(text());
    if (!problem.isEmpty()) {
        rejectEntry(this, problem);
        return false;
    }
    const QDate d = value();
    // The text is set only when it differs, as setText drops the selection and the undo history.
    // An invalid date at this point can only mean a blank entry, because check has passed.
    if (d.isValid() && dateText(d, separador) != text()) setValue(d);  // "1/5/2001" → "01/05/2001"
    else if (!d.isValid() && !text().isEmpty()) clear();
    return true;
}

void DateField::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // The focus that rejectEntry gives back has another reason than those two, so gotFocus is
    // emitted again after a refusal.
    if (leavesEntry(e)) emit gotFocus();
}

void DateField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // lostFocus tells that an entry was left and accepted; a refused entry, or leaving for a
    // cancel button, does not emit it.
    if (checksOnLeaving(this, e) && commitEntry()) emit lostFocus();
}

// ----------------------------------------------------------- ValidatedField

namespace {

bool isAsciiDigits(const QString& text)
{
    // An empty text is no code, so the loop must not let it pass.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A display mask for numbers ("#,###,##0.00", "0000"); other masks are not
// number formats and are not applied.
bool isNumberMask(const QString& mask)
{
    if (mask.isEmpty()) return false;
    // In a mask the comma groups thousands and the point starts the decimals; in typed text the
    // two trade places.
    for (QChar c : mask)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    return mask.count(QLatin1Char('.')) <= 1;
}

// Digits a number mask holds before its decimal point.
int maskWholeDigits(const QString& mask)
{
    // "#,###,##0.00" holds seven: six "#" and one "0" before the point.
    const QString whole = mask.section(QLatin1Char('.'), 0, 0);
    return int(whole.count(QLatin1Char('#')) + whole.count(QLatin1Char('0')));
}

int maskDecimals(const QString& mask)
{
    // "#,###,##0.00" has 12 characters and its point at index 9, which leaves 12 - 9 - 1 = 2.
    const int dot = int(mask.indexOf(QLatin1Char('.')));
    return dot < 0 ? 0 : int(mask.size()) - dot - 1;
}

// A bound as an exact number with eight decimals (a whole bound keeps every digit).
std::optional<__int128> boundOf(const QVariant& v)
{
    // No value means no bound, and a value that cannot be read as a number ends the same way
    // below.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    const int t = v.userType();
    // A 64-bit product could overflow: a whole number of 18 digits times 1e8 needs 26.
    if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::Short)
        return __int128(v.toLongLong()) * Coefficient::unit();
    if (t == QMetaType::QString && !v.toString().contains(QLatin1Char(',')))
        if (auto whole = Fixed<0>::parseLocal(v.toString())) return __int128(whole->raw()) * Coefficient::unit();
    if (auto d = FormKit::toDecimal(v)) return __int128(d->raw());
    return std::nullopt;
}

} // namespace

ValidatedField::ValidatedField(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new RuleValidator(this, [this](const QString& t) {
        if (tipodatos != 2 && tipodatos != 3) {
            // For text, maxlength counts characters; for numbers, further down, it counts whole
            // digits.
            if (maxlength > 0 && t.size() > maxlength) return QValidator::Invalid;
            return QValidator::Acceptable;
        }
        for (int i = 0; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (!acceptsCharacter(c)) return QValidator::Invalid;
            if (c == QLatin1Char('-') && i != 0) return QValidator::Invalid;
        }
        if (t.count(QLatin1Char(',')) > 1) return QValidator::Invalid;
        const QString whole = t.section(QLatin1Char(','), 0, 0);
        const QString frac = t.contains(QLatin1Char(',')) ? t.section(QLatin1Char(','), 1) : QString();
        // These limits keep whole digits and decimals together at 18 digits, which fits a signed
        // 64-bit integer: 18 + 0, 16 + 2 or 10 + 8.
        int wholeLimit = tipodatos == 2 ? 18 : 16;
        int places = 0;
        if (tipodatos == 3) {
            // The decimals come from decimales, else from the mask, else they are 2. check, value
            // and numberText repeat this choice and must agree with it, as it also decides between
            // Money and Coefficient.
            places = decimales > 0 ? decimales : (isNumberMask(mascara) ? maskDecimals(mascara) : 2);
            if (places > 2) wholeLimit = 10;
        }
        // The smallest limit wins: a whole number under "0000" stops at 4 digits instead of 18.
        if (isNumberMask(mascara) && maskWholeDigits(mascara) > 0) wholeLimit = qMin(wholeLimit, maskWholeDigits(mascara));
        if (maxlength > 0) wholeLimit = qMin(wholeLimit, maxlength);
        if (countDigits(whole) > wholeLimit || frac.size() > places) return QValidator::Invalid;
        // A value outside its bounds stays typeable, since with a minimum of 10 the "1" of "15"
        // comes first.
        return check(t).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
    }));
}

void ValidatedField::configure(int tipo, const QString& mask, int dec, const QVariant& min, const QVariant& max,
                               int maxLen)
{
    tipodatos = tipo;
    mascara = mask;
    decimales = dec;
    nromin = min;
    nromax = max;
    maxlength = maxLen;
    applyConfiguration();
}

void ValidatedField::applyConfiguration()
{
    // Only the alignment has to be pushed to the widget; the other properties are read when they
    // are needed.
    if (tipodatos == 2 || tipodatos == 3) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool ValidatedField::acceptsCharacter(QChar c) const
{
    if (tipodatos != 2 && tipodatos != 3) return true;
    if (isDigit(c)) return true;
    if (c == QLatin1Char('-')) {
        // A minus sign makes sense only if the minimum is missing or below zero.
        const auto min = boundOf(nromin);
        return !min || *min < 0;
    }
    if (c == QLatin1Char(',')) return tipodatos == 3;
    // For whole numbers a point can only group thousands, so the mask has to group them.
    if (c == QLatin1Char('.')) return tipodatos == 3 || (isNumberMask(mascara) && mascara.contains(QLatin1Char(',')));
    return false;
}

// Judges the whole text again instead of relying on the validator, because setText puts text into
// the field without validating it. The order is characters, decimals, parsing, whole digits, then
// bounds, and the first failure gives the message.
QString ValidatedField::check(const QString& text) const
{
    if (tipodatos != 2 && tipodatos != 3) {
        if (maxlength > 0 && text.size() > maxlength)
            return QStringLiteral("El texto admite como máximo %1 caracteres.").arg(maxlength);
        return {};
    }
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QString notNumber = tipodatos == 2 ? QStringLiteral("Debe ingresar un número entero.")
                                             : QStringLiteral("El valor ingresado no es un número válido.");
    // A minus passes even where acceptsCharacter refuses it, so that "-5" with a minimum of 0 is
    // answered with the bound and not as something that is no number.
    for (QChar c : t)
        if (!acceptsCharacter(c) && c != QLatin1Char('-')) return notNumber;
    const int comma = int(t.indexOf(QLatin1Char(',')));
    const QString whole = comma < 0 ? t : t.left(comma);
    const QString frac = comma < 0 ? QString() : t.mid(comma + 1);
    int places = 0;
    if (tipodatos == 3) places = decimales > 0 ? decimales : (isNumberMask(mascara) ? maskDecimals(mascara) : 2);
    if (frac.size() > places) return places == 0 ? notNumber : decimalesExcedidos(t, places);

    // The value in units of 1e-8, the scale boundOf uses, so that all types compare exactly. 12,34
    // is 1234 cents, times 1000000 gives 1234000000.
    __int128 scaled = 0;
    if (tipodatos == 2) {
        const auto v = Fixed<0>::parseLocal(t);
        if (!v) return notNumber;
        scaled = __int128(v->raw()) * Coefficient::unit();
    } else if (places <= 2) {
        const auto v = Money::parseLocal(t);
        if (!v) return notNumber;
        scaled = __int128(v->raw()) * 1000000;
    } else {
        const auto v = Coefficient::parseLocal(t);
        if (!v) return notNumber;
        scaled = v->raw();
    }
    // Separators, sign and leading zeros do not use up the digit limit: "-001.234" counts as the
    // four digits "1234", while "000" keeps one zero.
    QString significant = whole;
    significant.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    while (significant.size() > 1 && significant.startsWith(QLatin1Char('0'))) significant.remove(0, 1);
    // Zero means no limit; with both a mask and maxlength the smaller one applies.
    int wholeLimit = 0;
    if (isNumberMask(mascara)) wholeLimit = maskWholeDigits(mascara);
    if (maxlength > 0) wholeLimit = wholeLimit > 0 ? qMin(wholeLimit, maxlength) : maxlength;
    if (wholeLimit > 0 && significant.size() > wholeLimit)
        return QStringLiteral("El valor admite como máximo %1 dígitos enteros.").arg(wholeLimit);

    // Shows a bound in the field's own format, or as plain text if that gives nothing.
    auto shown = [this](const QVariant& bound) {
        const QString s = numberText(bound);
        return s.isEmpty() ? bound.toString() : s;
    };
    if (const auto min = boundOf(nromin); min && scaled < *min)
        return QStringLiteral("El valor debe ser mayor o igual a %1.").arg(shown(nromin));
    if (const auto max = boundOf(nromax); max && scaled > *max)
        return QStringLiteral("El valor debe ser menor o igual a %1.").arg(shown(nromax));
    return {};
}

QVariant ValidatedField::value() const
{
    const QString t = text();
    // This check is also what allows the parse results below to be used untested: check has parsed
    // the same trimmed text with the same type. A change to the type choice in one place only
    // would dereference an empty optional.
    if (t.trimmed().isEmpty() || !check(t).isEmpty()) return {};
    // Digits under a picture that is no number format (a document number
    // "01234567") are a code, not a quantity: the value is the digits as typed.
    if (tipodatos == 2 && !mascara.isEmpty() && !isNumberMask(mascara)) return t.trimmed();
    if (tipodatos == 2) return QVariant(qlonglong(Fixed<0>::parseLocal(t.trimmed())->raw()));
    if (tipodatos == 3) {
        const int places = decimales > 0 ? decimales : (isNumberMask(mascara) ? maskDecimals(mascara) : 2);
        if (places <= 2) return QVariant::fromValue(*Money::parseLocal(t.trimmed()));
        return QVariant::fromValue(*Coefficient::parseLocal(t.trimmed()));
    }
    return t;
}

void ValidatedField::setValue(const QVariant& v)
{
    // Nothing is checked here; a text that is no number is shown and refused when the field is
    // left.
    setText(numberText(v));
}

QString ValidatedField::numberText(const QVariant& v) const
{
    if (!v.isValid() || v.isNull()) return {};
    if (tipodatos != 2 && tipodatos != 3) return v.toString();
    const int t = v.userType();
    // A text of digits shown without a number format stays as given: its
    // leading zeros are part of it.
    if (tipodatos == 2 && !isNumberMask(mascara) && t == QMetaType::QString && isAsciiDigits(v.toString()))
        return v.toString();
    // Whole numbers keep every digit; decimals go through the exact decimal type.
    const bool integral = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt
                          || t == QMetaType::Short;
    // At most one of the two is set. Whole numbers stay apart because scaling them by 1e8 would
    // cost eight digits of range.
    std::optional<Fixed<8>> d;
    std::optional<int64_t> whole;
    if (integral) whole = v.toLongLong();
    else if (t == QMetaType::QString && !v.toString().contains(QLatin1Char(','))) {
        if (const auto w = Fixed<0>::parseLocal(v.toString())) whole = w->raw();
    }
    if (!whole) d = FormKit::toDecimal(v);
    if (!whole && !d) return v.toString();  // not a number: shown as given, refused when checked
    if (tipodatos == 2) {
        // Rounding comes before the division, which alone would cut the decimals off: 2.5 becomes
        // 3 and -2.5 becomes -3.
        const int64_t n = whole ? *whole : d->rounded(0, Rounding::HalfAwayFromZero).raw() / Coefficient::unit();
        return isNumberMask(mascara) ? formatMask(n, mascara) : QString::number(n);
    }
    const int places = decimales > 0 ? decimales : (isNumberMask(mascara) ? maskDecimals(mascara) : 2);
    // Without a number mask one is built from the decimals: 2 gives "0.00", 0 gives "0".
    const QString mask = isNumberMask(mascara) ? mascara
                                                : (places > 0 ? QStringLiteral("0.") + QString(places, QLatin1Char('0'))
                                                              : QStringLiteral("0"));
    return whole ? formatMask(Fixed<0>::fromRaw(*whole), mask) : formatMask(*d, mask);
}

bool ValidatedField::commitEntry()
{
    const QString problem = check(text());
    if (!problem.isEmpty()) {
        rejectEntry(this, problem);
        return false;
    }
    // Numbers are shown again with their mask. Digits under a mask that is no
    // number format (a document number such as "01234567") stay as typed.
    if (tipodatos == 3 || (tipodatos == 2 && isNumberMask(mascara))) {
        // Reading the value and setting it again brings back the thousands separators that
        // focusInEvent removed. No value after a passed check means blanks, which are cleared.
        const QVariant v = value();
        if (v.isValid()) setValue(v);  // shown with the mask
        else if (!text().isEmpty()) clear();
    }
    return true;
}

void ValidatedField::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!leavesEntry(e)) return;
    // Numbers are edited without their thousands separators.
    if ((tipodatos == 2 || tipodatos == 3) && text().contains(QLatin1Char('.')) && check(text()).isEmpty()) {
        QString plain = text();
        setText(plain.remove(QLatin1Char('.')));
        selectAll();
    }
    emit gotFocus();
}

void ValidatedField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (checksOnLeaving(this, e)) commitEntry();
}

void ValidatedField::keyPressEvent(QKeyEvent* e)
{
    if (tipodatos == 2 || tipodatos == 3) {
        // The keypad's decimal key writes the decimal comma.
        if (tipodatos == 3 && e->key() == Qt::Key_Period && (e->modifiers() & Qt::KeypadModifier)) {
            QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, e->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","));
            QLineEdit::keyPressEvent(&comma);
            return;
        }
        const QString typed = e->text();
        // Only single printable characters are filtered, so editing keys and shortcuts reach the
        // base class. Pasted text does not pass here and is left to the validator.
        if (typed.size() == 1 && typed.at(0).isPrint() && !acceptsCharacter(typed.at(0))) {
            // Accepting the event also keeps Qt from handing the key on to the parent widget.
            e->accept();  // discarded: it cannot be part of the value
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- YearField

YearField::YearField(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(4);
    setValidator(new RuleValidator(this, [this](const QString& t) {
        for (QChar c : t)
            if (!isDigit(c)) return QValidator::Invalid;
        // Fewer than four digits, or a year out of range, is Intermediate, so a year can be typed
        // digit by digit.
        return check(t).isEmpty() && !t.isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
    }));
}

void YearField::keyPressEvent(QKeyEvent* e)
{
    // A blank default (one space) reads as empty: what is typed replaces it.
    const QString typed = e->text();
    // The validator judges the whole text and allows digits only, so a digit added to the blank
    // would be refused together with it.
    if (typed.size() == 1 && typed.at(0).isPrint() && !text().isEmpty() && text().trimmed().isEmpty()) clear();
    QLineEdit::keyPressEvent(e);
}

QString YearField::check(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const int year = t.toInt();
    // Both limits are inclusive. The length and digit tests also refuse what toInt would turn into
    // 0 or read with a sign, such as "+199".
    if (t.size() != 4 || countDigits(t) != 4 || year < añomin || year > añomax)
        return QStringLiteral("El año debe estar entre %1 y %2.").arg(añomin).arg(añomax);
    return {};
}

std::optional<int> YearField::value() const
{
    const QString t = text().trimmed();
    if (t.isEmpty() || !check(t).isEmpty()) return std::nullopt;
    return t.toInt();
}

void YearField::setValue(std::optional<int> year)
{
    // The range is not checked here; commitEntry refuses a year outside it.
    setText(year ? QString::number(*year) : QString());
}

bool YearField::commitEntry()
{
    const QString problem = check(text());
    if (!problem.isEmpty()) {
        rejectEntry(this, problem);
        return false;
    }
    // An accepted year is already in its final form, and a blank default is left as it is.
    return true;
}

void YearField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // As in DateField, the signal follows only an accepted entry.
    if (checksOnLeaving(this, e) && commitEntry()) emit lostFocus();
}

// --------------------------------------------------------- CoefficientField

CoefficientField::CoefficientField(QWidget* parent) : ValidatedField(parent)
{
    // The validator installed by the base constructor reads these settings when it runs, so
    // setting them afterwards is enough. The mask holds 8 whole digits, below the general limit of
    // 10, and 8 decimals make value return a Coefficient.
    configure(3, QStringLiteral("##,###,##0.00000000"), 8, {}, {}, 0);
}

} // namespace kivar
