/*
 * Runs the submission writer on stored declarations, interest liquidations and fines, and compares
 * the resulting text file with records spelled out column by column. A test stores its rows, sets
 * the form in `ctx`, and calls `write` for a file that should come out or `stopped` for one that
 * should be refused. Both use the same path in a temporary folder, so each generation takes the
 * place of the one before. The expected strings are split at field borders, and the numbers passed
 * to `mid` are offsets from 0 within a record.
 */
#include "presentation/presentation_options.h"
#include "presentation/submission_fixture.h"
#include "presentation/submission_writer.h"
#include "store/bulk_inserter.h"
#include "support/large_declaration.h"

#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

// The first-fortnight part of record 10 when there is none, 78 characters from offset 107: A1 with
// its indicator, V1 at 117, E1 at 125, K1 at 133, I1 at 149, U1 at 157, R1 at 165, G1 at 167, T1
// at 175 and two flags at 183. The verification number follows at 185.
const QString kZeroQ1 = "0" "000000000" "00000000" "00000000" "0000000000000000" "00000000" "00000000" "00"
                        "00000000" "00000000" "0" "0";

struct SubmissionWriter : ::testing::Test, SubmissionFixture {
    // New for each test, and used for nothing but the output, which lets `stopped` require that it
    // be empty.
    QTemporaryDir out;
    QString path() const { return out.filePath("z.txt"); }

    // `n` serves as both the retention number and the voucher number, so it shows up in record 04.
    void addRetention(int n, const QDate& fecha, const char* importe)
    {
        Record r;
        decl.writeTo(r);
        r.setValue("nroRet", n);
        r.setValue("cuitAgRet", "20123456786");
        r.setValue("fechaRet", fecha);
        r.setValue("sucursal", 1);
        r.setValue("emision", n);
        r.setValue("importe", QVariant::fromValue(money(importe)));
        ctx.appDb.Insert("retenciones", r);
    }
    // A monthly retention declaration of May 2001: 150,50 retained, 30,00 paid,
    // due 15/06, deposited 01/07 (16 days: 10 %), coefficient 1,01234567.
    void monthly()
    {
        useDeclaration(key(2001, 5, 0, 0, kMensual, true));
        addRetention(1, QDate(2001, 5, 3), "100.00");
        addRetention(2, QDate(2001, 5, 20), "50.50");
        addPayment(decl, 1, money("30.00"));
        storeLiquidation(QDate(2001, 6, 15), QDate(2001, 7, 1), "1.01234567");
    }
    // Also checks that the count the writer returns is the number of lines in the file.
    QStringList write()
    {
        const int n = escribirRegistros(ctx, path());
        const QStringList records = readRecords(path());
        EXPECT_EQ(n, records.size());
        return records;
    }
    // Expects the generation to be refused and returns the message. Only `Error` is caught:
    // another exception fails the test by itself.
    QString stopped()
    {
        // A file from an earlier `write` would otherwise be taken for one left behind by the
        // refused generation.
        QFile::remove(path());
        try {
            escribirRegistros(ctx, path());
        } catch (const Error& e) {
            EXPECT_FALSE(QFile::exists(path()));
            // Covers hidden files too, so a temporary file left under another name is noticed.
            EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            return e.description();
        }
        ADD_FAILURE() << "the generation went on";
        return {};
    }
    // Gives the first record of the type, or an empty string. For type 98 in a declaration that is
    // the tax, which comes before interest and surcharge.
    QString record(const QStringList& records, const char* type)
    {
        for (const auto& r : records)
            if (r.startsWith(QLatin1String(type))) return r;
        return {};
    }
};

