// kivar-batch print of the official forms 5011 to 5013: the same request the
// presentation options build, refused where the options refuse the form.

#include "presentation/presentation_print.h"
#include "presentation/submission_fixture.h"
#include "printing/print_job.h"
#include "printing/render/paged_report.h"
#include "store/form_kit.h"
#include "support/pdf_text.h"
#include "support/run_program.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

struct BatchFormPrint : ::testing::Test, SubmissionFixture {
    BatchRunner batch;
    QTemporaryDir work;

    void SetUp() override
    {
        inst.copyReports();
        useDeclaration(key(2001, 5, 0, 0, kMensual, true));
        addDetail(decl, 1, QDate(2001, 5, 3), money("100.00"));
        addDetail(decl, 2, QDate(2001, 5, 20), money("50.50"));
        storeLiquidation(QDate(2001, 6, 15), QDate(2001, 7, 1), "1.01234567");
    }
    // Closes the three databases before the separate batch program works on them and reopens them
    // afterwards in the same ctx objects, so that the test can go on adding rows. Returns the exit
    // status of the program; extra goes after the fixed options.
    int print(const QString& form, const QString& pdf, const QStringList& extra = {})
    {
        ctx.appDb.Close();
        ctx.systemDb.Close();
        ctx.hostDb.Close();
        const int status = batch.run(inst.dir(), QStringList{"print", form, kCuit, "--reg", QString::number(kMensual),
                                                             "--kind", "ret", "--year", "2001", "--month", "5", "--seq",
                                                             "0", "--pdf", pdf} + extra);
        ctx.appDb.Open(inst.path("kivar.db"), kPassword, false, false);
        ctx.systemDb.Open(inst.path("Sistema.db"), kPassword, false, false);
        ctx.hostDb.Open(QDir(inst.dir()).filePath("../wexa.db"), kPassword, false, false);
        return status;
    }
    // The form as the presentation options window prints it, as a PDF.
    QString windowPdf(int option, const QString& pdf)
    {
        ctx.setCurrent(decl, false);
        ctx.agentName = FormKit::Lookup(ctx.hostDb, "contribs", "descrip", Condition{"cuit=?", {kCuit}}, QString()).toString();
        // This comes first because it stores the form and the verification number in ctx, and the
        // request built next puts both into its formulas.
        numerosFormulario(ctx, 2, option);
        PrintRequest r = solicitudFormulario(ctx, 2, option);
        writeReportPdf(preparePrintJob(r, inst.dir()), &ctx.appDb, pdf);
        return pdfText(pdf);
    }
};

} // namespace

TEST_F(BatchFormPrint, EachFormPrintsWhatThePresentationOptionsPrint)
{
    // The window's forms first: the batch runs close the fixture's connections.
    QStringList window;
    for (int option = 0; option < 3; ++option)
        window << windowPdf(option, work.filePath(QStringLiteral("window%1.pdf").arg(option)));
    // name given, option the window would choose
    const QList<std::tuple<QString, QStringList, int>> cases = {
        {"5011", {}, 0}, {"5012", {}, 1}, {"5013", {}, 2},
        {"r1096", {}, 0}, {"r1096", {"--form", "5013"}, 2}, {"r1093", {}, 1}};
    // A monthly declaration prints r1096 for both 5011 and 5013. Asked for by report name it means
    // 5011, and --form is needed to get 5013, while r1093 belongs to 5012 alone and needs no
    // choice.
    int n = 0;
    for (const auto& [name, extra, option] : cases) {
        const QString pdf = work.filePath(QStringLiteral("batch%1.pdf").arg(n++));
        ASSERT_EQ(print(name, pdf, extra), 0) << name.toStdString() << ": " << batch.err.toStdString();
        const QString text = pdfText(pdf);
        // The texts are compared instead of the files, whose bytes may differ between two runs.
        // The check after it ties the text to the form number, so that two equal but wrong forms
        // cannot pass.
        EXPECT_EQ(text.toStdString(), window[option].toStdString()) << name.toStdString();
        EXPECT_TRUE(text.contains(QString::number(5011 + option))) << text.toStdString();
    }
}

TEST_F(BatchFormPrint, AReportOfAnotherKindOrAFormTheLiquidationRefusesWritesNothing)
{
    const QString pdf = work.filePath("f.pdf");
    EXPECT_EQ(print("r1091", pdf), 1);  // a second fortnight's form, for a monthly declaration
    // The message names r1096, the report that fits a monthly declaration with deposit.
    EXPECT_TRUE(batch.err.contains("r1096")) << batch.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // A negative balance admits only "Presentación sin depósito".
    addPayment(decl, 1, money("1000.00"));
    // 150,50 retained less 1.000,00 paid leaves -849,50. Both refusals and the print that succeeds
    // at the end use the same path, so it must still be absent at each check.
    EXPECT_EQ(print("5011", pdf), 1);
    EXPECT_TRUE(batch.err.contains("no admite el formulario 5011")) << batch.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    ASSERT_EQ(print("5012", pdf), 0) << batch.err.toStdString();
}
