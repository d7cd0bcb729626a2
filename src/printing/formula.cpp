/*
 * Splits formula texts into a name and a literal value by trimming and cutting, with no
 * evaluation. A text that fits neither accepted form ends in refuse(), so a caller gets a whole
 * list or an exception.
 */
#include "printing/formula.h"

#include "printing/print_errors.h"

namespace kivar {

namespace {

[[noreturn]] void refuse(const QString& text)
{
    throw PrintError(PrintErrorNumber::BadFormula, QStringLiteral("Fórmula: %1").arg(text));
}

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// The text between the outer quotes of `quoted`, which must open and close
// with the same quote character.
bool unquote(const QString& quoted, QString& value)
{
    // The size test keeps a lone quote, which is both first and last character, from passing as a
    // pair. Two quotes alone give an empty value, which is accepted.
    if (quoted.size() < 2 || !isQuote(quoted.front()) || quoted.back() != quoted.front()) return false;
    value = quoted.mid(1, quoted.size() - 2);
    return true;
}

} // namespace

bool isFormulaName(const QString& name)
{
    // Letters are Unicode letters, so "año" passes. The empty test must come first because front()
    // needs a character.
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == QLatin1Char('_'))) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    return true;
}

Formula parseFormula(const QString& text)
{
    // Only the first "=" divides, so the value may hold others: a='b=c' gives a and b=c.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) refuse(text);
    Formula f{text.left(eq).trimmed(), {}};
    if (!isFormulaName(f.name)) refuse(text);
    QString rest = text.mid(eq + 1).trimmed();
    static const QString toText = QStringLiteral("toText");
    // For total= toText('1,50') the rest shrinks to ('1,50'), then '1,50', and unquote leaves
    // 1,50.
    if (rest.startsWith(toText, Qt::CaseInsensitive)) {
        rest = rest.mid(toText.size()).trimmed();
        if (!rest.startsWith(QLatin1Char('(')) || !rest.endsWith(QLatin1Char(')'))) refuse(text);
        rest = rest.mid(1, rest.size() - 2).trimmed();
    }
    if (!unquote(rest, f.value)) refuse(text);
    return f;
}

QList<Formula> parseFormulas(const QStringList& texts)
{
    QList<Formula> out;
    out.reserve(texts.size());
    for (const QString& t : texts) out << parseFormula(t);
    return out;
}

} // namespace kivar