TEST_F(SubmissionWriter, MonthlyDeclarationFieldByField)
{
    monthly();
    const QStringList r = write();
    EXPECT_EQ(types(r), (QStringList{"01", "02", "03", "04", "04", "06", "08", "09", "10", "13", "98", "98", "98"}));
    EXPECT_EQ(r[0], "01" "5011" "00100" "36" "30500010912" "00" "5010" "019" "200105" "000" "00" "0000000" "004512" "000000");
    // Text fields are padded with blanks on the right, while the signer's document loses its
    // dashes and is filled with zeros to 15 digits.
    EXPECT_EQ(r[1], "02" + QString("Agente Peña SA").leftJustified(50) + QString("Juan Pérez").leftJustified(24) +
                        QString("Presidente").leftJustified(15) + "02" "000020123456786");
    // The 1 marks an original declaration and 00 is its sequence; a rectification with sequence 1
    // has "201" here. The 1 after the month stands for retentions, 2 for perceptions.
    EXPECT_EQ(r[2], "03" "1" "00" "2001" "05" "1" "03" "0" "0" "00000000" "00000000");
    EXPECT_EQ(r[3], "04" "20123456786" "20010503" "0001" "00000001" "000010000");
    EXPECT_EQ(r[4], "04" "20123456786" "20010520" "0001" "00000002" "000005050");
    // The sum of the detail, 100,00 + 50,50, followed by the number of retentions.
    EXPECT_EQ(r[5], "06" "000015050" "0000000002" "000000000" "000000000" "000000000");
    EXPECT_EQ(r[6], "08" "20010510" "000003000");
    EXPECT_EQ(r[7], "09" "000003000");
    // S 150,50  P 30,00  D 120,50; U = trunc1(120,50 x 1,01234567) = 121,9; I = 121,9 - 120,5;
    // R 10; G = trunc1(12,19); W = 134,0.
    EXPECT_EQ(r[8], "10" "0" "000015050" "000003000" "0" "000012050" "20010615" "20010701" "0000000101234567"
                    "00000014" "00001219" "10" "00000121" "00000000" "00001340" "0" "1" + kZeroQ1 + "004512");
    // The two runs of 10 and 5 blanks are address fields the fixture never stores: they keep their
    // width, or the columns after them would shift.
    EXPECT_EQ(r[9], "13" + QString("San Martín").leftJustified(20) + "1234  " + QString(10, ' ') + "2    B    " +
                        QString(5, ' ') + QString("Centro").leftJustified(20) + "U" + QString("La Plata").leftJustified(15) +
                        QString("La Plata").leftJustified(50) + "02" + "B1900   ");
    // Tax, interest and surcharge in hundredths, whereas record 10 has the last two in tenths. The
    // surcharge is therefore 12,10, the 12,1 already cut, and not 12,19.
    EXPECT_EQ(r.mid(10), (QStringList{"985010019000000000012050", "985011019000000000000140", "985012019000000000001210"}));
    const QMap<QString, int> lengths{{"01", 63}, {"02", 108}, {"03", 32}, {"04", 42}, {"06", 48}, {"08", 19},
                                     {"09", 11}, {"10", 191}, {"13", 149}, {"98", 24}};
    // A type missing from the map would be compared with length 0 and fail. Characters can be
    // counted as bytes because the file is read as Windows-1252, one byte for each.
    for (const auto& rec : r) EXPECT_EQ(rec.size(), lengths.value(rec.left(2))) << rec.toStdString();
}

TEST_F(SubmissionWriter, EachFormWritesItsOwnRecords)
{
    monthly();
    // Filing without deposit leaves out the records 98; deposit only leaves out the detail (04)
    // and its totals (06) but keeps the payments.
    const struct {
        FormNumber form;
        QStringList types;
    } cases[] = {
        {FormNumber::PresentationWithoutDeposit, {"01", "02", "03", "04", "04", "06", "08", "09", "10", "13"}},
        {FormNumber::DepositOnly, {"01", "02", "03", "08", "09", "10", "13", "98", "98", "98"}},
    };
    for (const auto& c : cases) {
        ctx.formNumber = c.form;
        const QStringList r = write();
        EXPECT_EQ(types(r), c.types) << formNumberValue(c.form);
        EXPECT_EQ(r[0].mid(2, 4), QString::number(formNumberValue(c.form)));
    }
}

TEST_F(SubmissionWriter, WithoutPaymentsThereIsNo08Nor09AndPIsZero)
{
    useDeclaration(key(2001, 5, 1, 0, kMensual, true));
    addRetention(1, QDate(2001, 5, 3), "10.00");
    storeLiquidation(QDate(2001, 6, 15), QDate(2001, 6, 15), "1");
    const QStringList r = write();
    EXPECT_EQ(types(r), (QStringList{"01", "02", "03", "04", "06", "10", "13", "98", "98", "98"}));
    EXPECT_EQ(r[2].mid(2, 3), "201");  // a rectification, sequence 1
    // With neither 08 nor 09, record 10 is at index 5. P is zero, so S and D are both 10,00.
    EXPECT_EQ(r[5].mid(2, 29), "0" "000001000" "000000000" "0" "000001000");
    EXPECT_EQ(r[5].mid(79, 2), "00");  // deposit on the due date: no surcharge
}

