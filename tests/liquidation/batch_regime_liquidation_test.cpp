// kivar-batch liqint and multa verbs, run as a script runs them.

#include "liquidation_fixture.h"
#include "support/pdf_text.h"
#include "support/run_program.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Drives the batch verbs for interest, fines and printing against a prepared installation, and
// checks exit codes, messages and stored values. SetUp writes the host, reports, regime
// registrations and due dates, then closes both databases before a verb runs. Each test passes
// arguments to run(), which leaves its output and errors in batch, and shown() turns the output of
// a show verb into a name-to-value map. Storing has to come before showing or printing the same
// liquidation, and the tests check that order too. Refusals of data exit with 1, while a print
// without --kind exits with 2.
struct BatchRegimeLiquidation : ::testing::Test, LiquidationFixture {
    BatchRunner batch;
    // Tomorrow's date, in the same text form the verbs take and print, so one string serves both
    // as the --pago argument and as the expected value.
    const QString mañana = QDate::currentDate().addDays(1).toString("dd/MM/yyyy");

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        inst.copyReports();
        // The agent is registered for retentions in the monthly regime and for perceptions in the
        // fortnightly one. That is why the tests pair --reg 3 with ret and --reg 7 with per; the
        // opposite side is refused.
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kMensual}, {"retencion", true}});
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kQuincenal}, {"retencion", false}});
        // These rows supply the due dates when a store gives none: June 2001 falls due on
        // 10/07/2001 for the monthly regime (fortnight 0), and its first fortnight on 20/06/2001
        // for the fortnightly one.
        dueDate(kMensual, false, 2001, 6, 0, QDate(2001, 7, 10));
        dueDate(kQuincenal, true, 2001, 6, 1, QDate(2001, 6, 20));
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }
    int run(const QStringList& args) { return batch.run(inst.dir(), args); }
    QMap<QString, QString> shown()
    {
        QMap<QString, QString> v;
        // The name ends at the first tab and the rest of the line is the value, further tabs
        // included. A repeated name keeps its last value, and a name that was not printed reads as
        // an empty string through value().
        for (const QString& l : batch.out.split('\n', Qt::SkipEmptyParts)) v.insert(l.section('\t', 0, 0), l.section('\t', 1));
        return v;
    }
};

TEST_F(BatchRegimeLiquidation, InterestStoredWithTheDefaultDueDateAndShown)
{
    const QStringList mensual{kCuit, "--reg", "3", "--kind", "ret"};
    // Nothing has been stored yet, so the show verb has to fail with the message that asks for the
    // interest data.
    EXPECT_EQ(run(QStringList{"liqint-show"} + mensual), 1);
    EXPECT_TRUE(batch.err.contains("Debe ingresar la información para la liquidación de intereses.")) << batch.err.toStdString();

    // No --vencimiento or --quincena is given: the due date must come from the table and the
    // fortnight must become 0. The expected deposit is the sum of the two entries, 1.234,5 + 2,3 =
    // 1.236,80.
    ASSERT_EQ(run(QStringList{"liqint-store"} + mensual +
                  QStringList{"--year", "2001", "--month", "6", "--pago", mañana, "--interes", "1.234,5", "--recargo", "2,3"}),
              0)
        << batch.err.toStdString();
    ASSERT_EQ(run(QStringList{"liqint-show"} + mensual), 0) << batch.err.toStdString();
    const auto v = shown();
    EXPECT_EQ(v.value("vencimiento"), "10/07/2001");
    EXPECT_EQ(v.value("vencimientoManual"), "0");
    EXPECT_EQ(v.value("quincena"), "0");
    EXPECT_EQ(v.value("pago"), mañana);
    EXPECT_EQ(v.value("año"), "2001");  // the name as it is written, not as Latin-1 bytes
    EXPECT_EQ(v.value("interes"), "1.234,50");
    EXPECT_EQ(v.value("aDepositar"), "1.236,80");
    EXPECT_EQ(v.value("estado"), "0");
    EXPECT_EQ(v.value("verificador").size(), 6);

    // The perception side of the monthly regime is not one the agent is registered in;
    // a monthly regime takes no fortnight.
    EXPECT_EQ(run({"liqint-show", kCuit, "--reg", "3", "--kind", "per"}), 1);
    EXPECT_EQ(run(QStringList{"liqint-store"} + mensual +
                  QStringList{"--year", "2001", "--month", "6", "--quincena", "1", "--pago", mañana, "--interes", "0",
                              "--recargo", "0"}),
              1);
    EXPECT_EQ(run(QStringList{"liqint-store"} + mensual +
                  QStringList{"--year", "2001", "--month", "6", "--pago", mañana, "--interes", "-1", "--recargo", "0"}),
              1);
    EXPECT_TRUE(batch.err.contains("--interes")) << batch.err.toStdString();
    // The entries take one decimal: a second one is refused, as the masks refuse it.
    for (const auto& [name, interes, recargo] : {std::tuple{"--interes", "1.234,56", "0"}, {"--recargo", "0", "2,39"},
                                                 {"--interes", "9.999.999,91", "0"}}) {
        // One amount per case breaks the rule and the other is a plain 0, so the error has to name
        // the option at fault. 9.999.999,91 sits just above the 9.999.999,9 that is accepted at
        // the end of this test.
        EXPECT_EQ(run(QStringList{"liqint-store"} + mensual +
                      QStringList{"--year", "2001", "--month", "6", "--pago", mañana, "--interes", interes, "--recargo", recargo}),
                  1);
        EXPECT_TRUE(batch.err.contains(name)) << batch.err.toStdString();
    }
    // The refused stores must leave the earlier liquidation untouched, so the first interest is
    // still shown.
    ASSERT_EQ(run(QStringList{"liqint-show"} + mensual), 0) << batch.err.toStdString();
    EXPECT_EQ(shown().value("interes"), "1.234,50");
    ASSERT_EQ(run(QStringList{"liqint-store"} + mensual +
                  QStringList{"--year", "2001", "--month", "6", "--pago", mañana, "--interes", "9.999.999,9", "--recargo", "0"}),
              0)
        << batch.err.toStdString();
}

