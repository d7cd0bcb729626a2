// The print form: the preview inside it, printing from it, and its messages.

#include "detail/detail_print.h"
#include "printing/print_errors.h"
#include "printing/print_fixture.h"
#include "printing/ui/frm_impresion.h"
#include "support/pdf_text.h"

#include <QFile>
#include "printing/render/paged_report.h"
#include "printing/render/report_layout.h"
#include "printing/ui/report_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QPrinterInfo>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <functional>

using namespace kivar;
using namespace kivar::test;

namespace {

// Answers the form's dialogs as each test scripts them; one not scripted
// is a failure. `noPrinter` is a machine without a printer installed.
struct ScriptedPrintDialogs : PrintDialogs {
    // Looked at before the printer callback, so a script left in place is not called when there is
    // no printer.
    bool noPrinter = false;
    // Receives the printer to set up and the page count; true means chosen and false means
    // declined.
    std::function<bool(QPrinter&, int)> printer;
    // Receives the suggested path and returns the one to write.
    std::function<QString(const QString&)> pdf;
    Printer choosePrinter(QWidget*, QPrinter& p, int pages) override
    {
        if (noPrinter) return Printer::NoneInstalled;
        if (!printer) ADD_FAILURE() << "the print dialog was not expected";
        // An unscripted dialog is answered as declined, so the form can finish its flow after the
        // failure is recorded and an empty function is not called.
        return printer && printer(p, pages) ? Printer::Chosen : Printer::Declined;
    }
    QString pdfFile(QWidget*, const QString& suggested) override
    {
        if (!pdf) ADD_FAILURE() << "the PDF dialog was not expected";
        return pdf ? pdf(suggested) : QString();
    }
};

struct FrmImpresionTest : ::testing::Test, PrintFixture {
    const DeclarationKey k = key(2001, 5, 0, 0, kMensual, true);
    frmImpresion form{ctx};
    ScriptedPrintDialogs dialogs;

    // The dialogs are put in place before a test can press a button, and the rows are stored
    // before the report is prepared from them.
    void SetUp() override
    {
        form.setPrintDialogs(&dialogs);
        addDeclaration(k);
        addRetentions(k, 120);
        DetailTotals t;
        // Text carried by the request. No row has this amount, since the largest of the 120 is
        // 121,20, so finding it in a PDF shows that the total was printed.
        t.total = "7.333,00";
        form.request = retentionDetailRequest(k, "Agente SA", t);
    }
};

} // namespace

TEST_F(FrmImpresionTest, PreviewShowsTheReportAndPrintingWithoutAPrinterKeepsIt)
{
    // With a default printer the button would not lead to the message tested here.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Impresión");
    EXPECT_EQ(form.preview()->pageCount(), 3);

    // No printer: said in this system's terms, with the PDF offered (declined here).
    notifier.answers = {false};
    dialogs.pdf = [](const QString&) -> QString { ADD_FAILURE() << "the PDF was declined"; return {}; };
    // No printer callback is scripted, so opening the print dialog from this button would fail the
    // test.
    form.findChild<QPushButton*>("cmdImprimir")->click();
    ASSERT_EQ(notifier.log.size(), 1);
    // The explanation and the offer of a PDF come as one question, which is why only the start of
    // its text is compared.
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Confirm);
    EXPECT_TRUE(notifier.last().startsWith(printErrorMessage(PrintErrorNumber::NoDefaultPrinter)));
    EXPECT_FALSE(notifier.last().contains("Windows"));
    EXPECT_TRUE(form.isVisible());

    // Another size shows the same pages, painted again at the new width.
    QCoreApplication::processEvents();
    // Taken after the pending events have run, since painting happens there and not in preparar.
    const int painted = form.preview()->pagesPainted();
    EXPECT_GE(painted, 1);
    // Leaves the maximised state first, so that the new size can take effect.
    form.showNormal();
    form.resize(500, 400);
    QCoreApplication::processEvents();
    // The paint count must grow while the page count stays at 3: resizing scales the pages and
    // does not break the report again.
    EXPECT_GT(form.preview()->pagesPainted(), painted);
    EXPECT_EQ(form.preview()->pageCount(), 3);
    EXPECT_EQ(notifier.log.size(), 1);

    form.findChild<QPushButton*>("cmdSalir")->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FrmImpresionTest, EnterPrintsNothingWhereverTheFocusIs)
{
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    int asked = 0;
    // Both dialogs count the call and decline, so a key press that sets off printing or saving is
    // seen without writing anything.
    dialogs.printer = [&](QPrinter&, int) { ++asked; return false; };
    dialogs.pdf = [&](const QString&) { ++asked; return QString(); };
    QList<QWidget*> stops{form.preview()};
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        // In a Qt dialog, Enter presses the default button, and an autoDefault button takes that
        // role when it has the focus, so both must be off.
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        stops << b;
    }
    for (QWidget* w : stops)
        for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
            w->setFocus();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // Delivered at once to the widget. A key it does not accept goes on to its parents, so
            // the form's own handling of Enter is tried as well.
            QApplication::sendEvent(w, &press);
        }
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    // Would fail if Enter had reached the exit button, which hides the form.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FrmImpresionTest, DestinationTwoWritesTheFileWithoutShowingTheForm)
{
    form.request.destino = Destino::File;
    form.request.nombreArchivo = inst.path("detalle.pdf");
    form.request.titulo = "Impresión";
    // This destination goes through inicializar alone, with no preparar or button press, and
    // success is silent.
    EXPECT_EQ(form.inicializar(), 0) << notifier.last().toStdString();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(notifier.log.isEmpty());
    EXPECT_TRUE(pdfText(inst.path("detalle.pdf")).contains("7.333,00"));

    // The same request again: the file exists and is kept.
    EXPECT_EQ(form.inicializar(), PrintErrorNumber::FileExists);
    EXPECT_EQ(notifier.last(), printErrorMessage(PrintErrorNumber::FileExists));
}

