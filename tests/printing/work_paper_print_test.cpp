// kivar-batch print rpfrmpt: the work paper written as a PDF and read back
// against the formulas it was given.

#include "declarations/work_paper.h"
#include "printing/formula.h"
#include "liquidation/liquidation_fixture.h"
#include "support/pdf_text.h"
#include "support/run_program.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// Each test stores a declaration through ctx, takes the expected texts from the request built in
// this process, and then lets kivar-batch build and print its own from the same installation.
struct WorkPaperPrint : ::testing::Test, LiquidationFixture {
    BatchRunner batch;

    WorkPaperPrint()
    {
        inst.copyReports();
        createHostWithAgent(inst.dir(), kCuit);
        // These two serve only the request built in this process; the program is given the CUIT as
        // an argument.
        ctx.agentCuit = kCuit;
        ctx.agentName = "Agente SA";
        // The type number 96 links this row to the description stored next, giving DNI 01234567 on
        // the page. The number is stored as text, which keeps its leading zero.
        ctx.appDb.Insert("datosEmpresa", {{"cuit", kCuit}, {"nomApe", "O'Brien Juan"}, {"caracterDe", "Presidente"},
                                          {"tipoDoc", 96}, {"nroDoc", "01234567"}});
        ctx.systemDb.Insert("tipoDocumento", {{"idTipoDoc", 96}, {"descrip", "DNI"}});
    }
    // The values of the request's formulas, as the page should show them.
    QStringList values(const DeclarationKey& k)
    {
        QStringList out;
        // Empty values are dropped because any text contains an empty one, so they would prove
        // nothing. simplified() matches what printed() does to the page, where the spacing follows
        // the layout.
        for (const Formula& f : parseFormulas(workPaperRequest(ctx, k, semanaPapel(ctx.appDb, k)).formulas))
            if (!f.value.isEmpty()) out << f.value.simplified();
        return out;
    }
    // The work paper of `k` printed by kivar-batch, its blanks runs made one.
    QString printed(const DeclarationKey& k)
    {
        // Closed first so that this process does not hold the databases while the other program
        // works on them. ctx cannot be queried afterwards, so values() has to be called before
        // printed().
        ctx.appDb.Close();
        ctx.systemDb.Close();
        const QString pdf = inst.path(QStringLiteral("papel%1.pdf").arg(k.quincena));
        const int code = batch.run(inst.dir(), {"print", "rpfrmpt", kCuit, "--reg", QString::number(k.nroReg), "--kind",
                                                k.retencion ? "ret" : "per", "--year", QString::number(k.año), "--month",
                                                QString::number(k.periodo), "--seq", QString::number(k.secuencia),
                                                "--quincena", QString::number(k.quincena), "--pdf", pdf});
        // An EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns
        // a value. The program's error output is shown on failure.
        EXPECT_EQ(code, 0) << batch.err.toStdString();
        return pdfText(pdf).simplified();
    }
};

} // namespace

TEST_F(WorkPaperPrint, FirstFortnightPrintsTheHeaderAndTheSingleLayout)
{
    const auto k = key(2000, 6, 0, 1, kQuincenal, true);
    addDeclaration(k, true);
    addPayment(k, 1, money("34.56"));
    // The liquidation's 1269.12 less the payment of 34.56 leaves the balance of 1.234,56 looked
    // for below.
    storeLiquidation(k, QDate(2000, 6, 20), QDate(2000, 7, 25), {{"totRetPer", QVariant::fromValue(money("1269.12"))}});
    const QStringList expected = values(k);
    // 22 values. The count is fixed because a formula that became empty would otherwise just drop
    // out of the loop unnoticed.
    ASSERT_EQ(expected.size(), 14 - 3 + 11);  // the week lines stay empty from 2000 on
    const QString text = printed(k);
    for (const QString& v : expected) EXPECT_TRUE(text.contains(v)) << v.toStdString() << "\n" << text.toStdString();
    // Written out by hand: the values above come from the same kind of request as the page, so a
    // wrong amount would agree with itself there.
    for (const char* v : {"Quincena: 1", "O'Brien Juan", "DNI 01234567", "Saldo: 1.234,56",
                          "Fecha de depósito: 25/07/2000", "% Recargo: 20"})
        EXPECT_TRUE(text.contains(v)) << v;
    EXPECT_FALSE(text.contains("Semana:"));
    EXPECT_FALSE(text.contains("quincena 2"));
}

TEST_F(WorkPaperPrint, SecondFortnightPrintsBothFortnightsAndTheirTotal)
{
    const auto k = key(2000, 6, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    // One row on each side of the middle of the month, so both fortnights have an amount to print.
    addDetail(k, 1, QDate(2000, 6, 10), money("800.00"));
    addDetail(k, 2, QDate(2000, 6, 20), money("2400.00"));
    storeLiquidation(k, QDate(2000, 7, 10), QDate(2000, 7, 25),
                     {{"fchVencQ1", QDate(2000, 6, 15)}, {"fchDepQ1", QDate(2000, 7, 25)}});
    const QStringList expected = values(k);
    // 32 values: this layout fills 21 lines where the single one fills 11.
    ASSERT_EQ(expected.size(), 14 - 3 + 21);
    const QString text = printed(k);
    for (const QString& v : expected) EXPECT_TRUE(text.contains(v)) << v.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("Total a depositar por dif. quincena 1: 987,60"));
    EXPECT_TRUE(text.contains("Total a depositar: 3.653,10"));
    // The first fortnight's figures come before the second's, as numbered.
    EXPECT_LT(text.indexOf("Diferencia quincena 1:"), text.indexOf("Saldo quincena 2:"));
}
