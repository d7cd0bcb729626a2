// The print form: the preview inside it, printing from it, and its messages.

#include "printing/detail_print.h"
#include "printing/print_errors.h"
#include "printing/print_fixture.h"
#include "printing/ui/frm_impresion.h"
#include "support/pdf_text.h"

#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>

using namespace kivar;
using namespace kivar::test;

namespace {

struct FrmImpresionTest : ::testing::Test, PrintFixture {
    const DeclarationKey k = key(2001, 5, 0, 0, kMensual, true);
    frmImpresion form{ctx};

    void SetUp() override
    {
        addDeclaration(k);
        addRetentions(k, 120);
        DetailTotals t;
        t.total = "7.333,00";
        form.request = retentionDetailRequest(k, "Agente SA", t);
    }
};

} // namespace

TEST_F(FrmImpresionTest, PreviewShowsTheReportAndPrintingWithoutAPrinterKeepsIt)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    ASSERT_EQ(form.preparar(), 0) << notifier.last().toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Impresión");
    EXPECT_GE(form.preview()->pageCount(), 3);

    form.findChild<QPushButton*>("cmdImprimir")->click();
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
    EXPECT_EQ(notifier.last(), printErrorMessage(PrintErrorNumber::NoDefaultPrinter));
    EXPECT_TRUE(form.isVisible());
    EXPECT_GE(form.preview()->pageCount(), 3);

    int produced = 0;
    QObject::connect(form.preview(), &QPrintPreviewWidget::paintRequested, [&] { ++produced; });
    form.showNormal();
    form.resize(500, 400);
    QEventLoop wait;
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
    form.request.formulas << "datTotal9='x'";
    EXPECT_EQ(form.inicializar(), PrintErrorNumber::UnknownFormula);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(notifier.last(), "El nombre del fórmula especificado no es válido o no existe.");

    notifier.clear();
    form.errores(20516);  // numbers without a message tell nothing
    form.errores(20533);
    EXPECT_EQ(notifier.texts(), QStringList{"Algo ha ido mal con la base de datos que ha especificado. Necesita "
                                            "verificarla con el comando Base de datos|Verificar."});
}