TEST_F(SubmissionWriter, PerceptionSignsTravelInTheirIndicators)
{
    useDeclaration(key(2001, 5, 0, 0, kMensual, false));
    // The sign leaves the digits: -500,00 travels as indicator 1 and 0000050000.
    addPerception(1, QDate(2001, 5, 3), QVariant::fromValue(money("-500.00")), QVariant::fromValue(money("-12.34")));
    // A null base is filed like a zero, with indicator 0.
    addPerception(2, QDate(2001, 5, 4), QVariant(), QVariant::fromValue(money("40.00")));
    // base and amount of opposite signs: each indicator from its own value
    addPerception(3, QDate(2001, 5, 5), QVariant::fromValue(money("300.00")), QVariant::fromValue(money("-5.00")));
    addPerception(4, QDate(2001, 5, 6), QVariant::fromValue(money("-200.00")), QVariant::fromValue(money("7.00")));
    storeLiquidation(QDate(2001, 6, 15), QDate(2001, 6, 10), "1");
    ctx.formNumber = FormNumber::PresentationWithoutDeposit;
    const QStringList r = write();
    EXPECT_EQ(types(r), (QStringList{"01", "02", "03", "05", "05", "05", "05", "07", "10", "13"}));
    EXPECT_EQ(r[2].mid(2 + 1 + 2 + 4 + 2, 1), "2");  // a perception declaration
    EXPECT_EQ(r[3], "05" "20123456786" "20010503" "F" "A" "0002" "00000001" "1" "0000050000" "1" "000001234");
    EXPECT_EQ(r[4], "05" "20123456786" "20010504" "F" "A" "0002" "00000002" "0" "0000000000" "0" "000004000");
    EXPECT_EQ(r[5], "05" "20123456786" "20010505" "F" "A" "0002" "00000003" "0" "0000030000" "1" "000000500");
    EXPECT_EQ(r[6], "05" "20123456786" "20010506" "F" "A" "0002" "00000004" "1" "0000020000" "0" "000000700");
    // -12,34 + 40,00 - 5,00 + 7,00 = 29,66, from four perceptions. The signs are netted in the
    // sum, so the total's own indicator is 0.
    EXPECT_EQ(r[7], "07" "0" "000002966" "000000000" "0" "000002966" "0000000004" "0" "000000000" "0" "000000000" "000000000");
}

TEST_F(SubmissionWriter, ANegativeBalanceZeroesTheUpdateAndCannotReachAnUnsignedAmount)
{
    useDeclaration(key(2001, 5, 0, 0, kMensual, true));
    addRetention(1, QDate(2001, 5, 3), "10.00");
    addPayment(decl, 1, money("25.00"));
    // The deposit is 78 days late and the coefficient 1,5, so either would add to a positive
    // balance. With 10,00 - 25,00 there is nothing for them to act on.
    storeLiquidation(QDate(2001, 6, 15), QDate(2001, 9, 1), "1.5");
    ctx.formNumber = FormNumber::PresentationWithoutDeposit;
    const QString r10 = record(write(), "10");
    // D = -15,00 with its indicator; K kept; I, U, R, G, B, W all zero.
    EXPECT_EQ(r10.mid(2, 61), "0" "000001000" "000002500" "1" "000001500" "20010615" "20010901" "0000000150000000");
    // From offset 63: I, U, R, G, B and W, then two flags, due date not typed and coefficient
    // typed. The surcharge percentage is 00 as well, despite the delay.
    EXPECT_EQ(r10.mid(63, 44), "00000000" "00000000" "00" "00000000" "00000000" "00000000" "0" "1");
    // Forms that carry record 98 would file the tax as a positive amount: refused.
    ctx.formNumber = FormNumber::PresentationAndDeposit;
    // The same stored rows pass without deposit and are refused here: only the form changed.
    const QString refused = stopped();
    EXPECT_TRUE(refused.contains("el impuesto de ambas quincenas (registro 98) es negativo (-15,00)")) << refused.toStdString();
}

