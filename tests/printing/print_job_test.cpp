// Checking a print request, reading its rows and rendering its pages.

#include "detail/detail_print.h"
#include "printing/detail_rows.h"
#include "printing/print_errors.h"
#include "printing/print_job.h"
#include "printing/print_fixture.h"

#include <QFile>

using namespace kivar;
using namespace kivar::test;

namespace {

// Puts print requests through preparePrintJob and checks the refusal, the rows or the HTML that
// follows. Tests start from the ready-made retention request or from a small template written on
// the spot, then change what they are about. A refusal is reduced to its number, with 0 for an
// accepted request; rows are read from the database using the job's detail and selection; the HTML
// comes straight from the job's layout, so no printer or preview takes part.
struct PrintJobTest : ::testing::Test, PrintFixture {
    const DeclarationKey key = DeclarationFixture::key(2001, 5, 0, 0, kMensual, true);

    PrintRequest retentions() const
    {
        DetailTotals t;
        // The total of three retentions from addRetentions, 1,01 + 2,02 + 3,03. It is only text
        // for a formula, so the test with a thousand rows can use the same request.
        t.total = "6,06";
        return retentionDetailRequest(key, "Agente SA", t);
    }
    int errorOf(const PrintRequest& r)
    {
        // Only PrintError is turned into a number; another exception escapes and fails the test.
        // Each refusal also has its description compared with the message for its number.
        try {
            preparePrintJob(r, inst.dir());
        } catch (const PrintError& e) {
            EXPECT_EQ(e.description(), printErrorMessage(e.number()));
            return e.number();
        }
        return 0;
    }
    QList<QStringList> rowsOf(const PrintRequest& r)
    {
        const PrintJob job = preparePrintJob(r, inst.dir());
        // Needs a request with detail rows, since job.detail is dereferenced. Refusals are not
        // caught here, so a selection that reaches the query has been accepted.
        DetailRows rows(ctx.appDb, *job.detail, job.selection);
        QList<QStringList> out;
        QStringList cells;
        while (rows.next(cells)) out << cells;
        return out;
    }
};

} // namespace

TEST_F(PrintJobTest, EachRefusalHasItsNumber)
{
    // The unchanged request is accepted, so each refusal below comes from the change made to it.
    EXPECT_EQ(errorOf(retentions()), 0);
    auto with = [&](auto change) {
        PrintRequest r = retentions();
        change(r);
        return errorOf(r);
    };
    // A drive, folder, capitals and the .rpt ending do not keep the report from being found, while
    // names that climb out of the folder count as missing.
    EXPECT_EQ(with([](PrintRequest& r) { r.reporte = "C:\\kivar\\RPFRMRET.rpt"; }), 0);
    EXPECT_EQ(with([](PrintRequest& r) { r.reporte = "rpfrmnada"; }), PrintErrorNumber::MissingReport);
    EXPECT_EQ(with([](PrintRequest& r) { r.reporte = "../../etc/passwd"; }), PrintErrorNumber::MissingReport);
    EXPECT_EQ(with([](PrintRequest& r) { r.reporte = "rpfrmret.rpt/.."; }), PrintErrorNumber::MissingReport);
    EXPECT_EQ(with([](PrintRequest& r) { r.formulas << "otraFormula='x'"; }), PrintErrorNumber::UnknownFormula);
    // pagina is filled in by the renderer with the page number, so a request may not set it.
    EXPECT_EQ(with([](PrintRequest& r) { r.formulas << "pagina='7'"; }), PrintErrorNumber::UnknownFormula);
    EXPECT_EQ(with([](PrintRequest& r) { r.formulas << "tot1"; }), PrintErrorNumber::BadFormula);
    // Text after a valid selection is refused under the same number as a malformed formula, before
    // a query is made.
    EXPECT_EQ(with([](PrintRequest& r) { r.seleccion += " or 1=1"; }), PrintErrorNumber::BadFormula);
    EXPECT_EQ(with([](PrintRequest& r) { r.destino = 3; }), PrintErrorNumber::BadDestination);
    EXPECT_EQ(with([](PrintRequest& r) { r.destino = -1; }), PrintErrorNumber::BadDestination);

    // The section is opened and not closed. The formulas are cleared so that the refusal can come
    // from the template and not from a name it lacks.
    writeTemplate("roto", "<p>{{#filas}}{{importe}}</p>");
    EXPECT_EQ(with([](PrintRequest& r) { r.reporte = "roto"; r.formulas.clear(); }), PrintErrorNumber::CannotOpenReport);
    writeTemplate("solo", "<p>{{a}}</p>");
    // Drops the detail rows but leaves the selection, so the two checks that follow differ only in
    // whether a selection is present.
    const auto formulasOnly = [](PrintRequest& r) {
        r.reporte = "solo";
        r.formulas = {"a='1'"};
        r.filas.reset();
    };
    EXPECT_EQ(with([&](PrintRequest& r) { formulasOnly(r); r.seleccion.clear(); }), 0);
    // A report of formulas only reads no table: a selection names one it does not have.
    EXPECT_EQ(with(formulasOnly), PrintErrorNumber::MissingTable);
}

