// kivar-batch submission and decode, run as a script runs them.

#include "declarations/declaration_store.h"
#include "presentation/submission_fixture.h"
#include "store/cursor.h"
#include "support/file_contents.h"
#include "support/run_program.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

// Builds a declaration for May 2001 in a test installation, runs the batch program on it and
// judges the result from outside: exit status, messages, the files in outDir, and the mark kept in
// kivar.db. The tests change data through the connections in ctx, and run() closes these before
// the program starts and opens two of them again afterwards. A test that needs another period or
// other amounts replaces or extends what SetUp stored before it calls run(). In these tests status
// 0 means done, 1 a refusal caused by the data or files, and 2 arguments that do not fit together.
struct BatchSubmission : ::testing::Test, SubmissionFixture {
    BatchRunner batch;
    // Deleted with its contents when the fixture is destroyed, so outDir, the records files and
    // the decoded files need no cleanup.
    QTemporaryDir work;
    QString outDir;

    void SetUp() override
    {
        outDir = work.filePath("envio");
        QDir().mkpath(outDir);
        // One row falls in each half of the month: 100,00 on the 3rd and 50,50 on the 20th. The
        // tests below count on this split and on the total of 150,50.
        useDeclaration(key(2001, 5, 0, 0, kMensual, true));
        addDetail(decl, 1, QDate(2001, 5, 3), money("100.00"));
        addDetail(decl, 2, QDate(2001, 5, 20), money("50.50"));
        storeLiquidation(QDate(2001, 6, 15), QDate(2001, 7, 1), "1.01234567");
    }
    // Returns the program's exit status; its texts are then read from batch. ctx.systemDb stays
    // closed after the first call, so later steps of a test can use only appDb and hostDb.
    int run(QStringList args)
    {
        ctx.appDb.Close();
        ctx.systemDb.Close();
        ctx.hostDb.Close();
        const int status = batch.run(inst.dir(), args);
        // Open again for the test to change the data between runs.
        ctx.appDb.Open(inst.path("kivar.db"), kPassword, false, false);
        ctx.hostDb.Open(QDir(inst.dir()).filePath("../wexa.db"), kPassword, false, false);
        return status;
    }
    // Arguments for the declaration of SetUp, with only the form left open. The refusal test swaps
    // the year by looking for the element "2001", so the year must stay an element of its own.
    QStringList submission(const char* form)
    {
        return {"submission", kCuit, "--reg", QString::number(kMensual), "--kind", "ret", "--year", "2001",
                "--month", "5", "--seq", "0", "--form", form, "--out", outDir};
    }
    // Hidden files are listed too, so a hidden leftover also makes an "is empty" check fail.
    // Subfolders are not seen.
    QStringList delivered() const { return QDir(outDir).entryList(QDir::Files | QDir::Hidden); }
    // Reads the mark through a connection of its own, not through ctx. The open is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value. A null mark
    // converts to false.
    bool generated()
    {
        DataSession db;
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        return FormKit::Lookup(db, "ddjj", "genero", condicionDDJJ(decl), false).toBool();
    }
};

TEST_F(BatchSubmission, GeneratesDecodesBackToItsRecordsAndMarksTheDeclaration)
{
    const QString records = work.filePath("registros.txt");
    ASSERT_EQ(run(submission("5011") + QStringList{"--records", records}), 0) << batch.err.toStdString();
    const QStringList files = delivered();
    // Must stop the test on failure, since files[0] is read next.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{6}F5011\\.dat$").match(files[0]).hasMatch()) << files[0].toStdString();
    EXPECT_TRUE(batch.out.contains("(11 registros)")) << batch.out.toStdString();
    EXPECT_TRUE(generated());

    QFile dat(QDir(outDir).filePath(files[0]));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    // Compares the first 20 bytes, newline included. The file is opened without text mode, so the
    // line ending is compared as stored. The closing 000011 agrees with the 11 records reported
    // above.
    EXPECT_EQ(dat.read(20), "HEAD10 01 01 000011\n");

    // What was delivered decodes back to the records.
    const QString decoded = work.filePath("decoded.txt");
    ASSERT_EQ(run({"decode", dat.fileName(), decoded}), 0) << batch.err.toStdString();
    const QStringList back = readRecords(decoded);
    EXPECT_EQ(back, readRecords(records));
    EXPECT_EQ(back.size(), 11);
    // A record begins with its two-digit type; in the first one the form number follows at
    // position 2.
    EXPECT_EQ(back[0].mid(2, 4), "5011");

    // A second run finds the file there and delivers nothing new.
    EXPECT_EQ(run(submission("5011")), 1);
    EXPECT_TRUE(batch.err.contains("El archivo ya existe en la unidad destino.")) << batch.err.toStdString();
    // Compares names only: no file was added, removed or renamed.
    EXPECT_EQ(delivered(), files);
}

