/*
 * Turns a record selection into typed terms, and the terms into a condition with bound values. One
 * reader walks the text once with a single cursor: each term checks its table, then its column,
 * and only then reads the literal, because the column's kind decides which literals are accepted.
 * Terms carry the spelling of the table list and the schema rather than the user's, and the
 * condition is built from those names.
 */
#include "printing/selection.h"

#include "printing/formula.h"
#include "printing/print_errors.h"
#include "store/decimal.h"
#include "store/schema.h"

namespace kivar {

namespace {

// Reads the selection text left to right; every failure is a 20515 naming
// the whole selection.
class SelectionReader {
public:
    SelectionReader(const QString& text, const QStringList& tables) : text_(text), tables_(tables) {}

    // Blank text gives an empty list. After an "and" another term must follow, so a selection that
    // ends in "and" is refused.
    QList<SelectionTerm> read()
    {
        QList<SelectionTerm> terms;
        skipBlanks();
        if (atEnd()) return terms;
        for (;;) {
            terms << term();
            skipBlanks();
            if (atEnd()) return terms;
            if (!keyword(QStringLiteral("and"))) bad();
        }
    }

private:
    [[noreturn]] void bad() const
    {
        throw PrintError(PrintErrorNumber::BadFormula, QStringLiteral("Selección: %1").arg(text_));
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // At the end this gives a null character, which matches no expected sign, so expect() fails
    // there without a bounds check of its own.
    QChar peek() const { return atEnd() ? QChar() : text_.at(pos_); }
    void skipBlanks()
    {
        while (!atEnd() && text_.at(pos_).isSpace()) ++pos_;
    }
    void expect(QChar c)
    {
        skipBlanks();
        if (peek() != c) bad();
        ++pos_;
    }
    // A whole word `word` (without regard to case) followed by a blank.
    bool keyword(const QString& word)
    {
        // The blank after the word is required but left unread for the next expect() to skip. So
        // "and {" passes, while "and{" and an "and" that ends the text do not.
        if (text_.mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        const qsizetype after = pos_ + word.size();
        if (after >= text_.size() || !text_.at(after).isSpace()) return false;
        pos_ = after;
        return true;
    }
    QString name()
    {
        const qsizetype start = pos_;
        while (!atEnd() && (peek().isLetterOrNumber() || peek() == QLatin1Char('_'))) ++pos_;
        const QString n = text_.mid(start, pos_ - start);
        if (!isFormulaName(n)) bad();
        return n;
    }

    SelectionTerm term()
    {
        expect(QLatin1Char('{'));
        const QString table = name();
        expect(QLatin1Char('.'));
        const QString field = name();
        expect(QLatin1Char('}'));
        expect(QLatin1Char('='));
        skipBlanks();

        // Case is ignored in the comparison, but the list's own spelling is kept for the schema
        // lookup and the SQL.
        QString known;
        for (const QString& t : tables_)
            if (t.compare(table, Qt::CaseInsensitive) == 0) known = t;
        if (known.isEmpty())
            throw PrintError(PrintErrorNumber::MissingTable, QStringLiteral("Tabla: %1").arg(table));
        const ColumnDef* column = findColumn(known, field);
        if (!column) bad();
        return {known, column->name, literal(*column)};
    }

    // A literal of the column's kind: 'text' (a doubled quote stands for
    // one), a whole number, a decimal amount, True or False.
    QVariant literal(const ColumnDef& column)
    {
        // Quotes are accepted for text columns only, and text columns accept nothing else: an
        // unquoted word for one falls to the default case and is refused.
        if (peek() == QLatin1Char('\'') || peek() == QLatin1Char('"')) {
            if (column.kind != ColumnKind::Text) bad();
            return quoted();
        }
        // An unquoted literal runs to the next blank, so "5and" is read as one word and refused as
        // a number.
        const qsizetype start = pos_;
        while (!atEnd() && !peek().isSpace()) ++pos_;
        const QString word = text_.mid(start, pos_ - start);
        switch (column.kind) {
        case ColumnKind::Bool:
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
            if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
            break;
        case ColumnKind::Int16:
        // Both integer kinds yield a qint64, the type the term promises for whole numbers.
        case ColumnKind::Int32: {
            bool ok = false;
            const qint64 n = word.toLongLong(&ok);
            if (ok) return n;
            break;
        }
        case ColumnKind::Money:
            if (const auto m = Money::parsePlain(word)) return QVariant::fromValue(*m);
            break;
        default:
            break;
        }
        bad();
    }

    // Only the kind of quote that opened the text can close it. 'a''b' gives a'b: the second quote
    // is followed by a third, so one is kept and both are passed. '' gives an empty text, and a
    // missing closing quote is refused.
    QString quoted()
    {
        const QChar q = peek();
        ++pos_;
        QString value;
        for (;;) {
            if (atEnd()) bad();
            const QChar c = text_.at(pos_++);
            if (c != q) {
                value += c;
            } else if (peek() == q) {
                value += q;
                ++pos_;
            } else {
                return value;
            }
        }
    }

    // Both are references, so the reader must not outlive the arguments of parseSelection, which
    // uses it within one expression.
    const QString& text_;
    const QStringList& tables_;
    qsizetype pos_ = 0;
};

QString quotedName(const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); }

} // namespace

QList<SelectionTerm> parseSelection(const QString& text, const QStringList& tables)
{
    return SelectionReader(text, tables).read();
}

// Parameters are added in the order of their question marks, which must stay so for each value to
// meet its column. Two terms give "t"."a"=? and "t"."b"=? with two values; no terms give empty
// SQL.
Condition selectionCondition(const QList<SelectionTerm>& terms)
{
    Condition c;
    QStringList parts;
    for (const SelectionTerm& t : terms) {
        parts << quotedName(t.table) + QLatin1Char('.') + quotedName(t.field) + QStringLiteral("=?");
        c.params << t.value;
    }
    c.sql = parts.join(QStringLiteral(" and "));
    return c;
}

} // namespace kivar