TEST_F(PrintJobTest, SharedBlocksBringTheirFormulasAndABrokenOneRefusesTheReport)
{
    writeTemplate("partials/pie", "<b>{{b}}</b>{{> firma }}");
    writeTemplate("partials/firma", "<i>{{c}}</i>");
    // firma is reached both through pie and directly, so its formula c is printed twice. The
    // includes are written with and without spaces to show that both are read.
    writeTemplate("con", "<p>{{a}}</p>{{>pie}}|{{> firma}}");
    PrintRequest r;
    r.reporte = "con";
    r.formulas = {"a='1'", "b='2 & 3'", "c='4'"};
    // b and c appear only inside the blocks, yet the request may set them because included names
    // count as the report's own.
    const PrintJob job = preparePrintJob(r, inst.dir());
    EXPECT_EQ(job.layout->render(job.formulas, {}, {}, {}), "<p>1</p><b>2 &amp; 3</b><i>4</i>|<i>4</i>");
    r.formulas << "pie='x'";  // a block's name is no formula of the report
    EXPECT_EQ(errorOf(r), PrintErrorNumber::UnknownFormula);

    // Removes the refused pie formula again, so the next refusals come from the blocks alone. The
    // request then stays the same while the files change, which relies on templates being read
    // anew for each job.
    r.formulas.removeLast();
    QFile::remove(inst.path("reports/partials/firma.html"));
    EXPECT_EQ(errorOf(r), PrintErrorNumber::CannotOpenReport);
    writeTemplate("partials/firma", "<i>{{c}}</i>{{> pie}}");  // pie includes firma includes pie
    EXPECT_EQ(errorOf(r), PrintErrorNumber::CannotOpenReport);
}

TEST_F(PrintJobTest, AFileIsNeverReplacedAndNeedsItsFolder)
{
    PrintRequest r = retentions();
    r.destino = Destino::File;
    r.nombreArchivo = inst.path("salida.pdf");
    EXPECT_EQ(errorOf(r), 0);
    QFile existing(r.nombreArchivo);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("previo");
    existing.close();
    EXPECT_EQ(errorOf(r), PrintErrorNumber::FileExists);
    // A missing folder and an empty name give the same number, different from the one for a file
    // that is already there.
    r.nombreArchivo = inst.path("no/existe/salida.pdf");
    EXPECT_EQ(errorOf(r), PrintErrorNumber::BadFile);
    r.nombreArchivo.clear();
    EXPECT_EQ(errorOf(r), PrintErrorNumber::BadFile);
    // The message of every number the service gives, as the user reads it.
    EXPECT_EQ(printErrorMessage(PrintErrorNumber::FileExists),
              "El nombre especificado para la impresión a archivo ya existe. Debe eliminar el archivo e imprimir "
              "otra vez o especificar otro diferente.");
    EXPECT_EQ(printErrorMessage(PrintErrorNumber::NoDefaultPrinter),
              "No hay ninguna impresora instalada en este equipo. Agregue una en la configuración de impresoras del "
              "escritorio (CUPS), o guarde el informe como PDF.");
    // Numbers whose message is empty, which the print form passes over in silence.
    for (int silent : {20516, 20518, 20519, 20523, 20528, 0, 3022}) EXPECT_TRUE(printErrorMessage(silent).isEmpty());
}

