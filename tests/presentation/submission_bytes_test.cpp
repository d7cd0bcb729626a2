// The submission files of a varied set of declarations and liquidations,
// byte for byte against files kept from an earlier, independently written
// version of the writer: accents and characters outside the code page,
// negatives with their indicators, both fortnights, every form.

#include "presentation/submission_fixture.h"
#include "presentation/submission_writer.h"

#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

struct SubmissionBytes : ::testing::Test, SubmissionFixture {
    QTemporaryDir out;

    SubmissionBytes()
    {
        ctx.agentName = QStringLiteral("Peña & Cía. «Ñandú» — Ω");
        ctx.hostDb.Execute("UPDATE domicilio SET barrio='Villa Güemes €', localidad='Ciudad ☃ 1' WHERE domFiscal=1");
    }
    void retention(int n, const QDate& fecha, const char* importe)
    {
        Record r;
        decl.writeTo(r);
        r.setValue("nroRet", n);
        r.setValue("cuitAgRet", n % 2 ? "20-12345678-6" : "27123456780");
        r.setValue("fechaRet", fecha);
        r.setValue("sucursal", n * 7);
        r.setValue("emision", n * 1000 + 3);
        r.setValue("importe", QVariant::fromValue(money(importe)));
        ctx.appDb.Insert("retenciones", r);
    }
    // The records file of the generation request, its version field (which
    // changes with each release) blanked.
    QByteArray written(const char* name)
    {
        const QString path = out.filePath(QString::fromLatin1(name));
        escribirRegistros(ctx, path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        bytes.replace(11, 2, "vv");
        return bytes;
    }
    static QByteArray kept(const char* name)
    {
        QFile f(QStringLiteral(KIVAR_SOURCE_DIR "/tests/presentation/data/%1").arg(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
};

TEST_F(SubmissionBytes, EveryFormAsKept)
{
    // Second fortnight of retentions: both halves, a day outside the month,
    // an overpaid first half, late deposits with surcharges.
    useDeclaration(key(2001, 5, 1, 2, kQuincenal, true));
    retention(1, QDate(2001, 5, 3), "100.05");
    retention(2, QDate(2001, 5, 15), "20.00");
    retention(3, QDate(2001, 5, 16), "300.10");
    retention(4, QDate(2001, 5, 31), "0.01");
    retention(5, QDate(2001, 4, 30), "999.00");
    addPayment(decl, 1, money("12.50"));
    setPagoQ1("150.00");
    Record q1;
    q1.setValue("fchVencQ1", QDate(2001, 5, 20));
    q1.setValue("fchDepQ1", QDate(2001, 8, 1));
    q1.setValue("coefInteresQ1", coef("1.03456789"));
    q1.setValue("coefManualQ1", true);
    q1.setValue("vencManualQ1", true);
    storeLiquidation(QDate(2001, 6, 5), QDate(2001, 7, 20), "1.0234", q1);
    ctx.formNumber = FormNumber::PresentationAndDeposit;
    ctx.verificationNumber = 987654;
    EXPECT_EQ(written("ret_q2_5011.txt"), kept("ret_q2_5011.txt"));
    ctx.formNumber = FormNumber::DepositOnly;
    EXPECT_EQ(written("ret_q2_5013.txt"), kept("ret_q2_5013.txt"));

    // A monthly perception declaration with negative bases and amounts, a
    // null base, a compensation and a negative balance.
    useDeclaration(key(2001, 6, 0, 0, kMensual, false));
    addPerception(1, QDate(2001, 6, 1), QVariant::fromValue(money("-500.00")), QVariant::fromValue(money("-12.34")));
    addPerception(2, QDate(2001, 6, 15), QVariant(), QVariant::fromValue(money("40.00")));
    addPerception(3, QDate(2001, 6, 30), QVariant::fromValue(money("99999999.99")), QVariant::fromValue(money("0.05")));
    addRow("totalesPer", decl, {{"compensacion", QVariant::fromValue(money("3.00"))}});
    addPayment(decl, 1, money("100.00"));
    storeLiquidation(QDate(2001, 7, 15), QDate(2001, 7, 1), "1");
    ctx.formNumber = FormNumber::PresentationWithoutDeposit;
    ctx.verificationNumber = 1;
    EXPECT_EQ(written("per_month_5012.txt"), kept("per_month_5012.txt"));

    // The liquidations kept per regime.
    ctx.liqNroReg = kMensual;
    storeInterest("10.56", "2.30");
    ctx.formNumber = FormNumber::InterestAndSurcharge;
    ctx.conceptCode = "5011";
    EXPECT_EQ(written("interest_5014.txt"), kept("interest_5014.txt"));
    storeFine("1234.50", {{"caract", 12}, {"nroExp", 345}, {"añoExp", 2001}, {"doble", "Ab"}});
    ctx.formNumber = FormNumber::Fine;
    ctx.conceptCode = "5013";
    EXPECT_EQ(written("fine_5015.txt"), kept("fine_5015.txt"));
}

} // namespace