TEST_F(BatchSubmission, AnAmountAddedByRetAddReachesItsRecord04AndTheTotalOfRecord10)
{
    ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kMensual}, {"retencion", true}});
    ASSERT_EQ(run({"ret-add", kCuit, "--reg", QString::number(kMensual), "--year", "2001", "--month", "5", "--seq", "0",
                   "--cuitAgRet", "20123456786", "--fechaRet", "10/05/2001", "--sucursal", "7", "--emision", "1234",
                   "--importe", "1.234,56"}),
              0)
        << batch.err.toStdString();
    const QString records = work.filePath("registros.txt");
    ASSERT_EQ(run(submission("5011") + QStringList{"--records", records}), 0) << batch.err.toStdString();
    const QStringList r = readRecords(records);
    // Skips the first three records, so r[5] is the third 04, r[6] the 06 and r[7] the 10. The
    // extra parentheses keep the macro from splitting the list at its commas.
    ASSERT_EQ(types(r).mid(3, 5), (QStringList{"04", "04", "04", "06", "10"}));
    // The added row is the declaration's third, written as it was typed.
    EXPECT_EQ(r[5], "04" "20123456786" "20010510" "0007" "00001234" "000123456");
    // Record 06 and the liquidation's total T count it: 100,00 + 50,50 + 1.234,56.
    EXPECT_EQ(r[6].mid(2, 19), "000138506" "0000000003");
    EXPECT_EQ(r[7].left(12), "10" "0" "000138506");
}

// The file carries the figures the program keeps, or nothing: kept totals
// that drifted from the rows refuse the generation, naming the repair.
TEST_F(BatchSubmission, KeptTotalsThatDifferFromTheRowsRefuseTheFileUntilRepaired)
{
    // Amounts are stored in hundredths, so 10000 moves the second fortnight from 50,50 to 150,50
    // and the total from 150,50 to 250,50. The rows themselves are left alone.
    ctx.appDb.Execute("UPDATE sumasRet SET q2 = q2 + 10000, total = total + 10000");  // 100,00 more by hand
    for (const char* form : {"5011", "5012"}) {
        EXPECT_EQ(run(submission(form)), 1) << form;
        EXPECT_TRUE(batch.err.contains("Los totales guardados de la declaración jurada (2 filas, total 250,50 "
                                       "(quincena 1: 100,00; quincena 2: 150,50)) no coinciden con sus retenciones "
                                       "(2 filas, total 150,50 (quincena 1: 100,00; quincena 2: 50,50))."))
            << batch.err.toStdString();
        EXPECT_TRUE(batch.err.contains(QStringLiteral("kivar-batch verify %1 --reparar").arg(kCuit))) << batch.err.toStdString();
        EXPECT_TRUE(delivered().isEmpty());
        EXPECT_FALSE(generated());
    }
    // The repair brings the kept totals back to the rows. The same submission then passes, and
    // record 06 shows 150,50, not the altered 250,50.
    ASSERT_EQ(run({"verify", kCuit, "--reparar"}), 0) << batch.err.toStdString();
    const QString records = work.filePath("registros.txt");
    ASSERT_EQ(run(submission("5011") + QStringList{"--records", records}), 0) << batch.err.toStdString();
    const QStringList r = readRecords(records);
    ASSERT_EQ(types(r).mid(3, 4), (QStringList{"04", "04", "06", "10"}));
    EXPECT_EQ(r[5].mid(2, 19), "000015050" "0000000002");  // record 06: 150,50 in two rows
}

