// What callers write into a print request: formulas and the selection.

#include "printing/formula.h"
#include "printing/print_errors.h"
#include "printing/selection.h"
#include "store/decimal.h"

#include <gtest/gtest.h>

using namespace kivar;

namespace {

// Gives the number of the PrintError that f throws, or 0 when it throws nothing, so one comparison
// covers both a missing refusal and a wrong one. An exception of another type is not caught here
// and fails the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PrintError& e) {
        return e.number();
    }
    return 0;
}

// The tables a selection may name, in the spelling that parsed terms take. A table outside the
// list is refused even if the database has it.
const QStringList kDetailTables{"ddjj", "retenciones"};

} // namespace

TEST(Formula, ValuesAreTakenLiterallyBetweenTheOuterQuotes)
{
    // Either quote mark may enclose the value, and toText is accepted in any case and with blanks
    // around its parts. What lies inside is not interpreted: doubled apostrophes stay doubled, and
    // braces, tags or a toText within the quotes are plain text.
    const struct {
        const char* text;
        const char* name;
        const char* value;
    } cases[] = {
        {"descripContrib='CUIT: 30500010912     O'Brien S.A.'", "descripContrib", "CUIT: 30500010912     O'Brien S.A."},
        {"txtTipo= toText('Tipo: Retención')", "txtTipo", "Tipo: Retención"},
        {"txtReg= toText('Régimen:General ')", "txtReg", "Régimen:General "},
        {"txtNom = ToText ( 'D''Amico' )", "txtNom", "D''Amico"},
        {"datTotal2=''", "datTotal2", ""},
        {"tot1=\"1.234,56\"", "tot1", "1.234,56"},
        {"tot2='{{pagina}} <b>'", "tot2", "{{pagina}} <b>"},
        {"datAño='toText(x)'", "datAño", "toText(x)"},
    };
    for (const auto& c : cases) {
        const Formula f = parseFormula(QString::fromUtf8(c.text));
        EXPECT_EQ(f.name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(f.value, QString::fromUtf8(c.value)) << c.text;
    }
}

TEST(Formula, TextThatIsNeitherFormIsError20515)
{
    // The texts lack an equals sign, a valid name, a closing quote, a parenthesis or the literal
    // itself. In "tot1='" the single mark cannot both open and close the value, and a value opened
    // with one kind of quote cannot end with the other.
    for (const char* text : {"descripContrib", "='x'", "a b='x'", "1tot='x'", "tot1='abc", "tot1=abc",
                             "tot1= toText('abc'", "tot1= toText 'abc'", "tot1='abc\"", "tot1='", "tot1=",
                             "tot1=toText()"}) {
        EXPECT_EQ(errorOf([&] { parseFormula(QString::fromUtf8(text)); }), PrintErrorNumber::BadFormula) << text;
    }
    EXPECT_EQ(printErrorMessage(PrintErrorNumber::BadFormula),
              "Hay un error en el texto reemplazado en la fórmula. Revise la sintaxis y repítala.");
}

TEST(Selection, DeclarationSelectionBecomesTypedBoundValues)
{
    const auto terms = parseSelection(
        "{ddjj.cuit}='30500010912' and {ddjj.año}=2001 and {DDJJ.periodo}=5 AND {ddjj.secuencia}=0 and "
        "{ddjj.quincena}=2 and {ddjj.nroReg}=7 and {ddjj.retencion}=True",
        kDetailTables);
    // Asserted, since the lines below index into the list.
    ASSERT_EQ(terms.size(), 7);
    EXPECT_EQ(terms[0], (SelectionTerm{"ddjj", "cuit", QString("30500010912")}));
    // The type follows the column and its literal: text for cuit, a 64-bit integer for año, a
    // boolean for retencion.
    EXPECT_EQ(terms[1], (SelectionTerm{"ddjj", "año", qint64(2001)}));
    EXPECT_EQ(terms[2].table, "ddjj");  // the schema's spelling, whatever the caller's
    EXPECT_EQ(terms[6], (SelectionTerm{"ddjj", "retencion", true}));

    const Condition c = selectionCondition(terms);
    // One bound parameter for each term; the SQL holds only quoted names and question marks, so no
    // value from the caller becomes part of the statement.
    EXPECT_EQ(c.params.size(), 7);
    EXPECT_FALSE(c.sql.contains("30500010912"));
    EXPECT_TRUE(c.sql.startsWith("\"ddjj\".\"cuit\"=? and \"ddjj\".\"año\"=?")) << c.sql.toStdString();

    // A blank selection is valid and sets no conditions.
    EXPECT_TRUE(parseSelection("  ", kDetailTables).isEmpty());
    const auto amount = parseSelection("{retenciones.importe}=12.50", kDetailTables);
    // Money counts hundredths, so 12.50 is held as 1250.
    EXPECT_EQ(amount[0].value.value<Money>(), Money::fromRaw(1250));
}

TEST(Selection, AQuoteInsideALiteralStaysInTheValue)
{
    // Within a literal each doubled apostrophe stands for one, so the first value runs up to the
    // lone quote before "and". The "or" inside it is data, and only two terms result.
    const auto terms = parseSelection("{ddjj.cuit}='x'' or ''1''=''1' and {ddjj.año}=2001", kDetailTables);
    ASSERT_EQ(terms.size(), 2);
    EXPECT_EQ(terms[0].value.toString(), "x' or '1'='1");
}

TEST(Selection, AnythingButFieldEqualsLiteralJoinedByAndIsRefused)
{
    // Literals must also fit their column: a quoted year, a 1 for a boolean or a letter O among
    // digits is refused. Well-formed terms on a table outside the list give MissingTable instead,
    // whether it is SQLite's own or another of the program's.
    const struct {
        const char* text;
        int error;
    } cases[] = {
        {"{ddjj.cuit}='1' or {ddjj.año}=1", PrintErrorNumber::BadFormula},
        {"{ddjj.año}=2001 or 1=1", PrintErrorNumber::BadFormula},
        {"{ddjj.cuit}='1'; drop table ddjj", PrintErrorNumber::BadFormula},
        {"{ddjj.cuit}='1' --", PrintErrorNumber::BadFormula},
        {"{ddjj.año}=1 and", PrintErrorNumber::BadFormula},
        {"{ddjj.año}>1", PrintErrorNumber::BadFormula},
        {"{ddjj.año}='2001'", PrintErrorNumber::BadFormula},
        {"{ddjj.retencion}=1", PrintErrorNumber::BadFormula},
        {"{ddjj.año}=20O1", PrintErrorNumber::BadFormula},
        {"{ddjj.cuit}='abc", PrintErrorNumber::BadFormula},
        {"{ddjj.nope}=1", PrintErrorNumber::BadFormula},
        {"{ddjj.cuit=1}", PrintErrorNumber::BadFormula},
        {"{ddjj.\"cuit\"}='1'", PrintErrorNumber::BadFormula},
        {"{ddjj.desde}='2001-01-01'", PrintErrorNumber::BadFormula},
        {"ddjj.cuit='1'", PrintErrorNumber::BadFormula},
        {"{sqlite_master.name}='ddjj'", PrintErrorNumber::MissingTable},
        {"{percepciones.importe}=1.00", PrintErrorNumber::MissingTable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { parseSelection(QString::fromUtf8(c.text), kDetailTables); }), c.error) << c.text;
    // A report without detail rows reads no table at all.
    EXPECT_EQ(errorOf([&] { parseSelection("{ddjj.año}=2001", {}); }), PrintErrorNumber::MissingTable);
}