TEST_F(FrmImpresionTest, ABadRequestIsToldAndNothingIsShown)
{
    // A name the report's layout does not have, added to a request that is otherwise accepted.
    form.request.formulas << "datTotal9='x'";
    EXPECT_EQ(form.inicializar(), PrintErrorNumber::UnknownFormula);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(notifier.last(), "El nombre del fórmula especificado no es válido o no existe.");

    // Cleared so that the list compared below holds just what errores adds; a single entry shows
    // that 20516 added none.
    notifier.clear();
    form.errores(20516);  // numbers without a message tell nothing
    form.errores(20533);
    EXPECT_EQ(notifier.texts(), QStringList{"Algo ha ido mal con la base de datos que ha especificado. Necesita "
                                            "verificarla con el comando Base de datos|Verificar."});
}

TEST_F(FrmImpresionTest, WithoutAPrinterThePdfOfferedIsWrittenAndAnExistingFileIsKept)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    // Given without an extension; the form adds .pdf, as the checks on the written file and its
    // message show.
    const QString pdf = inst.path("detalle");
    QString suggested;
    dialogs.pdf = [&](const QString& s) { suggested = s; return pdf; };
    dialogs.noPrinter = true;
    // Accepts the PDF offered. The answer and the scripts must be ready before the click, because
    // the dialogs run inside it.
    notifier.answers = {true};
    form.findChild<QPushButton*>("cmdImprimirDialogo")->click();  // no printer either: the PDF is offered
    // The title has 05/2001, but a slash would split the path, so the suggested file name has
    // 05-2001.
    EXPECT_TRUE(suggested.endsWith("/Detalle de retenciones — 05-2001.pdf")) << suggested.toStdString();
    EXPECT_TRUE(pdfText(pdf + ".pdf").contains("7.333,00"));
    EXPECT_EQ(notifier.last(), "El informe se guardó en " + pdf + ".pdf");

    // "Guardar como PDF…" over a file that exists: refused, the file untouched.
    QFile existing(pdf + ".pdf");
    // Replaces the PDF with a short text, so that a later write to the file would show.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly | QIODevice::Truncate));
    existing.write("kept");
    existing.close();
    // The script still returns the path without its extension, so the check for an existing file
    // has to be made on the name with .pdf added.
    form.findChild<QPushButton*>("cmdGuardarPdf")->click();
    EXPECT_EQ(notifier.last(), printErrorMessage(PrintErrorNumber::FileExists));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "kept");
}

TEST_F(FrmImpresionTest, PreviewOpensAtARealSizeWhenNotMaximised)
{
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    // Out of the maximised state the window must still have a usable size: at least half the free
    // screen each way, and wholly inside it.
    form.showNormal();
    const QRect free = form.screen()->availableGeometry();
    EXPECT_GE(form.width(), free.width() / 2);
    EXPECT_GE(form.height(), free.height() / 2);
    EXPECT_TRUE(free.contains(form.geometry()));
}

namespace {

// A longer detail: dozens of pages.
struct LongPrintTest : FrmImpresionTest {
    void SetUp() override
    {
        // The base adds the declaration, rows 1 to 120 and the request; the new rows go on from
        // 121 so that no number is repeated. The request stays valid because rows are read when
        // the report is prepared.
        FrmImpresionTest::SetUp();
        // One transaction for the 1880 inserts, which saves a commit for each row.
        Transaction tx(ctx.appDb);
        for (int i = 121; i <= 2000; ++i) addDetail(k, i, QDate(2001, 5, 1 + i % 28), Money::fromRaw(101 * i));
        tx.commit();
    }
    // Page `page` (from 1) of what the preview shows, written alone as a PDF.
    QString previewPageText(int page)
    {
        // The page number is part of the name, so calls for different pages write different files.
        const QString path = inst.path(QStringLiteral("vista-%1.pdf").arg(page));
        QPdfWriter writer(path);
        // Resolution and page layout are set before painting starts, so the pages meet the same
        // measures they were laid out for.
        writer.setResolution(ReportLayout::kResolution);
        setReportPageLayout(writer);
        // Paints the report object the preview holds, limited to one page, so the text compared is
        // that of the preview and not of a second layout.
        paintReport(*form.preview()->report(), writer, PrintErrorNumber::FileWriteFailed, {}, {page, page});
        return pdfText(path);
    }
};

} // namespace

