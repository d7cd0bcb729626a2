// Reports laid out page by page: a long detail split over numbered pages with
// nothing lost, and the PDF that appears whole or not at all.

#include "detail/detail_print.h"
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

namespace {

// Checks that `pdf` holds rows 1..rows once each, in order, over pages
// numbered "Página p de N", with the totals on the last page alone.
void expectEveryRowOnce(const QString& pdf, int rows, const QString& total)
{
    const int pages = pdfPages(pdf);
    ASSERT_GT(pages, 0);
    QList<int> seen;
    static const QRegularExpression row("^\\s+(\\d+)\\s+(?:[^\\n]*?\\s)?\\d\\d/05/2001\\s+0001\\s+(\\d{8})\\s",
                                        QRegularExpression::MultilineOption);
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(pdf, p);
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(p).arg(pages))) << "page " << p;
        EXPECT_TRUE(text.contains("CUIT: 30500010912")) << "page " << p;
        EXPECT_EQ(text.contains("Total de retenciones:"), p == pages) << "page " << p;
        for (auto it = row.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            EXPECT_EQ(m.captured(1).toInt(), m.captured(2).toInt());
            seen << m.captured(1).toInt();
        }
    }
    ASSERT_EQ(seen.size(), rows);
    for (int i = 0; i < rows; ++i) ASSERT_EQ(seen[i], i + 1);
    EXPECT_TRUE(pdfText(pdf, pages).contains(QRegularExpression("Total de retenciones:\\s+" + QRegularExpression::escape(total))));
}

} // namespace

TEST_F(PagedReportTest, ALongDetailIsSplitOverNumberedPagesWithEveryRowOnce)
{
    addDeclaration(k);
    addRetentions(k, 1500);
    const QString pdf = inst.path("detalle.pdf");
    writeReportPdf(retentionJob("1.136.262,50"), &ctx.appDb, pdf);
    ASSERT_GT(pdfPages(pdf), 20);
    expectEveryRowOnce(pdf, 1500, "1.136.262,50");
}

TEST_F(PagedReportTest, EveryRowOnceWhateverTheRowsLayoutOrLength)
{
    // The rows drawn as bands (plain cells), as bands some taller than others
    // (a text that wraps), and as whole documents (a cell of two paragraphs).
    struct Case {
        const char* what;
        QString from, to;  // a change to the shipped template
        bool longText;     // one row's CUIT a text that takes several lines
    };
    const QList<Case> cases{
        {"plain rows", {}, {}, false},
        {"a row that wraps", {}, {}, true},
        {"cells of two paragraphs", "<td class=\"cen\">{{sucursal}}</td>", "<td class=\"cen\"><p>{{sucursal}}</p><p></p></td>", false},
    };
    addDeclaration(k);
    addRetentions(k, 300);
    QFile shipped(inst.path("reports/rpfrmret.html"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray original = shipped.readAll();
    shipped.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text = original;
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(text.contains(c.from.toUtf8()));
            text.replace(c.from.toUtf8(), c.to.toUtf8());
        }
        writeTemplate("rpfrmret", text);
        ctx.appDb.Execute(c.longText ? "UPDATE retenciones SET cuitAgRet='Texto largo de varias palabras que no cabe en su columna' WHERE nroRet=7"
                                     : "UPDATE retenciones SET cuitAgRet=NULL WHERE nroRet=7");
        const QString pdf = inst.path(QStringLiteral("detalle-%1.pdf").arg(c.what));
        writeReportPdf(retentionJob("7,00"), &ctx.appDb, pdf);
        expectEveryRowOnce(pdf, 300, "7,00");
        if (c.longText) {
            EXPECT_TRUE(pdfText(pdf, 1).contains("Texto largo")) << pdfText(pdf, 1).toStdString();
        }
    }
}

TEST_F(PagedReportTest, RowsAroundAPageBreakLeaveTheTotalsOnTheLastPageAlone)
{
    // From rows that fit on one page with the totals to rows that need a
    // second page for the last row or for the totals alone.
    addDeclaration(k);
    for (int rows = 38; rows <= 52; ++rows) {
        SCOPED_TRACE(rows);
        ctx.appDb.Execute("DELETE FROM retenciones");
        addRetentions(k, rows);
        const QString pdf = inst.path(QStringLiteral("corte-%1.pdf").arg(rows));
        writeReportPdf(retentionJob("1,00"), &ctx.appDb, pdf);
        expectEveryRowOnce(pdf, rows, "1,00");
        EXPECT_LE(pdfPages(pdf), 2);
    }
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
