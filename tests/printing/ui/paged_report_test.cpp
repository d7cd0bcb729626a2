// Reports laid out page by page: a long detail split over numbered pages with
// nothing lost, and the PDF that appears whole or not at all.

#include "printing/detail_print.h"
#include "printing/print_errors.h"
#include "printing/render/paged_report.h"
#include "printing/report_template.h"
#include "printing/print_fixture.h"
#include "support/pdf_text.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

using namespace kivar;
using namespace kivar::test;

namespace {

struct PagedReportTest : ::testing::Test, PrintFixture {
    const DeclarationKey k = key(2001, 5, 0, 0, kMensual, true);

    // Preparing needs only the request and the installation's folder; the database comes in later,
    // when the PDF is written. That lets a test change the data in between.
    PrintJob retentionJob(const QString& total)
    {
        DetailTotals t;
        t.total = total;
        return preparePrintJob(retentionDetailRequest(k, "Agente SA", t), inst.dir());
    }
};

} // namespace

TEST(PagedReportText, RunsOfBlanksStayBlanksAsTheFormulasHaveThem)
{
    // Every blank reaches the laid-out text as a blank: not collapsed, not a no-break space.
    const QString typed = QStringLiteral("Total de retenciones o percepciones  quincena 2:   9,00");
    // Qt's HTML import collapses runs of blanks unless a style forbids it. Comparing the laid-out
    // text, and not the markup, is what shows that they survive, in a table cell as well as in a
    // paragraph.
    QTextDocument doc;
    doc.setHtml("<table><tr><td>" + escapeForReport(typed) + "</td></tr></table><p>" + escapeForReport("  1/2 a b") +
                "</p>");
    QStringList blocks;
    // Walking the blocks also enters table cells. The document has empty blocks around the table,
    // which are skipped so that only the two texts remain.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty()) blocks << b.text();
    EXPECT_EQ(blocks, (QStringList{typed, "  1/2 a b"}));
}

TEST_F(PagedReportTest, ALongDetailIsSplitOverNumberedPagesWithEveryRowOnce)
{
    const int rows = 1500;
    addDeclaration(k);
    addRetentions(k, rows);
    const QString pdf = inst.path("detalle.pdf");
    writeReportPdf(retentionJob("1.136.262,50"), &ctx.appDb, pdf);

    const int pages = pdfPages(pdf);
    // Stops here if there are few pages, since the checks below mean little unless rows cross many
    // page breaks.
    ASSERT_GT(pages, 20);
    QList<int> seen;
    // Captures the row number and the eight-digit number beside it. With the multiline option the
    // caret matches at each line of the page's text, not only at its start.
    static const QRegularExpression row("^\\s+(\\d+)\\s+\\d\\d/05/2001\\s+0001\\s+(\\d{8})\\s", QRegularExpression::MultilineOption);
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(pdf, p);
        // Even the first page names the final count, so the number of pages has to be known before
        // any page is finished.
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(p).arg(pages))) << "page " << p;
        EXPECT_TRUE(text.contains("CUIT: 30500010912")) << "page " << p;
        EXPECT_EQ(text.contains("Total de retenciones:"), p == pages) << "page " << p;
        for (auto it = row.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // The two columns must agree within a row: number 37 goes with 00000037. This catches
            // cells that slipped into a neighbouring row.
            EXPECT_EQ(m.captured(1).toInt(), m.captured(2).toInt());
            seen << m.captured(1).toInt();
        }
    }
    ASSERT_EQ(seen.size(), rows);
    // With the size already checked, this finds a row that was lost, repeated or moved at a page
    // break.
    for (int i = 0; i < rows; ++i) ASSERT_EQ(seen[i], i + 1);
    EXPECT_TRUE(pdfText(pdf, pages).contains(QRegularExpression("Total de retenciones:\\s+1.136.262,50")));
}

TEST_F(PagedReportTest, AFormulaOnlyReportAndAnEmptyDetailPrintOnePage)
{
    writeTemplate("r110", "<h2>{{txtNroForm}}</h2><p>{{txtRazon}}</p><p>Página {{pagina}} de {{paginas}}</p>");
    PrintRequest r;
    r.reporte = "r110.rpt";
    // The toText wrapper and its quotes are taken off, and the apostrophe in O'Brien does not end
    // the value.
    r.formulas = {"txtNroForm= toText('5014 ')", "txtRazon= toText('Apellidos y nombres o razón social:O'Brien ')"};
    // No database is needed, because the template has no detail section to read rows for.
    writeReportPdf(preparePrintJob(r, inst.dir()), nullptr, inst.path("f.pdf"));
    ASSERT_EQ(pdfPages(inst.path("f.pdf")), 1);
    const QString text = pdfText(inst.path("f.pdf"));
    EXPECT_TRUE(text.contains("5014")) << text.toStdString();
    EXPECT_TRUE(text.contains("Apellidos y nombres o razón social:O'Brien"));
    EXPECT_TRUE(text.contains("Página 1 de 1"));

    addDeclaration(k);
    // A detail without rows still gives a page, with a sentence in place of the table.
    writeReportPdf(retentionJob("0,00"), &ctx.appDb, inst.path("vacio.pdf"));
    ASSERT_EQ(pdfPages(inst.path("vacio.pdf")), 1);
    EXPECT_TRUE(pdfText(inst.path("vacio.pdf")).contains("La declaración no tiene retenciones."));
}

TEST_F(PagedReportTest, AFailedWriteLeavesNothingBehind)
{
    addDeclaration(k);
    const PrintJob job = retentionJob("0,00");
    ctx.appDb.Execute("DROP TABLE retenciones");  // the rows cannot be read half-way
    // Stays 0 if nothing is thrown, so a write that wrongly succeeds fails the check below too.
    int error = 0;
    try {
        writeReportPdf(job, &ctx.appDb, inst.path("roto.pdf"));
    } catch (const PrintError& e) {
        error = e.number();
    }
    // The database's failure reaches the caller as a PrintError with a number of its own.
    EXPECT_EQ(error, PrintErrorNumber::DatabaseFailed);
    EXPECT_FALSE(QFile::exists(inst.path("roto.pdf")));
    // Hidden files are asked for because QDir leaves them out by default, and a leftover partial
    // file could have a name starting with a dot.
    EXPECT_TRUE(QDir(inst.dir()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}