TEST_F(PrintJobTest, RowsComeInNumberOrderWithTheirDisplayFormat)
{
    addDeclaration(key);
    // A thousand rows tell number order from text order, where 10 would come before 2. The last
    // one falls on day 1 + 999 % 28 = 20 and amounts to 101 × 1000 hundredths, 1.010,00.
    addRetentions(key, 1000);
    // A second declaration with rows of its own, which the selection must keep out of the result.
    const DeclarationKey other = DeclarationFixture::key(2001, 6, 0, 0, kMensual, true);
    addDeclaration(other);
    addRetentions(other, 3);

    const auto rows = rowsOf(retentions());
    ASSERT_EQ(rows.size(), 1000);
    for (int i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i][0], QString::number(i + 1));
    // nroRet, cuitAgRet, fechaRet, sucursal, emision, importe
    EXPECT_EQ(rows[999], (QStringList{"1000", "", "20/05/2001", "0001", "00001000", "1.010,00"}));
}

TEST_F(PrintJobTest, ALiteralThatLooksLikeSqlSelectsNothingAndChangesNothing)
{
    addDeclaration(key);
    addRetentions(key, 3);
    PrintRequest r = retentions();
    // Doubled quotes stand for one quote inside the literal, so the whole of x' or '1'='1 is a
    // single value compared with cuit, and no row matches.
    r.seleccion = "{ddjj.cuit}='x'' or ''1''=''1' and {ddjj.año}=2001";
    EXPECT_TRUE(rowsOf(r).isEmpty());
    // A well-formed selection on the same data finds its row, so the empty result above is due to
    // the literal and not to missing rows.
    r.seleccion = "{ddjj.cuit}='" + kCuit + "' and {retenciones.nroRet}=2";
    const auto one = rowsOf(r);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0][0], "2");
    EXPECT_EQ(count("retenciones", key), 3);
}

TEST_F(PrintJobTest, ValuesAreEscapedForTheLayoutAndNeverExpanded)
{
    writeTemplate("eco", "<p>{{a}}|{{b}}|{{pagina}}/{{paginas}}</p>{{#filas}}<i>{{x}}</i>{{/filas}}");
    PrintRequest r;
    r.reporte = "eco";
    // The value runs to the closing quote at the end, so the apostrophe in O'Brien needs no
    // doubling. The second value looks like a tag and must come out as typed.
    r.formulas = {"a='O'Brien & <Hijos>'", "b='{{pagina}}   x'"};
    const PrintJob job = preparePrintJob(r, inst.dir());
    EXPECT_TRUE(job.layout->names().contains("filas"));
    // The tags in the template itself become 2/9 while the one inside b stays as text. The run of
    // three spaces gets a pre-wrap span because HTML would otherwise show it as one.
    const QString html = job.layout->render(job.formulas, {}, {"x"}, {{{"<b>"}}, 2, 9, true, false});
    EXPECT_EQ(html, "<p>O&#39;Brien &amp; &lt;Hijos&gt;|{{pagina}}<span style=\"white-space: pre-wrap\">   </span>x|2/9</p>"
                    "<i>&lt;b&gt;</i>");
}

