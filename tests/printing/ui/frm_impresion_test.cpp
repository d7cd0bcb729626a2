// The print form: the preview inside it, printing from it, and its messages.

#include "printing/detail_print.h"
#include "printing/print_errors.h"
#include "printing/print_fixture.h"
#include "printing/ui/frm_impresion.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinterInfo>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>

using namespace kivar;
using namespace kivar::test;

namespace {

// The form is built on ctx, which belongs to the base: it exists before the form is constructed
// and outlives it.
struct FrmImpresionTest : ::testing::Test, PrintFixture {
    const DeclarationKey k = key(2001, 5, 0, 0, kMensual, true);
    frmImpresion form{ctx};

    void SetUp() override
    {
        addDeclaration(k);
        // Enough rows for the preview to need the three pages or more that the tests ask for.
        addRetentions(k, 120);
        DetailTotals t;
        // A text the report prints as given. The rows themselves add up to 1,01 × 7260 = 7.332,60,
        // so finding 7.333,00 in a PDF shows that the request's value got there.
        t.total = "7.333,00";
        form.request = retentionDetailRequest(k, "Agente SA", t);
    }
};

} // namespace

TEST_F(FrmImpresionTest, PreviewShowsTheReportAndPrintingWithoutAPrinterKeepsIt)
{
    // With a default printer the click below would not take the path without one, and could really
    // print.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Impresión");
    EXPECT_GE(form.preview()->pageCount(), 3);

    // No printer: said in this system's terms, with the PDF offered (declined here).
    notifier.answers = {false};
    // The question is answered with no, so the form must not go on to ask for a path; being called
    // at all fails the test.
    form.pedirArchivoPdf = [](const QString&) -> QString { ADD_FAILURE() << "the PDF was declined"; return {}; };
    // Buttons are found by object name. Renaming one makes findChild give null, and the click then
    // crashes instead of failing neatly.
    form.findChild<QPushButton*>("cmdImprimir")->click();
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Confirm);
    // The error's text comes first and the offer of a PDF follows in the same question, hence only
    // the beginning is compared.
    EXPECT_TRUE(notifier.last().startsWith(printErrorMessage(PrintErrorNumber::NoDefaultPrinter)));
    EXPECT_FALSE(notifier.last().contains("Windows"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_GE(form.preview()->pageCount(), 3);

    // Connected only now, so the painting done while the form was prepared is not counted.
    int produced = 0;
    QObject::connect(form.preview(), &QPrintPreviewWidget::paintRequested, [&] { ++produced; });
    form.showNormal();
    form.resize(500, 400);
    QEventLoop wait;
    // The loop has to run for timers and resize events to be handled. The wait must stay longer
    // than the form's own delay, or the count is read too early. showNormal and resize both change
    // the size, yet one new production is expected.
    QTimer::singleShot(600, &wait, &QEventLoop::quit);  // the preview is produced again once resizing stops
    wait.exec();
    EXPECT_EQ(produced, 1);
    EXPECT_GE(form.preview()->pageCount(), 3);
    EXPECT_EQ(notifier.log.size(), 1);

    form.findChild<QPushButton*>("cmdSalir")->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FrmImpresionTest, DestinationTwoWritesTheFileWithoutShowingTheForm)
{
    form.request.destino = Destino::File;
    form.request.nombreArchivo = inst.path("detalle.pdf");
    form.request.titulo = "Impresión";
    // With a file as destination the report is written within this call; success is silent, with
    // neither form nor message.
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
    // The rest of the request is valid, so this one added name causes the refusal.
    form.request.formulas << "datTotal9='x'";
    EXPECT_EQ(form.inicializar(), PrintErrorNumber::UnknownFormula);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(notifier.last(), "El nombre del fórmula especificado no es válido o no existe.");

    // Emptied so that the list compared below holds only what the two calls of errores produce:
    // nothing for the first, one text for the second.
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
    // No ending on purpose: the form adds .pdf, as the file read back and the final message show.
    const QString pdf = inst.path("detalle");
    QString suggested;
    form.pedirArchivoPdf = [&](const QString& s) { suggested = s; return pdf; };
    notifier.answers = {true};
    form.findChild<QPushButton*>("cmdImprimirDialogo")->click();  // no printer either: the PDF is offered
    // The suggestion is a full path whose file name comes from the report's name.
    EXPECT_TRUE(suggested.endsWith("/rpfrmret.pdf")) << suggested.toStdString();
    EXPECT_TRUE(pdfText(pdf + ".pdf").contains("7.333,00"));
    EXPECT_EQ(notifier.last(), "El informe se guardó en " + pdf + ".pdf");

    // "Guardar como PDF…" over a file that exists: refused, the file untouched.
    QFile existing(pdf + ".pdf");
    // Truncating replaces the PDF just written with known bytes, so a later overwrite would show.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly | QIODevice::Truncate));
    existing.write("kept");
    existing.close();
    // The callback still answers with the path without its ending. Only the name with .pdf exists,
    // so the refusal shows that the ending is added before the check.
    form.findChild<QPushButton*>("cmdGuardarPdf")->click();
    EXPECT_EQ(notifier.last(), printErrorMessage(PrintErrorNumber::FileExists));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "kept");
}

TEST_F(FrmImpresionTest, PreviewOpensAtARealSizeWhenNotMaximised)
{
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    form.showNormal();
    // The limits come from the screen the form is on, less panels and docks, so they hold for any
    // resolution. geometry() leaves out the window frame, so the inner area is what must fit.
    const QRect free = form.screen()->availableGeometry();
    EXPECT_GE(form.width(), free.width() / 2);
    EXPECT_GE(form.height(), free.height() / 2);
    EXPECT_TRUE(free.contains(form.geometry()));
}