TEST_F(SubmissionWriter, SecondFortnightWithAnOverpaidFirstHalfCarriesTheRetentionCredit)
{
    for (bool ret : {true, false}) {
        // The last argument changes with the loop, so each turn has a declaration of its own and
        // the rows of the first do not count in the second.
        useDeclaration(key(2001, 5, 0, 2, kQuincenal, ret));
        if (ret) {
            addRetention(1, QDate(2001, 5, 3), "100.00");
            addRetention(2, QDate(2001, 5, 20), "300.00");
            addRetention(3, QDate(2001, 4, 20), "999.00");  // outside the month: in neither half
        } else {
            addPerception(1, QDate(2001, 5, 3), QVariant(), QVariant::fromValue(money("100.00")));
            addPerception(2, QDate(2001, 5, 20), QVariant(), QVariant::fromValue(money("300.00")));
        }
        // Paid for the first fortnight: 20,00 more than its 100,00.
        setPagoQ1("120.00");
        Record q1;
        q1.setValue("fchVencQ1", QDate(2001, 5, 20));
        q1.setValue("fchDepQ1", QDate(2001, 6, 1));
        q1.setValue("coefInteresQ1", coef("1.1"));
        q1.setValue("coefManualQ1", true);
        q1.setValue("vencManualQ1", false);
        // Deposited four days before it is due, so the second fortnight has no surcharge and its
        // total is its plain balance.
        storeLiquidation(QDate(2001, 6, 5), QDate(2001, 6, 1), "1", q1);
        ctx.formNumber = FormNumber::PresentationAndDeposit;
        const QStringList r = write();
        const QString r10 = record(r, "10");
        // S = days 16 on: 300,00; D = 300,00; on time, so U = 300,0 = B; nothing owed for days 1-15, so W = B.
        EXPECT_EQ(r10.mid(2, 29), "0" "000030000" "000000000" "0" "000030000") << ret;
        // B and W in tenths, hence 3000 for 300,0. They are equal, since the first fortnight adds
        // nothing and its credit is not taken off W.
        EXPECT_EQ(r10.mid(89, 16), "00003000" "00003000");
        // 100,00 - 120,00: retentions carry the credit -20,00 with its indicator; perceptions 0.
        EXPECT_EQ(r10.mid(107, 10), ret ? "1000002000" : "0000000000") << ret;
        EXPECT_EQ(r10.mid(117, 16), "20010520" "20010601");
        // K1 keeps the typed 1,1 with eight decimals even though there is no amount left to
        // update.
        EXPECT_EQ(r10.mid(133, 16), "0000000110000000");
        // U1, I1, G1, T1 are 0 either way; a credit owes no surcharge either (12 days would be 5 %).
        EXPECT_EQ(r10.mid(149, 34), QString("00000000" "00000000") + (ret ? "00" : "05") + "00000000" "00000000") << ret;
        // The tax of both fortnights: trunc1(-20,00 + 300,00) = 280,00 for retentions, 300,00 for perceptions.
        EXPECT_EQ(record(r, "98"), ret ? "985010019000000000028000" : "985010019000000000030000") << ret;
        // The count is 3 because it takes in the retention of April, while its 999,00 is in
        // neither half: 100,00 and 300,00, followed by the 120,00 paid.
        if (ret) EXPECT_EQ(record(r, "06"), "06" "000000000" "0000000003" "000010000" "000030000" "000012000");
        else EXPECT_EQ(record(r, "07").left(22), "07" "0" "000000000" "000000000" "0" "");
    }
}

TEST_F(SubmissionWriter, FirstFortnightIsUpdatedAndSurchargedFromItsOwnDatesAndEveryRecord98AddsIt)
{
    useDeclaration(key(2001, 5, 0, 2, kQuincenal, true));
    // The odd 0,05 makes the cut to one decimal visible: 100,05 x 1,1 = 110,055 becomes 110,0, and
    // the tax of both fortnights 300,05 becomes 300,0.
    addRetention(1, QDate(2001, 5, 3), "100.05");
    addRetention(2, QDate(2001, 5, 20), "200.00");
    Record q1;
    q1.setValue("fchVencQ1", QDate(2001, 5, 20));
    q1.setValue("fchDepQ1", QDate(2001, 11, 17));  // 181 days: the hasta = 0 row, 30 %
    q1.setValue("coefInteresQ1", coef("1.1"));
    q1.setValue("coefManualQ1", true);
    storeLiquidation(QDate(2001, 6, 5), QDate(2001, 11, 17), "1.1", q1);  // 165 days: 27,5 %
    const QStringList r = write();
    const QString r10 = record(r, "10");
    // U1 = trunc1(110,055) = 110,0; I1 = 110,0 - 100,0; G1 = trunc1(33,0); T1 = 143,0.
    EXPECT_EQ(r10.mid(107, 10), "0000010005");
    // In tenths from offset 149: I1 10,0, U1 110,0, 30 %, G1 33,0 and T1 143,0.
    EXPECT_EQ(r10.mid(149, 34), "00000100" "00001100" "30" "00000330" "00001430");
    // U = trunc1(220,0) = 220,0; I = 20,0; G = trunc1(60,5); B = 280,5; W = T1 + B = 423,5.
    EXPECT_EQ(r10.mid(63, 8), "00000200");
    // B is the second fortnight alone, 220,0 + 60,5; W adds T1 to it, 143,0 + 280,5.
    EXPECT_EQ(r10.mid(89, 16), "00002805" "00004235");
    // The records 98 carry both fortnights: trunc1(100,05 + 200,00); I1 + I; G1 + G.
    EXPECT_EQ(r.mid(r.size() - 3), (QStringList{"985010019000000000030000", "985011019000000000003000",
                                                 "985012019000000000009350"}));
}