TEST_F(BatchRegimeLiquidation, FortnightlyInterestNeedsTheFortnight)
{
    // The same arguments run twice, first without --quincena and then with it, so the fortnight
    // alone decides between refusal and success.
    const QStringList args{"liqint-store", kCuit, "--reg", "7", "--kind", "per", "--year", "2001", "--month", "6",
                           "--pago", mañana, "--interes", "0", "--recargo", "0"};
    EXPECT_EQ(run(args), 1);
    EXPECT_TRUE(batch.err.contains("Quincena")) << batch.err.toStdString();
    ASSERT_EQ(run(args + QStringList{"--quincena", "1"}), 0) << batch.err.toStdString();
    ASSERT_EQ(run({"liqint-show", kCuit, "--reg", "7", "--kind", "per"}), 0);
    // The date seeded for fortnight 1, which shows that the fortnight takes part in the due date
    // lookup.
    EXPECT_EQ(shown().value("vencimiento"), "20/06/2001");
    EXPECT_EQ(shown().value("estado"), "5");
}

TEST_F(BatchRegimeLiquidation, FineStoredAndShownWithItsFileNumber)
{
    // --importe and its value must stay last in this list, because the two-decimal case below
    // replaces the last element.
    const QStringList base{"multa-store", kCuit, "--reg", "3", "--kind", "ret", "--tipo", "3", "--year", "2001",
                           "--month", "3", "--quincena", "0", "--pago", "20/04/2001", "--importe", "1.500,5"};
    QStringList twoDecimals = base;
    twoDecimals.last() = "1.234,56";
    EXPECT_EQ(run(twoDecimals), 1);
    EXPECT_TRUE(batch.err.contains("--importe")) << batch.err.toStdString();
    // Slashes divide the file number into six parts. Here the first five are empty and the sixth
    // is AB, which is refused.
    EXPECT_EQ(run(base + QStringList{"--expediente", "/////AB"}), 1);
    EXPECT_TRUE(batch.err.contains("El nro de expediente no es correcto.")) << batch.err.toStdString();
    EXPECT_EQ(run(base + QStringList{"--expediente", "12//345/2901//"}), 1);  // the year part ends at 2900
    EXPECT_TRUE(batch.err.contains("2901")) << batch.err.toStdString();
    // Split at the slashes this gives 12, empty, 345, 2001, empty, empty, which are the values
    // expected from expediente1 to expediente6. The resolution keeps its leading zeros, so it is
    // handled as text and not as a number.
    ASSERT_EQ(run(base + QStringList{"--expediente", "12//345/2001//", "--resolucion", "00001234"}), 0)
        << batch.err.toStdString();
    ASSERT_EQ(run({"multa-show", kCuit, "--reg", "3", "--kind", "ret"}), 0) << batch.err.toStdString();
    const auto v = shown();
    EXPECT_EQ(v.value("año"), "2001");
    EXPECT_EQ(v.value("tipoTexto"), "Por defraudación");
    EXPECT_EQ(v.value("resolucion"), "00001234");
    EXPECT_EQ(v.value("expediente1"), "12");
    EXPECT_EQ(v.value("expediente2"), "");
    EXPECT_EQ(v.value("expediente4"), "2001");
    EXPECT_EQ(v.value("expediente6"), "");
    EXPECT_EQ(v.value("importe"), "1.500,50");
    EXPECT_EQ(v.value("fechaPago"), "20/04/2001");
}

