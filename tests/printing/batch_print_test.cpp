// kivar-batch print: reports of a declaration written as PDF files, read back
// as text.

#include "printing/print_errors.h"
#include "printing/print_fixture.h"
#include "support/pdf_text.h"
#include "support/run_program.h"


using namespace kivar;
using namespace kivar::test;

namespace {

// Each test stores declarations through the fixture's sessions, then runs the batch program on the
// installation folder and checks its exit code, its error text and the text of the PDF.
struct BatchPrint : ::testing::Test, PrintFixture {
    BatchRunner batch;

    BatchPrint()
    {
        // The host database sits one folder above the installation and supplies the taxpayer's
        // name. That name has an apostrophe and an ampersand, so it must pass through formulas and
        // layout unchanged to be found in the PDF.
        const QString host = QDir(inst.dir()).filePath("../wexa.db");
        DataSession::Create(host, kPassword, DatabaseKind::Host);
        DataSession hostDb;
        // Thrown rather than asserted, because the fatal assertions of GoogleTest cannot be used
        // in a constructor.
        if (hostDb.Open(host, kPassword, false, false) != 0) throw std::runtime_error("host db");
        hostDb.Insert("contribs", {{"cuit", kCuit}, {"descrip", "O'Brien & Hijos S.A."}, {"nContrib", 7},
                                   {"tipoPersona", 2}});
    }
    // Returns the program's exit code: 0 when the PDF was written, 1 for the refusals tested
    // below. Every part of the declaration key becomes an option of the command line.
    int print(const QString& report, const DeclarationKey& k, const QString& pdf)
    {
        // The test's own sessions are closed before the program works on the same databases, and
        // they are not opened again. All rows a test needs must therefore be stored before its
        // first print.
        ctx.appDb.Close();
        ctx.systemDb.Close();
        return batch.run(inst.dir(), {"print", report, kCuit, "--reg", QString::number(k.nroReg), "--kind",
                                      k.retencion ? "ret" : "per", "--year", QString::number(k.año), "--month",
                                      QString::number(k.periodo), "--seq", QString::number(k.secuencia),
                                      "--quincena", QString::number(k.quincena), "--pdf", pdf});
    }
};

} // namespace

TEST_F(BatchPrint, SecondFortnightRetentionsShowTheAgentTheRowsAndTheFortnightTotals)
{
    const DeclarationKey k = key(2001, 5, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    // Days 15 and 16 are the two sides of the limit between fortnights: 1.234,56 falls in the
    // first and 10,00 in the second.
    addDetail(k, 1, QDate(2001, 5, 15), money("1234.56"));
    addDetail(k, 2, QDate(2001, 5, 16), money("10.00"));
    addDetail(k, 3, QDate(2001, 6, 1), money("7.00"));  // outside the month: in neither fortnight
    addRow("totalesRet", k, {{"pagoQ1", QVariant::fromValue(money("1000.00"))}});

    const QString pdf = inst.path("ret.pdf");
    ASSERT_EQ(print("rpfrmret", k, pdf), 0) << batch.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("CUIT: 30500010912")) << text.toStdString();
    EXPECT_TRUE(text.contains("O'Brien & Hijos S.A.")) << text.toStdString();
    EXPECT_TRUE(text.contains("PERIODO:5")) << text.toStdString();
    EXPECT_TRUE(text.contains("Página 1 de 1"));
    EXPECT_TRUE(text.contains(QRegularExpression("Total ret. de quincena 1:\\s+1.234,56"))) << text.toStdString();
    // The 7,00 of 1 June is left out; counting every date after the 15th would give 17,00 here.
    EXPECT_TRUE(text.contains(QRegularExpression("Total ret. de quincena 2:\\s+10,00")));
    EXPECT_TRUE(text.contains(QRegularExpression("Pago quincena 1:\\s+1.000,00")));
    // Columns are matched with any run of blanks between them. Branch and receipt number are
    // filled with zeros to four and eight digits.
    EXPECT_TRUE(text.contains(QRegularExpression("1\\s+15/05/2001\\s+0001\\s+00000001\\s+1.234,56")));
    // The row outside the month is still listed, although no total includes it.
    EXPECT_TRUE(text.contains(QRegularExpression("3\\s+01/06/2001\\s+0001\\s+00000003\\s+7,00")));
}

TEST_F(BatchPrint, MonthlyPerceptionsWithACompensationShowWhatIsLeftToDeposit)
{
    // This row makes the regime accept compensations; without one, the monthly layout leaves the
    // compensation line out, as the last test of this file shows.
    ctx.systemDb.Insert("perComp", {{"nroReg", kMensual}});
    const DeclarationKey k = key(2001, 5, 0, 0, kMensual, false);
    addDeclaration(k);
    // A negative perception keeps its sign in the listing and lowers the total: -3,00 plus
    // 1.003,00 gives 1.000,00.
    addRow("percepciones", k, {{"nroPer", 1}, {"cuitAgPer", "20123456786"}, {"fechaPer", QDate(2001, 5, 3)},
                               {"tipoComprobante", "C"}, {"letraComprobante", "A"}, {"sucursal", 2}, {"emision", 77},
                               {"baseImp", QVariant::fromValue(money("-100.00"))},
                               {"importe", QVariant::fromValue(money("-3.00"))}});
    addRow("percepciones", k, {{"nroPer", 2}, {"cuitAgPer", "20123456786"}, {"fechaPer", QDate(2001, 5, 4)},
                               {"tipoComprobante", "F"}, {"letraComprobante", "A"}, {"sucursal", 2}, {"emision", 78},
                               {"baseImp", QVariant::fromValue(money("10000.00"))},
                               {"importe", QVariant::fromValue(money("1003.00"))}});
    addRow("totalesPer", k, {{"compensacion", QVariant::fromValue(money("100.00"))}});

    const QString pdf = inst.path("per.pdf");
    ASSERT_EQ(print("rpfrmper", k, pdf), 0) << batch.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Régimen: Régimen mensual")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("C\\s+A\\s+0002\\s+00000077\\s+-100,00\\s+-3,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Total percepciones efectuadas:\\s+1.000,00")));
    EXPECT_TRUE(text.contains(QRegularExpression("Total compensación:\\s+100,00")));
    // The 1.000,00 of perceptions less the compensation of 100,00.
    EXPECT_TRUE(text.contains(QRegularExpression("Total percepciones a depositar:\\s+900,00")));
}