TEST_F(BatchSubmission, RefusalsLeaveTheFolderEmptyAndTheDeclarationUnmarked)
{
    addPayment(decl, 1, money("500.00"));  // a negative balance: only "sin depósito"
    EXPECT_EQ(run(submission("5011")), 1);
    EXPECT_TRUE(batch.err.contains("no admite el formulario 5011")) << batch.err.toStdString();
    EXPECT_TRUE(delivered().isEmpty());

    ctx.hostDb.Open(QDir(inst.dir()).filePath("../wexa.db"), kPassword, false, false);
    // Form 5012 accepts the negative balance, so it gets past the check that stopped 5011 and
    // fails on the missing address instead.
    ctx.hostDb.Execute("DELETE FROM domicilio");
    const QString records = work.filePath("registros.txt");
    EXPECT_EQ(run(submission("5012") + QStringList{"--records", records}), 1);
    EXPECT_TRUE(batch.err.contains("Imposible localizar el domicilio fiscal")) << batch.err.toStdString();
    EXPECT_TRUE(delivered().isEmpty());
    // The records file was asked for, yet a refused run must not leave it behind either.
    EXPECT_FALSE(QFile::exists(records));
    EXPECT_FALSE(generated());

    // 5014 does not take the arguments that name a declaration, hence status 2 and not 1.
    EXPECT_EQ(run(submission("5014")), 2);
    QStringList other = submission("5012");
    other[other.indexOf("2001")] = "1999";
    // The address is still missing here, yet the message names the declaration: that search is
    // reported first.
    EXPECT_EQ(run(other), 1);
    EXPECT_TRUE(batch.err.contains("No se encontró la declaración jurada.")) << batch.err.toStdString();
}

TEST_F(BatchSubmission, ASecondFortnightOwingItsFirstFortnightIsFiledWithItsDeposit)
{
    // Perceptions of September 2024, regime 7: 1.000,00 on the 5th, a credit
    // note of -100,00 on the 20th; the first fortnight a year late at 2,3045
    // (30 %): 2.995,80 to deposit, all of it the first fortnight's.
    useDeclaration(key(2024, 9, 0, 2, kQuincenal, false));
    addPerception(1, QDate(2024, 9, 5), QVariant(), QVariant::fromValue(money("1000.00")));
    addPerception(2, QDate(2024, 9, 20), QVariant(), QVariant::fromValue(money("-100.00")));
    setPagoQ1("0.00");
    storeLiquidation(QDate(2024, 10, 10), QDate(2024, 10, 10), "1",
                     {{"fchVencQ1", QDate(2024, 9, 23)}, {"fchDepQ1", QDate(2025, 9, 23)}, {"coefManualQ1", true},
                      {"coefInteresQ1", coef("2.3045")}});
    // The records file carries the form number, so a check reads the records of the run it means
    // and not those of another form.
    const auto args = [&](const char* form) {
        return QStringList{"submission", kCuit, "--reg", QString::number(kQuincenal), "--kind", "per", "--year",
                           "2024", "--month", "9", "--seq", "0", "--quincena", "2", "--form", form, "--out", outDir,
                           "--records", work.filePath(QStringLiteral("registros%1.txt").arg(form))};
    };
    ASSERT_EQ(run(args("5011")), 0) << batch.err.toStdString();
    const QStringList r = readRecords(work.filePath("registros5011.txt"));
    ASSERT_EQ(types(r).mid(r.size() - 4), (QStringList{"13", "98", "98", "98"}));
    // Counted from the end: the record before the last four is the 10. W is in tenths: 1.000,00 +
    // 1.304,50 + 691,30 = 2.995,80, written 29958.
    EXPECT_EQ(r[r.size() - 5].mid(97, 8), "00029958");  // W of record 10: 2.995,8
    // The last digits are hundredths. 900,00 is the net of both perceptions; 1.304,50 is 1.000,00
    // x (2,3045 - 1); 691,30 is 30 % of 2.304,50, that is 691,35, cut to one decimal. The three
    // add up to 2.895,80, which is 100,00 less than W, because W leaves the credit note out.
    EXPECT_EQ(r.mid(r.size() - 3), (QStringList{"985010019000000000090000", "985011019000000000130450",
                                                 "985012019000000000069130"}));
    // Without deposit stays open to it, as the options offer.
    QDir(outDir).removeRecursively();
    // removeRecursively deletes the folder itself as well, so it has to be made again before it is
    // passed as --out.
    QDir().mkpath(outDir);
    EXPECT_EQ(run(args("5012")), 0) << batch.err.toStdString();

    // A credit note above the first fortnight: trunc1(99,90 - 100,00) < 0, nothing to deposit.
    ctx.appDb.Execute("UPDATE percepciones SET importe=? WHERE nroPer=1", {QVariant::fromValue(money("99.90"))});
    QFile::remove(work.filePath("registros5011.txt"));
    QDir(outDir).removeRecursively();
    // The folder has to start empty here, or the file of the 5012 run would make the last check of
    // this test fail.
    QDir().mkpath(outDir);
    EXPECT_EQ(run(args("5011")), 1);
    EXPECT_TRUE(batch.err.contains("no admite el formulario 5011")) << batch.err.toStdString();
    EXPECT_EQ(run(args("5013")), 1);
    EXPECT_TRUE(batch.err.contains("no admite el formulario 5013")) << batch.err.toStdString();
    EXPECT_TRUE(delivered().isEmpty());
}