// Perceptions of September 2024, regime 7, second fortnight: 1.000,00 on the
// 5th, a credit note of -100,00 on the 20th, nothing paid for the first
// fortnight (`primera` and `nota` change the two amounts). The second
// fortnight is due and deposited 10/10/2024; the first fortnight, due
// 23/09/2024, is deposited a year late (365 days: 30 %) at the typed 2,3045.
struct OwedFirstFortnight : SubmissionWriter {
    // Both amounts are text for `money`, with a decimal point. Rows are inserted on each call
    // under the same key, so a test that calls this repeatedly must first clear the perceptions,
    // the liquidation and the totals.
    void declaration(const char* primera = "1000.00", const char* nota = "-100.00")
    {
        useDeclaration(key(2024, 9, 0, 2, kQuincenal, false));
        addPerception(1, QDate(2024, 9, 5), QVariant(), QVariant::fromValue(money(primera)));
        addPerception(2, QDate(2024, 9, 20), QVariant(), QVariant::fromValue(money(nota)));
        setPagoQ1("0.00");
        storeLiquidation(QDate(2024, 10, 10), QDate(2024, 10, 10), "1",
                         {{"fchVencQ1", QDate(2024, 9, 23)}, {"fchDepQ1", QDate(2025, 9, 23)},
                          {"coefManualQ1", true}, {"coefInteresQ1", coef("2.3045")}, {"vencManualQ1", false}});
    }
    PresentationOptions options()
    {
        // Reads the stored liquidation of the current declaration, reduces it to its summary and
        // takes the options from that and the year, so `declaration` has to run first.
        return opcionesPresentacion(resumenLiquidacion(liquidacionAPresentar(ctx)), ctx.currentKey.año);
    }
};