TEST_F(BatchRegimeLiquidation, OfficialFormsPrintOnlyWhatTheWindowsWouldPrint)
{
    const QStringList regimen{kCuit, "--reg", "3", "--kind", "ret"};
    // Returns the exit code of the print verb; the form and the target path vary, the regime and
    // kind stay fixed.
    const auto print = [&](const char* form, const QString& pdf) {
        return run(QStringList{"print", form} + regimen + QStringList{"--pdf", pdf});
    };
    const auto storeInterest = [&](const char* interes, const char* recargo) {
        return run(QStringList{"liqint-store"} + regimen +
                   QStringList{"--year", "2001", "--month", "6", "--pago", mañana, "--interes", interes, "--recargo", recargo});
    };
    const QString pdf = inst.path("formulario.pdf");

    // Nothing stored, or a total of 12 characters: refused, no file.
    EXPECT_EQ(print("r110", pdf), 1);
    EXPECT_TRUE(batch.err.contains("Debe ingresar la información para la liquidación de intereses.")) << batch.err.toStdString();
    EXPECT_EQ(print("r111", pdf), 1);
    EXPECT_TRUE(batch.err.contains("Debe ingresar la información para la liquidación de la multa.")) << batch.err.toStdString();
    // Storing accepts this total and only printing refuses it: 999.999,9 + 9,9 = 1.000.009,80,
    // which has 12 characters.
    ASSERT_EQ(storeInterest("999.999,9", "9,9"), 0) << batch.err.toStdString();
    EXPECT_EQ(print("r110", pdf), 1);
    EXPECT_TRUE(batch.err.contains("El largo del total a depositar, supera el máximo permitido.")) << batch.err.toStdString();
    // All the refused prints above used this one path, so a single check covers them. It must stay
    // ahead of the first successful print.
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // The largest total that fits prints, with the verification number liqint-show gives.
    ASSERT_EQ(storeInterest("999.990,0", "9,9"), 0) << batch.err.toStdString();
    ASSERT_EQ(run(QStringList{"liqint-show"} + regimen), 0);
    const QString verificador = shown().value("verificador");
    ASSERT_EQ(print("r110", pdf), 0) << batch.err.toStdString();
    // Runs of white space and line breaks become single spaces, so the searches below do not
    // depend on how the page is laid out.
    QString text = pdfText(pdf).simplified();
    for (const QString& v : {QStringLiteral("Formulario 5014"), QStringLiteral("Nro. verificador ") + verificador,
                             QStringLiteral("Total a depositar: 999.999,90"), QStringLiteral("Tipo: Retención")})
        EXPECT_TRUE(text.contains(v)) << v.toStdString() << "\n" << text.toStdString();

    // An existing file is kept.
    EXPECT_EQ(print("r110", pdf), 1);
    EXPECT_TRUE(batch.err.contains("ya existe")) << batch.err.toStdString();

    // The r111 form reads the fine and not the interest stored above, so it needs its own store.
    // The file number and resolution are left out here and the store still succeeds. Type 2 prints
    // as "Por omisión", where type 3 showed "Por defraudación".
    ASSERT_EQ(run({"multa-store", kCuit, "--reg", "3", "--kind", "ret", "--tipo", "2", "--year", "2001", "--month", "3",
                   "--quincena", "0", "--pago", "20/04/2001", "--importe", "1.500,5"}),
              0)
        << batch.err.toStdString();
    // A second path is needed because printing never replaces an existing file.
    const QString multa = inst.path("multa.pdf");
    ASSERT_EQ(print("r111", multa), 0) << batch.err.toStdString();
    text = pdfText(multa).simplified();
    for (const char* v : {"Formulario 5015", "Tipo de multa: Por omisión", "Importe de multa: 1.500,50", "Liquidación de multas"})
        EXPECT_TRUE(text.contains(v)) << v << "\n" << text.toStdString();
    // The form names retention or perception: --kind is asked for.
    EXPECT_EQ(run({"print", "r111", kCuit, "--reg", "3", "--pdf", inst.path("otra.pdf")}), 2);
}

} // namespace