TEST_F(BatchPrint, RefusalsLeaveNoFileAndKeepAnExistingOne)
{
    const DeclarationKey k = key(2001, 5, 0, 0, kMensual, true);
    addDeclaration(k);
    const QString pdf = inst.path("salida.pdf");
    {
        // The inner block closes the file, so its content is on disk before the program meets it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previo");
    }
    EXPECT_EQ(print("rpfrmret", k, pdf), 1);
    EXPECT_TRUE(batch.err.contains(printErrorMessage(PrintErrorNumber::FileExists))) << batch.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refusal must come before anything is written to the target, so the old bytes are still
    // there.
    EXPECT_EQ(f.readAll(), "previo");
    // No file name at all is a wrong file, not one that exists (the current folder).
    for (const char* empty : {"", "  "}) {
        EXPECT_EQ(print("rpfrmret", k, empty), 1);
        EXPECT_TRUE(batch.err.contains(printErrorMessage(PrintErrorNumber::BadFile))) << batch.err.toStdString();
        EXPECT_FALSE(batch.err.contains(printErrorMessage(PrintErrorNumber::FileExists))) << batch.err.toStdString();
    }

    // Nothing exists under this name, so the refusals that follow come from the report or the
    // declaration and not from the file.
    const QString other = inst.path("otro.pdf");
    EXPECT_EQ(print("rpfrmnada", k, other), 1);
    EXPECT_TRUE(batch.err.contains(printErrorMessage(PrintErrorNumber::MissingReport))) << batch.err.toStdString();
    // Only May was stored, so the key for June finds no declaration.
    EXPECT_EQ(print("rpfrmret", key(2001, 6, 0, 0, kMensual, true), other), 1);
    EXPECT_TRUE(batch.err.contains("No se encontró la declaración jurada.")) << batch.err.toStdString();
    EXPECT_FALSE(QFile::exists(other));
    // Hidden files are listed too, so a partial file with a leading dot would also be found.
    EXPECT_EQ(QDir(inst.dir()).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(BatchPrint, EachPerceptionLayoutPrintsItsOwnTotals)
{
    const DeclarationKey q2 = key(2001, 5, 0, 2, kQuincenal, false);
    addDeclaration(q2, true);
    // Again one amount on each side of the limit: 300,00 on day 15 and 45,50 on day 16.
    addDetail(q2, 1, QDate(2001, 5, 15), money("300.00"));
    addDetail(q2, 2, QDate(2001, 5, 16), money("45.50"));
    addRow("totalesPer", q2, {{"pagoQ1", QVariant::fromValue(money("250.00"))}});
    // Both declarations are stored before the loop, since the first print closes the sessions.
    const DeclarationKey mensual = key(2001, 5, 0, 0, kMensual, false);  // the regime takes no compensation
    addDeclaration(mensual);
    addDetail(mensual, 1, QDate(2001, 5, 3), money("1500.25"));

    // In the fortnightly layout the PDF text gives the three labels first and their amounts
    // afterwards, so these are matched by separate patterns. With no compensation, the monthly
    // total and the amount to deposit are both 1.500,25.
    const struct {
        DeclarationKey key;
        QStringList shown;    // patterns the PDF text must hold
        QStringList hidden;   // texts it must not
    } cases[] = {
        {q2,
         {"declaración quincenal", "Total percep. de quincena 1:\\s+Total percep. de quincena 2:\\s+Pago quincena 1:",
          "300,00\\s+45,50\\s+250,00"},
         {"compensación", "a depositar"}},
        {mensual,
         {"Total percepciones efectuadas:\\s+1.500,25", "Total percepciones a depositar:\\s+1.500,25"},
         {"compensación", "quincen", "Quincena 1"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own file, per1.pdf and per2.pdf, because the program refuses a name
        // that exists.
        const QString pdf = inst.path(QStringLiteral("per%1.pdf").arg(++n));
        ASSERT_EQ(print("rpfrmper", c.key, pdf), 0) << batch.err.toStdString();
        const QString text = pdfText(pdf);
        for (const QString& p : c.shown) EXPECT_TRUE(text.contains(QRegularExpression(p))) << p.toStdString() << '\n' << text.toStdString();
        // This search respects case, which is why the monthly case lists both "quincen" and
        // "Quincena 1".
        for (const QString& h : c.hidden) EXPECT_FALSE(text.contains(h)) << h.toStdString();
    }
}