TEST_F(BatchSubmission, RegimeLiquidationsGenerateAndDecodeWithoutMarkingAnyDeclaration)
{
    storeInterest("10.56", "2.30");
    storeFine("1234.50");
    const QStringList regime{"submission", kCuit, "--reg", QString::number(kMensual), "--out", outDir};
    for (const char* form : {"5014", "5015"}) {
        const QString records = work.filePath(QStringLiteral("registros%1.txt").arg(form));
        ASSERT_EQ(run(regime + QStringList{"--form", form, "--records", records}), 0) << batch.err.toStdString();
        // Filtered by form because the folder is not emptied between rounds: in the second one the
        // 5014 file is still there.
        const QStringList files = QDir(outDir).entryList({QStringLiteral("*F%1.dat").arg(form)}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << form;
        const QString decoded = work.filePath(QStringLiteral("decoded%1.txt").arg(form));
        ASSERT_EQ(run({"decode", QDir(outDir).filePath(files[0]), decoded}), 0) << batch.err.toStdString();
        const QStringList back = readRecords(decoded);
        EXPECT_EQ(back, readRecords(records));
        EXPECT_EQ(types(back), QString(form) == "5014" ? (QStringList{"01", "02", "12", "13", "98", "98"})
                                                      : (QStringList{"01", "02", "11", "13", "98"}));
        // The file's name and its header carry the form's verification number.
        EXPECT_EQ(files[0].left(6), back[0].mid(51, 6));
        EXPECT_EQ(back[0].mid(2, 4), form);
    }
    EXPECT_FALSE(generated());

    // Each kept as a filed copy of the regime, outside every declaration:
    // deleting a declaration of its period, of either kind, leaves them.
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
    // The periods are taken from the stored rows, so the test need not know under which period the
    // program filed them.
    const Recordset periods = db.OpenRecordset("SELECT año, periodo, quincena FROM presentaciones");
    for (int i = 0; i < periods.recordCount(); ++i)
        for (const bool retencion : {true, false})
            eliminarDDJJ(db, {kCuit, periods.value(i, "año").toInt(), periods.value(i, "periodo").toInt(), 0,
                              periods.value(i, "quincena").toInt(), kMensual, retencion});
    // Read after the deletions, so a copy lost to them would be missed here. The order by rowid
    // matches the order of the two runs, 5014 first.
    Cursor c(db, "SELECT formulario, nroReg, secuencia IS NULL, retencion IS NULL, registros FROM presentaciones "
                 "WHERE entregada=1 ORDER BY rowid");
    for (const int form : {5014, 5015}) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.int32(0), form);
        EXPECT_EQ(c.int32(1), kMensual);
        // Sequence and kind are both null, which keeps these rows apart from those of a
        // declaration.
        EXPECT_TRUE(c.flag(2) && c.flag(3));
        // The stored copy must equal the --records file byte for byte.
        EXPECT_EQ(c.stored(4).toByteArray(), fileContents(work.filePath(QStringLiteral("registros%1.txt").arg(form))));
    }
    EXPECT_FALSE(c.next());
}