TEST_F(OwedFirstFortnight, IsFiledWithItsDepositAndItsRecords98)
{
    declaration();
    // U1 = trunc1(1.000,00 x 2,3045) = 2.304,5; I1 = 1.304,5; G1 = trunc1(30 % of 2.304,5 = 691,35) = 691,3;
    // T1 = 2.995,8. The second fortnight's balance is -100,00: nothing of it is owed. W = 2.995,80.
    EXPECT_EQ(liquidacionAPresentar(ctx).totalADepositar, money("2995.80"));
    // The credit of the second fortnight does not restrict the forms: 2.995,80 is owed, and the
    // tax of both, 1.000,00 - 100,00, is positive.
    const PresentationOptions o = options();
    EXPECT_EQ(o.enabled, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(o.selected, 0);
    // An empty text means the form is admitted.
    EXPECT_EQ(formularioNoAdmitido(o, FormNumber::PresentationAndDeposit), "");

    ctx.formNumber = FormNumber::PresentationAndDeposit;
    const QStringList r = write();
    // There is one 05 for each perception and no 08 or 09, as no payment is stored.
    EXPECT_EQ(types(r), (QStringList{"01", "02", "03", "05", "05", "07", "10", "13", "98", "98", "98"}));
    // T and C of a second fortnight are 0; H1 1.000,00, H2 -100,00 with its indicator; pagoQ1 0.
    EXPECT_EQ(record(r, "07"), "07" "0" "000000000" "000000000" "0" "000000000" "0000000002" "0" "000100000"
                               "1" "000010000" "000000000");
    EXPECT_EQ(record(r, "10"),
              "10" "1" "000010000" "000000000" "1" "000010000"  // S = D = -100,00, P = 0
              "20241010" "20241010" "0000000100000000"            // V, E, K = 1 (typed)
              "00000000" "00000000" "00" "00000000"               // I, U, R, G: nothing of a negative balance
              "00000000" "00029958"                               // B = 0, W = 2.995,8
              "0" "1"                                             // the due date restored, K typed
              "0" "000100000" "20240923" "20250923" "0000000230450000"  // A1 = 1.000,00, V1, E1, K1
              "00013045" "00023045" "30" "00006913" "00029958"    // I1, U1, R1, G1, T1
              "0" "1" "004512");
    // The tax of both fortnights trunc1(1.000,00 - 100,00); the interest I1 + I; the surcharge G1 + G.
    EXPECT_EQ(r.mid(r.size() - 3), (QStringList{"985010019000000000090000", "985011019000000000130450",
                                                 "985012019000000000069130"}));
    ctx.formNumber = FormNumber::DepositOnly;
    // The deposit-only file lacks the two 05 and the 07, so it is three records shorter. Its last
    // three begin at 11 - 3 - 3 = 5.
    EXPECT_EQ(write().mid(r.size() - 3 - 3), r.mid(r.size() - 3));  // 5013 carries the same three
}

TEST_F(OwedFirstFortnight, ACreditNoteAboveTheFirstFortnightLeavesNothingToDeposit)
{
    // trunc1(A1 + D): -0,10 is below 0; -0,05 is 0,0 and 0,10 something
    const struct {
        const char* primera;
        const char* nota;
        bool nada;
    } cases[] = {
        {"99.90", "-100.00", true},
        {"99.95", "-100.00", false},
        {"50.00", "-100.00", true},
        {"100.10", "-100.00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primera);
        // The perceptions would add up from case to case, and the liquidation and totals are
        // inserted again under the same key. The declaration's own row may stay, since
        // `useDeclaration` checks for it.
        ctx.appDb.Execute("DELETE FROM percepciones");
        ctx.appDb.Execute("DELETE FROM liqImpuestoQ2");
        ctx.appDb.Execute("DELETE FROM totalesPer");
        declaration(c.primera, c.nota);
        const PresentationOptions o = options();
        // 99,90 - 100,00 leaves only the second option. 99,95 - 100,00 is -0,05, cut to 0,0, and
        // all three remain because the first fortnight is still owed.
        EXPECT_EQ(o.enabled, c.nada ? (std::array<bool, 3>{false, true, false}) : (std::array<bool, 3>{true, true, true}));
        EXPECT_EQ(o.selected, c.nada ? 1 : 0);
        ctx.formNumber = FormNumber::PresentationAndDeposit;
        if (c.nada) {
            EXPECT_NE(formularioNoAdmitido(o, FormNumber::PresentationAndDeposit), "");
            // the writer, called all the same, still refuses the negative tax
            EXPECT_TRUE(stopped().contains("el impuesto de ambas quincenas (registro 98) es negativo")) << stopped().toStdString();
            // Without deposit the same declaration can be filed, as no record 98 has to carry the
            // negative tax.
            ctx.formNumber = FormNumber::PresentationWithoutDeposit;
            EXPECT_EQ(types(write()).count("98"), 0);
        } else {
            // Three even for 99,95, whose tax is cut to 0,0: a zero amount does not drop the
            // record.
            EXPECT_EQ(types(write()).count("98"), 3);
        }
    }
}

// Files a second fortnight and then a monthly declaration with one context. First-fortnight
// figures kept between calls would appear in the second file.
TEST_F(SubmissionWriter, TwoGenerationsInOneRunShareNothing)
{
    useDeclaration(key(2001, 5, 0, 2, kQuincenal, true));
    addRetention(1, QDate(2001, 5, 3), "100.00");
    Record q1;
    q1.setValue("fchVencQ1", QDate(2001, 5, 20));
    q1.setValue("fchDepQ1", QDate(2001, 6, 1));
    q1.setValue("coefInteresQ1", coef("1.1"));
    q1.setValue("coefManualQ1", true);
    storeLiquidation(QDate(2001, 6, 5), QDate(2001, 6, 1), "1", q1);
    // Makes sure the first file does carry first-fortnight data; without it the comparison with
    // zeros below would prove nothing. Only the 76 characters before the two flags are compared.
    EXPECT_NE(record(write(), "10").mid(107, 76), kZeroQ1.left(76));
    monthly();
    const QStringList r = write();
    EXPECT_EQ(record(r, "10").mid(107, 78), kZeroQ1);
    // 150,50 - 30,00, with none of the 100,00 of the earlier declaration.
    EXPECT_EQ(record(r, "98"), "985010019000000000012050");
}

// Each step breaks or repairs one thing, and the message shows which check speaks first. The order
// of the statements matters, because a later step relies on the repairs made before it.
TEST_F(SubmissionWriter, StopsWithoutAddressSignerOrLiquidationAndLeavesNoFile)
{
    monthly();
    ctx.appDb.Execute("DELETE FROM datosEmpresa");
    EXPECT_EQ(stopped(), "No se encontraron los datos del firmante de la C.U.I.T. 30500010912. "
                         "Ingréselos en los datos del agente.");
    // The signer is still missing here, yet the message is about the address: the address is
    // checked before the signer.
    ctx.hostDb.Execute("UPDATE domicilio SET domFiscal=0");
    EXPECT_EQ(stopped(), "Imposible localizar el domicilio fiscal del contribuyente 30500010912. "
                         "Ingrese el mismo en el registro de contribuyentes (ventana Contribuyentes o "
                         "kivar-batch host-change).");
    ctx.hostDb.Execute("UPDATE domicilio SET domFiscal=1");
    ctx.appDb.Insert("datosEmpresa", {{"cuit", kCuit}, {"nomApe", "X"}, {"tipoDoc", 6}, {"nroDoc", "AB123"}});
    EXPECT_TRUE(stopped().contains("registro 02")) << stopped().toStdString();  // a passport with letters
    // A numeric document gets past record 02, so the next thing to stop the generation is the
    // missing liquidation.
    ctx.appDb.Execute("UPDATE datosEmpresa SET nroDoc='123'");
    ctx.appDb.Execute("DELETE FROM liqImpuesto");
    EXPECT_EQ(stopped(), "La declaración no tiene guardada la liquidación del impuesto.");
    storeLiquidation(QDate(2001, 6, 15), QDate(2001, 7, 1), "1.01234567");
    // The column holds hundredths, so -100 is the -1,00 of the message.
    ctx.appDb.Execute("UPDATE retenciones SET importe=-100 WHERE nroRet=2");
    EXPECT_TRUE(stopped().contains("el importe de la retención número 2 (registro 04) es negativo (-1,00)"))
        << stopped().toStdString();
}

TEST_F(SubmissionWriter, StoredDetailThatCannotTravelStopsTheGenerationNamingTheField)
{
    monthly();
    // This form has no record 98, so the changed totals cannot stop the generation there.
    ctx.formNumber = FormNumber::PresentationWithoutDeposit;
    // The field number in each message is the column, counted from 1, where the field starts in
    // record 04: CUIT at 3, date at 3 + 11 = 14, branch at 14 + 8 = 22, and amount at 22 + 4 + 8 =
    // 34.
    const struct {
        const char* set;
        const char* message;
    } cases[] = {
        {"cuitAgRet='20-1234567'", "registro 04, campo 3: La CUIT \"20-1234567\" no es válida."},
        {"cuitAgRet='2012345678X'", "registro 04, campo 3: La CUIT \"2012345678X\" no es válida."},
        {"fechaRet='2001-02-30'", "registro 04, campo 14: La fecha \"2001-02-30\" no es válida."},
        {"sucursal=10000", "registro 04, campo 22: El valor 10000 no cabe en 4 dígitos."},
        {"importe=1000000000", "registro 04, campo 34: El valor 10.000.000,00 no cabe en 9 dígitos."},
    };
    for (const auto& c : cases) {
        // Written straight into the table, since the helpers take a `QDate` and a parsed amount
        // and could not store such values. The raw 1000000000 is 10.000.000,00, ten digits for a
        // field of nine.
        ctx.appDb.Execute(QStringLiteral("UPDATE retenciones SET %1 WHERE nroRet=2").arg(QLatin1String(c.set)));
        EXPECT_EQ(stopped(), QStringLiteral("No se puede generar el archivo: ") + QString::fromUtf8(c.message)) << c.set;
        // Both retentions are stored afresh, so that the next case has just its own bad value.
        ctx.appDb.Execute("DELETE FROM retenciones");
        addRetention(1, QDate(2001, 5, 3), "100.00");
        addRetention(2, QDate(2001, 5, 20), "50.50");
    }
    // Stored blanks travel as zeros, as the fields' rule for no value says.
    ctx.appDb.Execute("UPDATE retenciones SET cuitAgRet=' ', fechaRet=NULL WHERE nroRet=2");
    // Index 4 is the second record 04; the 19 characters after its type are the CUIT and the date.
    EXPECT_EQ(write()[4].mid(2, 19), "00000000000" "00000000");
}

TEST_F(SubmissionWriter, InterestLiquidationRecord12FieldByField)
{
    // Neither a current declaration nor a stored tax liquidation is needed: the regime number and
    // the agent's CUIT find the row. Hence there is no record 03 or 10 either.
    ctx.liqNroReg = kMensual;
    ctx.formNumber = FormNumber::InterestAndSurcharge;
    ctx.conceptCode = "5011";
    storeInterest("12.34", "5.60");
    QStringList r = write();
    // Only two records 98, interest and surcharge: this form has no tax of its own to deposit.
    EXPECT_EQ(types(r), (QStringList{"01", "02", "12", "13", "98", "98"}));
    EXPECT_EQ(r[0].mid(26), "5011" "019" "200104" "000" "00" "0000000" "004512" "000000");
    EXPECT_EQ(r[2], "12" "04" "2001" "0" "03" "20010515" "20010601" "000000000" "0000000000000000" "000000000"
                    "000000000" "00000123" "00000000" "00" "00000056" "00000179" "1" "0" "004512");
    EXPECT_EQ(r[2].size(), 112);
    // The cut amounts in hundredths: 12,34 is filed as 12,30, and 5,60 is unchanged.
    EXPECT_EQ(r.mid(4), (QStringList{"985011019000000000001230", "985012019000000000000560"}));

    // The amounts travel as the window counts them toward the total it shows,
    // prints and puts in the verification number: each cut to one decimal
    // (10,5 + 2,3 = 12,8), not rounded (10,6) nor summed first (12,86).
    storeInterest("10.56", "2.39");
    // `storeInterest` leaves a single row, so no condition is needed. The flag after the total in
    // record 12 goes from 1 to 0.
    ctx.appDb.Execute("UPDATE liqIntereses SET vencimientoManual=0");
    r = write();
    EXPECT_EQ(r[2].mid(70, 42), "00000105" "00000000" "00" "00000023" "00000128" "0" "0" "004512");
    EXPECT_EQ(r.mid(4), (QStringList{"985011019000000000001050", "985012019000000000000230"}));
}

TEST_F(SubmissionWriter, FineRecord11FieldByField)
{
    ctx.liqNroReg = kMensual;
    ctx.formNumber = FormNumber::Fine;
    ctx.conceptCode = "5013";
    storeFine("1234.50");
    // A fine gives a single record 98, for its whole amount.
    QStringList r = write();
    EXPECT_EQ(types(r), (QStringList{"01", "02", "11", "13", "98"}));
    EXPECT_EQ(r[0].mid(26), "5013" "108" "200203" "000" "00" "0000000" "004512" "000000");
    // No file number: its five numeric parts are null and travel as zeros.
    EXPECT_EQ(r[2], "11" "2" "2002" "03" "01" "03" "00000123" "00000" "0" "0000000" "0000" "0000" "  " "20020402"
                    "00012345" "004512");
    EXPECT_EQ(r[2].size(), 66);
    // 1.234,50 in hundredths, where record 11 has the same amount in tenths, 00012345.
    EXPECT_EQ(r[4], "985013108000000000123450");

    // Values that fill their fields to the last digit, to show that nothing is cut or shifted. The
    // amount is 99999999 in tenths, eight digits; ten tenths more would need a ninth.
    storeFine("9999999.90", {{"tipo", 3}, {"caract", 99999}, {"tipoExp", 1}, {"nroExp", 9999999}, {"añoExp", 2900},
                             {"alcance", 9999}, {"doble", "Ab"}, {"nroRes", 99999999}, {"quincena", 2}});
    r = write();
    EXPECT_EQ(r[2], "11" "3" "2002" "03" "02" "03" "99999999" "99999" "1" "9999999" "2900" "9999" "Ab" "20020402"
                    "99999999" "004512");
    EXPECT_EQ(r[4], "985013108000000999999990");
}

} // namespace

// A window waiting for a large file goes on painting: the keep-alive runs
// between the file's writes, and the file is the same as without it.
TEST_F(SubmissionWriter, TheKeepAliveRunsWhileALargeDeclarationIsWritten)
{
    useDeclaration(key(2001, 5, 0, 0, kMensual, true));
    // The key columns take positions 1 to 6, which is why the numbered setters below begin at 7.
    // The order of this list and those numbers must change together.
    BulkInserter ins(ctx.appDb, "retenciones", declarationKeyColumns() + QStringList{"nroRet", "cuitAgRet", "fechaRet",
                                                                                      "sucursal", "emision", "importe"});
    for (int n = 1; n <= 30000; ++n) {
        ins.setKey(decl);
        ins.setInt(7, n);
        ins.setText(8, QStringLiteral("20123456786"));
        // `n % 31` runs from 0 to 30, so the days are 1 to 31, all valid in May.
        ins.setDate(9, QDate(2001, 5, 1 + n % 31));
        ins.setInt(10, 1);
        ins.setInt(11, n);
        ins.setMoney(12, Money::fromRaw(n));
        ins.insert();
    }
    ins.commit();
    storeLiquidation(QDate(2001, 6, 15), QDate(2001, 7, 1), "1.01234567");
    // The reference is written without a callback. The second run uses the same path, so the
    // records have to be read into memory first.
    const QStringList plain = write();
    int calls = 0;
    ASSERT_EQ(escribirRegistros(ctx, path(), [&] { ++calls; }), plain.size());
    // A lower bound only: how often the writer calls back may change, but a single call would not
    // show that it runs between the writes.
    EXPECT_GE(calls, 2);
    EXPECT_EQ(readRecords(path()), plain);
}