TEST_F(PrintJobTest, ABlockIsNamedPlainlyAndAValueLikeOneIsPrintedAsTyped)
{
    writeTemplate("partials/cabeza", "<h1>{{a}}</h1>");
    writeTemplate("conbloque", "{{> cabeza}}<p>{{b}}</p>");
    PrintRequest r;
    r.reporte = "conbloque";
    // The value of b names a block that exists; it is printed with only its > escaped, which shows
    // that includes are settled before values are put in.
    r.formulas = {"a='1'", "b='{{> cabeza}}'"};
    const PrintJob job = preparePrintJob(r, inst.dir());
    EXPECT_EQ(job.layout->render(job.formulas, {}, {}, {}), "<h1>1</h1><p>{{&gt; cabeza}}</p>");

    // The templates below have no tag for a or b, so leaving those formulas in would give another
    // reason to refuse.
    r.formulas.clear();
    // A path is refused even where it leads to the existing cabeza block, and so is an empty name.
    for (const char* tag : {"{{> ../rpfrmret}}", "{{> partials/cabeza}}", "{{> }}"}) {
        writeTemplate("fuera", tag);
        r.reporte = "fuera";
        EXPECT_EQ(errorOf(r), PrintErrorNumber::CannotOpenReport) << tag;
    }
}

TEST_F(PrintJobTest, PerceptionLayoutFollowsTheFortnightAndTheCompensation)
{
    // Lists the monthly regime in perComp and leaves the fortnightly one out, which the cases
    // below depend on.
    ctx.systemDb.Insert("perComp", {{"nroReg", kMensual}});
    // Keys differ from case to case, so the declarations can share one database. For the listed
    // regime a total of 0,00, by 5,00 - 5,00 or by having no rows, picks the compensation layout,
    // while -0,01 picks the monthly one. The second fortnight picks its own layout for either
    // regime, even with a negative total.
    const struct {
        DeclarationKey key;
        QList<const char*> importes;
        const char* layout;
    } cases[] = {
        {DeclarationFixture::key(2001, 5, 0, 0, kMensual, false), {"5.00", "-5.00"}, "rpfrmper_compensacion"},
        {DeclarationFixture::key(2001, 6, 0, 0, kMensual, false), {"5.00", "-5.01"}, "rpfrmper_mensual"},
        {DeclarationFixture::key(2001, 7, 0, 0, kMensual, false), {}, "rpfrmper_compensacion"},
        {DeclarationFixture::key(2001, 5, 0, 0, kQuincenal, false), {"100.00"}, "rpfrmper_mensual"},
        {DeclarationFixture::key(2001, 5, 0, 2, kQuincenal, false), {"100.00"}, "rpfrmper_quincena"},
        {DeclarationFixture::key(2001, 5, 0, 2, kMensual, false), {"-100.00"}, "rpfrmper_quincena"},
    };
    for (const auto& c : cases) {
        addDeclaration(c.key, c.key.quincena != 0);
        for (int i = 0; i < c.importes.size(); ++i)
            addDetail(c.key, i + 1, QDate(c.key.año, c.key.periodo, 10), money(c.importes[i]));
        // Read from the stored rows, so the details must be added first.
        const DetailTotals totals = storedDetailTotals(ctx.appDb, ctx.systemDb, c.key);
        const PrintRequest r = perceptionDetailRequest(c.key, "Agente SA", "Régimen", totals);
        EXPECT_EQ(r.reporte, c.layout) << c.key.periodo << ' ' << c.key.nroReg << ' ' << c.key.quincena;
        EXPECT_EQ(errorOf(r), 0) << c.layout;  // the layout takes every formula it is given
    }
}

TEST_F(PrintJobTest, AnEmptyFormulaIsFalseInASection)
{
    writeTemplate("opcional", "{{#a}}[{{a}}]{{/a}}{{^a}}sin valor{{/a}}");
    PrintRequest r;
    r.reporte = "opcional";
    // Only the empty text counts as false: '0' and a single space are values and are printed. The
    // lone space is wrapped so that HTML does not drop it.
    for (const auto& [formula, html] : {std::pair{"a=''", "sin valor"}, std::pair{"a='0'", "[0]"}, std::pair{"a=' '", "[<span style=\"white-space: pre-wrap\"> </span>]"}}) {
        r.formulas = {formula};
        const PrintJob job = preparePrintJob(r, inst.dir());
        EXPECT_EQ(job.layout->render(job.formulas, {}, {}, {}), html) << formula;
    }
}