TEST_F(BatchSubmission, RegimeLiquidationRefusalsLeaveNothing)
{
    const QString records = work.filePath("registros.txt");
    const auto regime = [&](const char* form) {
        return QStringList{"submission", kCuit, "--reg", QString::number(kMensual), "--form", form, "--out", outDir,
                           "--records", records};
    };
    // Runs one form and checks that it is refused with the given text and leaves neither a
    // delivered file nor records. The calls below depend on their order, since each builds on the
    // data stored so far.
    const auto refused = [&](const char* form, const QString& message) {
        EXPECT_EQ(run(regime(form)), 1) << form;
        EXPECT_TRUE(batch.err.contains(message)) << batch.err.toStdString();
        EXPECT_TRUE(delivered().isEmpty());
        EXPECT_FALSE(QFile::exists(records));
    };
    refused("5014", "Debe ingresar la información para la liquidación de intereses.");
    refused("5015", "Debe ingresar la información para la liquidación de la multa.");
    // Stored zeros are refused with another text than data never entered, which the two calls
    // above cover.
    storeInterest("0", "0");
    storeFine("0");
    refused("5014", "tiene el interés y el recargo en cero");
    refused("5015", "tiene el importe en cero");
    // Neither amount reaches a million, but the sum does: 999.999,99 + 0,10 = 1.000.000,09. It is
    // the total that is too long.
    storeInterest("999999.99", "0.10");
    refused("5014", "El largo del total a depositar, supera el máximo permitido.");
    // An amount that can be filed, so that the missing address is what stops the run.
    storeInterest("1", "0");
    ctx.hostDb.Execute("DELETE FROM domicilio");
    refused("5014", "Imposible localizar el domicilio fiscal");
    // These forms belong to a regime, not to a declaration.
    EXPECT_EQ(run(regime("5014") + QStringList{"--kind", "ret"}), 2);
    EXPECT_EQ(run(regime("5015") + QStringList{"--year", "2001"}), 2);
    // Without --reg there is no regime to file for, which is also an error of arguments.
    EXPECT_EQ(run({"submission", kCuit, "--form", "5014", "--out", outDir}), 2);
    // Only the numbers of the five forms.
    for (const char* form : {"5010", "5016"}) EXPECT_EQ(run(regime(form)), 2) << form;
    EXPECT_FALSE(generated());
}

TEST_F(BatchSubmission, DecodeRefusesADamagedFile)
{
    const QString bad = work.filePath("bad.dat");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BRX1 not really");
    // Closing writes out the buffered bytes before the program reads the file.
    f.close();
    const QString out = work.filePath("out.txt");
    EXPECT_EQ(run({"decode", bad, out}), 1);
    EXPECT_TRUE(batch.err.contains("No se pudo decodificar el archivo")) << batch.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // A missing input gives the same status as a damaged one; only the message tells them apart.
    EXPECT_EQ(run({"decode", work.filePath("none.dat"), out}), 1);
    EXPECT_TRUE(batch.err.contains("No se encontró el archivo")) << batch.err.toStdString();
}

} // namespace