TEST_F(LongPrintTest, PreviewPrinterAndPdfHoldTheSamePages)
{
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    QCoreApplication::processEvents();
    const int pages = form.preview()->pageCount();
    ASSERT_GT(pages, 40);
    // The first page is on screen; the others wait until they are looked at.
    EXPECT_EQ(form.preview()->currentPage(), 1);
    EXPECT_GE(form.preview()->pagesPainted(), 1);
    // Few of the more than 40 pages may have been painted on opening; painting them all would make
    // a long report slow to appear.
    EXPECT_LT(form.preview()->pagesPainted(), 5);

    QString suggested;
    dialogs.pdf = [&](const QString& s) { suggested = s; return inst.path("guardado.pdf"); };
    form.findChild<QPushButton*>("cmdGuardarPdf")->click();
    EXPECT_TRUE(suggested.endsWith("/Detalle de retenciones — 05-2001.pdf")) << suggested.toStdString();

    // "Imprimir…" on a printer of another resolution, all pages, then pages 2 to 3.
    QString jobTitle;
    // Captured by reference together with range, so the second print can use another file and
    // other pages with the same script.
    QString printed = inst.path("impreso.pdf");
    PaintRange range;
    dialogs.printer = [&](QPrinter& printer, int offered) {
        EXPECT_EQ(offered, pages);
        jobTitle = printer.docName();
        // Sends the job to a PDF file, so that the printer's path can be read back as text without
        // a real printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // With to at 0 the print range is left alone and the whole report is printed.
        if (range.to > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(range.from, range.to);
        }
        return true;
    };
    form.findChild<QPushButton*>("cmdImprimirDialogo")->click();
    EXPECT_EQ(jobTitle, "Detalle de retenciones — 05/2001");
    EXPECT_EQ(notifier.last(), "La impresión finalizó correctamente.");

    const QString saved = inst.path("guardado.pdf");
    ASSERT_EQ(pdfPages(saved), pages);
    ASSERT_EQ(pdfPages(printed), pages);
    // The first, middle and last pages have the same text in the three outputs, which shows that
    // page breaks do not depend on the resolution of the device.
    for (int page : {1, pages / 2, pages}) {
        const QString text = pdfText(saved, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(page).arg(pages))) << page;
        EXPECT_EQ(pdfText(printed, page), text) << "page " << page;
        EXPECT_EQ(previewPageText(page), text) << "page " << page;
    }
    EXPECT_TRUE(pdfText(saved, pages).contains("7.333,00"));

    printed = inst.path("paginas.pdf");
    // Pages 2 and 3 become the two pages of the new file but keep their text from the full report,
    // including "Página 2 de" and the full page count.
    range = {2, 3};
    form.findChild<QPushButton*>("cmdImprimirDialogo")->click();
    ASSERT_EQ(pdfPages(printed), 2);
    EXPECT_EQ(pdfText(printed, 1), pdfText(saved, 2));
    EXPECT_EQ(pdfText(printed, 2), pdfText(saved, 3));
}

TEST_F(LongPrintTest, EscCancelsASaveAndLeavesNoFile)
{
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    // Shows the progress dialog at once, so that a quick save does not finish before Esc can be
    // sent.
    form.progresoTras = 0;
    const QString pdf = inst.path("cancelado.pdf");
    dialogs.pdf = [&](const QString&) { return pdf; };
    bool sawProgress = false;
    // Queued before the click, since the save runs inside it and the timer fires when the save
    // lets events through. If no dialog is found, sawProgress stays false and the test fails.
    QTimer::singleShot(0, [&] {
        auto* bar = form.findChild<QProgressDialog*>();
        if (!bar) return;
        sawProgress = bar->isVisible();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // QProgressDialog takes Esc as its cancel button.
        QApplication::sendEvent(bar, &esc);
    });
    form.findChild<QPushButton*>("cmdGuardarPdf")->click();
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(QFile::exists(pdf));
    // Looks for part files and hidden ones too, so that a temporary file left by the cancelled
    // save is noticed.
    EXPECT_TRUE(QDir(inst.dir()).entryList({"*.part", ".*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    // The buttons must be usable again, as the second save needs one of them.
    for (QPushButton* b : form.findChildren<QPushButton*>()) EXPECT_TRUE(b->isEnabled());

    // Not cancelled, the same save is written whole.
    form.findChild<QPushButton*>("cmdGuardarPdf")->click();
    // The same path is accepted because the cancelled save left no file there; otherwise it would
    // be refused as existing. The timer fired once, so nothing cancels this save.
    EXPECT_EQ(pdfPages(pdf), form.preview()->pageCount());
    EXPECT_EQ(notifier.last(), "El informe se guardó en " + pdf);
}
