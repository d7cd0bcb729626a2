// The detail verbs of kivar-batch, run as a script runs them.

#include "detail/detail_fixture.h"
#include "detail/detail_texts.h"
#include "store/cursor.h"
#include "support/run_program.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// Runs the verbs against the fixture's installation and reads the outcome back from the program's
// output or from a new database session. Two failure statuses matter in the tests: 1 is a refusal
// by a rule of the data, 2 is a call that was written wrongly. out and err hold the result of the
// latest run only, so what a test needs from one run must be read before the next.
struct BatchDetail : ::testing::Test, DetailFixture {
    BatchRunner batch;
    QString out, err;

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        // Only the monthly regime is listed in perComp; the compensation test counts on the
        // fortnight regime being absent.
        ctx.systemDb.Insert("perComp", {{"nroReg", kMensual}});
        // Four registrations: both regimes, each as retention and as perception.
        for (int reg : {kMensual, kQuincenal})
            for (bool ret : {true, false})
                ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", reg}, {"retencion", ret}});
        // The fixture's own sessions are closed so that the program opens the databases by itself.
        // From here on ctx cannot be used to store rows; tests that need that open a DataSession
        // of their own.
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }
    int run(const QString& verb, const DeclarationKey& k, const QStringList& more)
    {
        QStringList args{verb, kCuit, "--reg", QString::number(k.nroReg), "--year", QString::number(k.año),
                         "--month", QString::number(k.periodo), "--seq", QString::number(k.secuencia),
                         "--quincena", QString::number(k.quincena)};
        // These verbs serve both kinds and must be told which one. For ret-*, per-* and
        // compensacion the name already settles it, and they are called without the option.
        if (verb.startsWith("pcuenta") || verb == "pago-q1" || verb == "liq-show") args << "--kind" << (k.retencion ? "ret" : "per");
        const int rc = batch.run(inst.dir(), args + more);
        out = batch.out;
        // Only err is trimmed. The listings need out untouched, because a row may begin with an
        // empty cell and its tab.
        err = batch.err.trimmed();
        return rc;
    }
    int rows(const QString& table, const DeclarationKey& k)
    {
        DataSession db;
        // A new session for each count sees what the program really left stored. The check is not
        // a fatal one because gtest allows those only in functions that return void.
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        return FormKit::Count(db, table, condicionDDJJ(k));
    }
    QStringList ret(const char* fecha, const char* suc, const char* em, const char* importe)
    {
        // Dates are dd/MM/yyyy, and amounts use the point for thousands and the comma for
        // decimals.
        return {"--cuitAgRet", kOtroCuit, "--fechaRet", fecha, "--sucursal", suc, "--emision", em, "--importe", importe};
    }
    QStringList per(const char* fecha, const char* tipo, const char* em, const char* importe)
    {
        // The base is fixed at 0; a test that needs one writes out the whole argument list.
        return {"--cuitAgPer", kOtroCuit, "--fechaPer", fecha, "--tipoComprobante", tipo, "--letraComprobante", "A",
                "--sucursal", "1", "--emision", em, "--baseImp", "0", "--importe", importe};
    }
    // The number of the row the last add reported.
    QString added() const { return out.trimmed().section(' ', -1).chopped(1); }
    // One figure of liq-show ("total", "q1.saldo", ...).
    QString shown(const DeclarationKey& k, const QString& name)
    {
        // This is a run of its own and replaces out and err, so added() has to be read before it.
        EXPECT_EQ(run("liq-show", k, {}), 0) << err.toStdString();
        for (const auto& line : out.split('\n', Qt::SkipEmptyParts))
            if (line.section('\t', 0, 0) == name) return line.section('\t', 1);
        // A figure that is not printed comes back as a text naming it, which makes the failed
        // comparison readable.
        return "(no " + name + ")";
    }
    // The stored value of a totals column; "vacío" without a row.
    QString stored(const char* table, const char* column, const DeclarationKey& k)
    {
        DataSession db;
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        const QVariant v = FormKit::Lookup(db, table, column, condicionDDJJ(k), QStringLiteral("vacío"));
        // Money is written as the program prints it, so 80 compares as "80,00"; other types are
        // compared as their plain text.
        return v.userType() == qMetaTypeId<Money>() ? formatMask(v.value<Money>(), "#,###,##0.00") : v.toString();
    }
};

} // namespace

TEST_F(BatchDetail, RetentionsAreCheckedStoredListedAndTotalledByFortnight)
{
    // Leaves room for exactly 1,99 more: the total may reach 9.999.999,99 and no further.
    ASSERT_EQ(run("ret-add", retQ2, ret("15/05/2001", "1", "5", "9.999.998,00")), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), "Retención agregada: número 1.");
    // Same agent, branch and voucher number as row 1. The different date and amount do not make it
    // another voucher.
    EXPECT_EQ(run("ret-add", retQ2, ret("16/05/2001", "1", "5", "1,00")), 1);
    EXPECT_EQ(err, "WARNING " + DetailText::retRepetida.trimmed());
    // 9.999.998,00 + 2,00 = 10.000.000,00, one cent above the limit.
    EXPECT_EQ(run("ret-add", retQ2, ret("16/05/2001", "1", "6", "2,00")), 1);
    EXPECT_EQ(err, "MESSAGE " + DetailText::retTotalMaximo);
    // The last day of April lies outside the May period.
    EXPECT_EQ(run("ret-add", retQ2, ret("30/04/2001", "1", "6", "1,00")), 1);
    EXPECT_EQ(err, "MESSAGE " + DetailText::retFueraDePeriodo);
    EXPECT_EQ(run("ret-add", retQ2, ret("16/05/2001", "1", "6", "1.99")), 1);  // not the program's number form
    EXPECT_TRUE(err.contains("--importe")) << err.toStdString();
    // The four refused calls stored nothing.
    EXPECT_EQ(rows("retenciones", retQ2), 1);

    // Reaches the limit exactly, 9.999.999,99, and is accepted.
    ASSERT_EQ(run("ret-add", retQ2, ret("16/05/2001", "1", "6", "1,99")), 0) << err.toStdString();
    // A change is measured with the new amount in place of the old one: row 2 going from 1,99 to
    // 2,00 would pass the limit by one cent.
    EXPECT_EQ(run("ret-change", retQ2, {"--nroRet", "2", "--importe", "2,00"}), 1);
    EXPECT_EQ(err, "MESSAGE " + DetailText::retTotalMaximo);
    ASSERT_EQ(run("ret-change", retQ2, {"--nroRet", "1", "--importe", "9.999.997,99"}), 0) << err.toStdString();

    ASSERT_EQ(run("ret-list", retQ2, {}), 0) << err.toStdString();
    // Day 15 still counts for the first fortnight and day 16 starts the second, although both rows
    // belong to one second-fortnight declaration. The payment line ends empty because no payment
    // is stored yet.
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
              QStringList({"nroRet\tCUIT\tFecha\tSucursal\tEmisión\tImporte",
                           "1\t20123456786\t15/05/2001\t0001\t00000005\t9.999.997,99",
                           "2\t20123456786\t16/05/2001\t0001\t00000006\t1,99", "Total ret. de quincena 1: 9.999.997,99",
                           "Total ret. de quincena 2: 1,99", "Pago quincena 1: "}));

    // The first-fortnight payment, checked as the form checks it on leaving.
    EXPECT_EQ(run("pago-q1", retQ2, {"--pagoQ1", "9.999.998,00"}), 1);
    EXPECT_EQ(err, "MESSAGE " + DetailText::retPagoQ1Mayor);
    EXPECT_EQ(run("pago-q1", retQ2, {"--pagoQ1", "100,00"}), 0) << err.toStdString();
    // The payment creates the totals row, and emptying it removes the row again instead of leaving
    // a blank one.
    EXPECT_EQ(rows("totalesRet", retQ2), 1);
    EXPECT_EQ(run("pago-q1", retQ2, {"--vacio"}), 0) << err.toStdString();
    EXPECT_EQ(rows("totalesRet", retQ2), 0);
    // A monthly declaration has no first fortnight to pay for.
    EXPECT_EQ(run("pago-q1", retMensual, {"--pagoQ1", "1,00"}), 1);

    EXPECT_EQ(run("ret-delete", retQ2, {"--nroRet", "1"}), 0) << err.toStdString();
    // The row is already gone, which is a refusal with status 1. Giving --kind to a verb that does
    // not take it is a wrong call, hence the 2 after it.
    EXPECT_EQ(run("ret-delete", retQ2, {"--nroRet", "1"}), 1);
    EXPECT_EQ(run("ret-list", retQ2, {"--kind", "per"}), 2);
    EXPECT_EQ(rows("retenciones", retQ2), 1);
}

TEST_F(BatchDetail, PerceptionsAndTheirCompensation)
{
    // Written out in full because the base matters here. The amount is kept as the last argument
    // so that the copy below can replace it with last().
    const QStringList factura{"--cuitAgPer", kOtroCuit, "--fechaPer", "10/05/2001", "--tipoComprobante", "F",
                              "--letraComprobante", "A", "--sucursal", "1", "--emision", "1", "--baseImp", "30.000,00",
                              "--importe", "1.000,00"};
    ASSERT_EQ(run("per-add", perMensual, factura), 0) << err.toStdString();
    QStringList zero = factura;
    zero.last() = "0";
    // A new voucher number leaves the zero amount as the one reason for refusal; otherwise the
    // repeated voucher could be reported instead.
    zero[zero.indexOf("--emision") + 1] = "2";
    EXPECT_EQ(run("per-add", perMensual, zero), 1);
    EXPECT_EQ(err, "WARNING " + DetailText::perImporteCero);

    // The compensation may equal the total but not exceed it: 1.000,01 is refused, and 1.000,00
    // leaves 0,00 to deposit.
    EXPECT_EQ(run("compensacion", perMensual, {"--compensacion", "1.000,01"}), 1);
    EXPECT_EQ(err, "WARNING " + DetailText::compensacionFuera);
    ASSERT_EQ(run("compensacion", perMensual, {"--compensacion", "1.000,00"}), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), "Total percepciones a depositar: 0,00");
    ASSERT_EQ(run("per-list", perMensual, {}), 0);
    EXPECT_TRUE(out.contains("Total compensación: 1.000,00\n")) << out.toStdString();

    // A regime outside perComp never shows the compensation.
    const DeclarationKey otro = key(2001, 5, 0, 0, kQuincenal, false);
    {
        // The test adds this declaration itself. The braces end the session before the program
        // opens the same file.
        DataSession db;
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        Record r;
        otro.writeTo(r);
        db.Insert("ddjj", r);
    }
    EXPECT_EQ(run("compensacion", otro, {"--compensacion", "1,00"}), 1);
    EXPECT_EQ(rows("totalesPer", otro), 0);
}

TEST_F(BatchDetail, PaymentsOnAccount)
{
    // Computed from today, so the date stays in the future whenever the test runs.
    const QString mañana = QDate::currentDate().addDays(1).toString("dd/MM/yyyy");
    EXPECT_EQ(run("pcuenta-add", perQ2, {"--fecha", mañana, "--importe", "1,00"}), 1);
    EXPECT_EQ(err, "MESSAGE " + DetailText::pagoFechaFutura);
    // June is accepted for a May declaration: a payment on account is not tied to the month it
    // pays for.
    ASSERT_EQ(run("pcuenta-add", perQ2, {"--fecha", "01/06/2001", "--importe", "1,00"}), 0) << err.toStdString();
    ASSERT_EQ(run("pcuenta-add", retMensual, {"--fecha", "01/06/2001", "--importe", "2,00"}), 0);
    // Numbers run across declarations. This payment is 1 and the one of retMensual is 2, and a
    // change gives the row the next free number, so it becomes 3.
    ASSERT_EQ(run("pcuenta-change", perQ2, {"--nroPCuenta", "1", "--importe", "3,00"}), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), "Pago a cuenta modificado: ahora es el número 3.");
    ASSERT_EQ(run("pcuenta-list", perQ2, {}), 0);
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
              QStringList({"nroPCuenta\tFecha pago\tImporte", "3\t01/06/2001\t3,00", "Total de pagos a cuenta: 3,00"}));
    // Number 2 exists but belongs to the other declaration. The key is part of the search, so the
    // call is refused and that payment stays.
    EXPECT_EQ(run("pcuenta-delete", perQ2, {"--nroPCuenta", "2"}), 1);
    EXPECT_EQ(rows("pagCuentas", retMensual), 1);
}

TEST_F(BatchDetail, DetailVerbsApplyWhatLeavingTheFormChecksAndStores)
{
    // The list emptied: the compensation goes with it, as the form empties it.
    ASSERT_EQ(run("per-add", perMensual, per("10/05/2001", "F", "1", "1.000,00")), 0) << err.toStdString();
    ASSERT_EQ(run("compensacion", perMensual, {"--compensacion", "500,00"}), 0) << err.toStdString();
    ASSERT_EQ(run("per-delete", perMensual, {"--nroPer", "1"}), 0) << err.toStdString();
    // The row of totals is gone altogether, not kept with a zero.
    EXPECT_EQ(stored("totalesPer", "compensacion", perMensual), "vacío");
    EXPECT_EQ(shown(perMensual, "total"), "0,00");

    // A credit note that turns the total negative empties the compensation.
    ASSERT_EQ(run("per-add", perMensual, per("10/05/2001", "F", "2", "1.000,00")), 0) << err.toStdString();
    // Kept now because later runs replace the output, and the change further down needs this row's
    // number.
    const QString factura = added();
    ASSERT_EQ(run("compensacion", perMensual, {"--compensacion", "500,00"}), 0) << err.toStdString();
    // 1.000,00 - 1.500,00 = -500,00. A negative total leaves nothing to compensate, so the note is
    // accepted and the 500,00 is dropped.
    ASSERT_EQ(run("per-add", perMensual, per("11/05/2001", "C", "3", "-1.500,00")), 0) << err.toStdString();
    const QString credito = added();
    EXPECT_EQ(stored("totalesPer", "compensacion", perMensual), "vacío");
    EXPECT_EQ(shown(perMensual, "total"), "-500,00");

    // A total still positive but below the compensation: the form would not
    // let the user leave, so the change is refused whole.
    ASSERT_EQ(run("per-delete", perMensual, {"--nroPer", credito}), 0) << err.toStdString();
    // With the credit note deleted the total is 1.000,00 again, which allows 800,00.
    ASSERT_EQ(run("compensacion", perMensual, {"--compensacion", "800,00"}), 0) << err.toStdString();
    // Would leave 700,00 against a compensation of 800,00. Unlike the negative case this one is
    // refused, and the user has to lower the compensation first.
    EXPECT_EQ(run("per-add", perMensual, per("11/05/2001", "C", "4", "-300,00")), 1);
    EXPECT_EQ(err, "WARNING " + DetailText::compensacionFuera);
    // One cent under the compensation is already too low.
    EXPECT_EQ(run("per-change", perMensual, {"--nroPer", factura, "--importe", "799,99"}), 1);
    EXPECT_EQ(rows("percepciones", perMensual), 1);
    EXPECT_EQ(stored("totalesPer", "compensacion", perMensual), "800,00");
    // 1.000,00 - 800,00: both refused calls left the figures as they were.
    EXPECT_EQ(shown(perMensual, "total"), "200,00");

    // Retentions of a second fortnight: the first fortnight's payment may not
    // stay above what is left of days 1 to 15.
    ASSERT_EQ(run("ret-add", retQ2, ret("10/05/2001", "1", "1", "100,00")), 0) << err.toStdString();
    ASSERT_EQ(added(), "1");
    ASSERT_EQ(run("ret-add", retQ2, ret("20/05/2001", "1", "2", "50,00")), 0) << err.toStdString();
    ASSERT_EQ(added(), "2");
    // 80,00 of the 100,00 retained up to day 15; the 50,00 of day 20 does not count for this
    // payment.
    ASSERT_EQ(run("pago-q1", retQ2, {"--pagoQ1", "80,00"}), 0) << err.toStdString();
    // Three ways to bring days 1 to 15 below the 80,00 paid: removing the row leaves 0,00, moving
    // it to day 16 also leaves 0,00, and lowering it leaves 79,99.
    const struct {
        const char* verb;
        QStringList args;
    } refused[] = {
        {"ret-delete", {"--nroRet", "1"}},
        {"ret-change", {"--nroRet", "1", "--fechaRet", "16/05/2001"}},
        {"ret-change", {"--nroRet", "1", "--importe", "79,99"}},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(run(c.verb, retQ2, c.args), 1) << c.verb;
        EXPECT_EQ(err, "MESSAGE " + DetailText::retPagoQ1Mayor);
    }
    EXPECT_EQ(rows("retenciones", retQ2), 2);
    EXPECT_EQ(shown(retQ2, "q1.saldo"), "20,00");
    // Row 2 belongs to the second fortnight, so its deletion does not touch the payment.
    ASSERT_EQ(run("ret-delete", retQ2, {"--nroRet", "2"}), 0) << err.toStdString();
    EXPECT_EQ(stored("totalesRet", "pagoQ1", retQ2), "80,00");
    // The last row gone: the payment is emptied and deleted with it.
    ASSERT_EQ(run("ret-delete", retQ2, {"--nroRet", "1"}), 0) << err.toStdString();
    // The same deletion was refused while row 2 existed. With the list empty there is nothing left
    // to weigh the payment against, and it is emptied.
    EXPECT_EQ(stored("totalesRet", "pagoQ1", retQ2), "vacío");
    EXPECT_EQ(shown(retQ2, "q1.saldo"), "0,00");

    // Perceptions of a second fortnight: a first fortnight turned negative
    // takes no payment but 0.
    ASSERT_EQ(run("per-add", perQ2, per("10/05/2001", "F", "1", "100,00")), 0) << err.toStdString();
    // Paying the whole first fortnight is allowed.
    ASSERT_EQ(run("pago-q1", perQ2, {"--pagoQ1", "100,00"}), 0) << err.toStdString();
    // 100,00 - 200,00 leaves the fortnight at -100,00. The stored payment is not 0, so the credit
    // note is refused and the payment stays.
    EXPECT_EQ(run("per-add", perQ2, per("05/05/2001", "C", "2", "-200,00")), 1);
    EXPECT_EQ(err, "MESSAGE " + DetailText::perPagoQ1NoCero);
    EXPECT_EQ(rows("percepciones", perQ2), 1);
    EXPECT_EQ(stored("totalesPer", "pagoQ1", perQ2), "100,00");
}

TEST_F(BatchDetail, ListingsWriteEveryStoredValueAsTheFormatsOfTheFormsDo)
{
    // Stored values at the ends of their ranges, and values no entry would
    // store (no date, no number, a date that is none), as a file may hold them.
    struct Fila {
        // Number and date are variants so that a row can hold a null or a text that is no real
        // date. The amounts are raw hundredths: 1000 is 10,00.
        QVariant nro, fecha;
        qint64 sucursal, emision, base, importe;
    };
    const QList<Fila> filas{
        {1, "2001-05-01", 0, 1, 0, 0},
        {2, "2001-05-31", 9999, 99999999, -1, -1},
        {3, "2001-05-16", 1, 10, 100000000000000, -999999999999},
        {4, QVariant(), 12, 123456, 99, 100},
        {5, "2001-02-30", 5, 5, 123456, -123456},
        {QVariant(), "2001-05-15", 7, 7, 1000, 99999},
        {7, "2001-05-02", -3, -40, 5, 5},
    };
    {
        // Stored directly, because per-add would refuse several of these rows.
        DataSession db;
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
        for (const auto& f : filas) {
            Record r;
            perMensual.writeTo(r);
            for (const auto& [campo, valor] : {std::pair<QString, QVariant>{"nroPer", f.nro}, {"cuitAgPer", kOtroCuit},
                                               {"fechaPer", f.fecha}, {"tipoComprobante", "F"}, {"letraComprobante", " "},
                                               {"sucursal", f.sucursal}, {"emision", f.emision}, {"baseImp", f.base},
                                               {"importe", f.importe}})
                r.setValue(campo, valor);
            db.Insert("percepciones", r);
        }
    }
    ASSERT_EQ(run("per-list", perMensual, {}), 0) << err.toStdString();
    const QString amount = "#,###,###,###,##0.00";
    QStringList expected{"nroPer\tCUIT\tFecha\tTipo\tLetra\tSucursal\tEmisión\tBase imponible\tImporte"};
    // In number order; the row without a number first.
    QList<Fila> ordered = filas;
    // Brings the sixth element, the one with a null number, to the front. The first five move one
    // place back and the seventh stays, which is the order of a sort by number with null first.
    std::rotate(ordered.begin(), ordered.begin() + 5, ordered.begin() + 6);
    for (const auto& f : ordered) {
        // A null date or 30 February gives an invalid QDate, whose text is empty, so the listing
        // must show a blank cell there.
        const QDate d = QDate::fromString(f.fecha.toString(), Qt::ISODate);
        // The sign comes on top of the padding: -3 is written "-0003", not "-003".
        expected << QStringList{f.nro.toString(), kOtroCuit, d.toString("dd/MM/yyyy"), "F", " ",
                                formatMask(f.sucursal, "0000"), formatMask(f.emision, "00000000"),
                                formatMask(Money::fromRaw(f.base), amount), formatMask(Money::fromRaw(f.importe), amount)}
                        .join('\t');
    }
    const QStringList lines = out.split('\n');
    // Fatal, as the fixed indexes below would otherwise read past the end of the list.
    ASSERT_GE(lines.size(), expected.size());
    // Compares only the header and the rows; the totals that follow are left out.
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // The expected rows above are built with formatMask itself, so an error in it would go
    // unnoticed there. These three lines are spelled out by hand to catch it.
    EXPECT_EQ(lines[1], "\t" + kOtroCuit + "\t15/05/2001\tF\t \t0007\t00000007\t10,00\t999,99");
    EXPECT_EQ(lines[4], "3\t" + kOtroCuit + "\t16/05/2001\tF\t \t0001\t00000010\t1.000.000.000.000,00\t-9.999.999.999,99");
    EXPECT_EQ(lines[7], "7\t" + kOtroCuit + "\t02/05/2001\tF\t \t-0003\t-00000040\t0,05\t0,05");
}

// A row number beyond what a row can have (2^32 + 1 wraps to 1 in 32 bits)
// is refused by every verb that takes one, and row 1 stays as it was; a row
// number that fits and names no row is a refusal.
TEST_F(BatchDetail, ARowNumberBeyondTheRangeOfNumbersReachesNoRow)
{
    // Each table gets a row 1, the row a wrapped number would reach.
    ASSERT_EQ(run("ret-add", retQ2, ret("15/05/2001", "1", "5", "1,00")), 0) << err.toStdString();
    ASSERT_EQ(run("per-add", perQ2, per("15/05/2001", "F", "5", "1,00")), 0) << err.toStdString();
    ASSERT_EQ(run("pcuenta-add", perQ2, {"--fecha", "01/06/2001", "--importe", "1,00"}), 0) << err.toStdString();
    const QString beyond = "4294967297";
    const struct {
        const char* verb;
        DeclarationKey key;
        QStringList more;
    } cases[] = {
        {"ret-change", retQ2, {"--nroRet", beyond, "--importe", "2,00"}},
        {"ret-delete", retQ2, {"--nroRet", beyond}},
        {"per-change", perQ2, {"--nroPer", beyond, "--importe", "2,00"}},
        {"per-delete", perQ2, {"--nroPer", beyond}},
        {"pcuenta-change", perQ2, {"--nroPCuenta", beyond, "--importe", "2,00"}},
        {"pcuenta-delete", perQ2, {"--nroPCuenta", beyond}},
    };
    // A number that does not fit its option's type is a wrong call, as for
    // --year or --month: the same exit status everywhere.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.verb, c.key, c.more), 2) << c.verb;
        // The message has to repeat the number as typed, not a wrapped one.
        EXPECT_TRUE(err.contains(beyond)) << c.verb << ": " << err.toStdString();
    }
    // The changes would have made these 2,00 and the deletions would have left no row, so 1,00
    // shows that neither got through.
    EXPECT_EQ(stored("retenciones", "importe", retQ2), "1,00");
    EXPECT_EQ(stored("percepciones", "importe", perQ2), "1,00");
    EXPECT_EQ(stored("pagCuentas", "importe", perQ2), "1,00");
    // The largest number a row can have is looked for, and not found.
    EXPECT_EQ(run("ret-delete", retQ2, {"--nroRet", "2147483647"}), 1);
    EXPECT_EQ(rows("retenciones", retQ2), 1);
}

// An amount with one decimal more than its field holds is refused by every
// verb with the window's own words, never rounded, and nothing is stored.
TEST_F(BatchDetail, AnAmountWithAThirdDecimalIsRefusedByEveryVerbAsTheWindowRefusesIt)
{
    const QString windowText = QStringLiteral("El valor admite como máximo 2 decimales.");
    // The table is the one the verb would write to, used to count rows before and after.
    struct Case {
        const char* verb;
        DeclarationKey key;
        QStringList args;
        const char* table;
    };
    // For the last two there are no retentions or perceptions stored, so the amounts would also be
    // above what they may cover. The expected text shows that the decimals are checked first.
    const Case cases[] = {
        {"ret-add", retMensual, ret("15/05/2001", "1", "5", "1,005"), "retenciones"},
        {"per-add", perMensual, per("15/05/2001", "F", "5", "-1,005"), "percepciones"},
        {"pcuenta-add", retMensual, {"--fecha", "10/05/2001", "--importe", "1,005"}, "pagCuentas"},
        {"pago-q1", retQ2, {"--pagoQ1", "100,001"}, "totalesRet"},
        {"compensacion", perMensual, {"--compensacion", "0,999"}, "totalesPer"},
    };
    for (const Case& c : cases) {
        // Counted anew for each case, so the check does not depend on the cases before it.
        const int before = rows(c.table, c.key);
        EXPECT_EQ(run(c.verb, c.key, c.args), 1) << c.verb;
        // Only the end is compared, as the message may begin with other words.
        EXPECT_TRUE(err.endsWith(windowText)) << c.verb << ": " << err.toStdString();
        EXPECT_EQ(rows(c.table, c.key), before) << c.verb;
    }
    // Two decimals are taken exactly.
    ASSERT_EQ(run("ret-add", retMensual, ret("15/05/2001", "1", "5", "1,01")), 0) << err.toStdString();
    EXPECT_EQ(shown(retMensual, "total"), "1,01");
}

// Rows numbered past the 16-bit range and at the top of the 32-bit one
// (stored by SQL: nobody adds two billion rows) are changed and deleted by
// their number, and the next number is refused as a wrong call.
TEST_F(BatchDetail, ChangeAndDeleteReachRowsNumberedAtTheTopOfTheirRange)
{
    ASSERT_EQ(run("ret-add", retQ2, ret("15/05/2001", "1", "5", "1,00")), 0) << err.toStdString();
    ASSERT_EQ(run("per-add", perQ2, per("15/05/2001", "F", "5", "1,00")), 0) << err.toStdString();
    {
        DataSession db;
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        // Adds three rows to each table: the last 16-bit number, the one after it, and the last
        // 32-bit number.
        for (const auto& [tabla, nro] : {std::pair{"retenciones", "nroRet"}, std::pair{"percepciones", "nroPer"}})
            for (const qint64 n : {32767LL, 32768LL, 2147483647LL}) {
                // A copy of row 1 with the number and a voucher of its own.
                db.Execute(QStringLiteral("CREATE TEMP TABLE copia AS SELECT * FROM %1 WHERE %2=1").arg(tabla, nro));
                // The voucher number is cut to five digits: 2147483647 gives 83647. The results
                // differ from each other and from the 5 of row 1, so no voucher is repeated.
                db.Execute(QStringLiteral("UPDATE copia SET %1=?, emision=?").arg(nro), {n, n % 100000});
                db.Execute(QStringLiteral("INSERT INTO %1 SELECT * FROM copia").arg(tabla));
                // The next pass creates a table of the same name.
                db.Execute("DROP TABLE copia");
            }
    }
    // Gives each row as its number and raw amount, in number order: "1 100" is row 1 with 1,00.
    // The number is read as 64 bits, so a wrong one stored by the program would not be hidden by
    // the reading.
    const auto numeros = [&](const char* tabla, const char* nro, const DeclarationKey& k) {
        DataSession db;
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        Cursor c(db, QStringLiteral("SELECT %1, importe FROM %2 WHERE %3 ORDER BY %1").arg(nro, tabla, condicionDDJJ(k).sql),
                 condicionDDJJ(k).params);
        QStringList out;
        while (c.next()) out << QStringLiteral("%1 %2").arg(c.int64(0)).arg(c.money(1).raw());
        return out;
    };
    for (const auto& [tipo, nro, tabla, k] : {std::tuple{"ret", "--nroRet", "retenciones", retQ2},
                                              std::tuple{"per", "--nroPer", "percepciones", perQ2}}) {
        SCOPED_TRACE(tipo);
        const QString t = QString::fromUtf8(tipo);
        // Skips the two dashes: the option "--nroRet" gives the column nroRet.
        const char* columna = nro + 2;
        ASSERT_EQ(numeros(tabla, columna, k), (QStringList{"1 100", "32767 100", "32768 100", "2147483647 100"}));
        // 32768 no longer fits in 16 signed bits; wrapped, it would be negative and name no row.
        EXPECT_EQ(run(t + "-change", k, {nro, "32768", "--importe", "3,00"}), 0) << err.toStdString();
        EXPECT_EQ(run(t + "-change", k, {nro, "2147483647", "--importe", "4,00"}), 0) << err.toStdString();
        EXPECT_EQ(numeros(tabla, columna, k), (QStringList{"1 100", "32767 100", "32768 300", "2147483647 400"}));
        // 1,00 + 1,00 + 3,00 + 4,00: the stored sum also covers the rows that were added by SQL.
        // Turning one side into std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(stored(tipo == std::string("ret") ? "sumasRet" : "sumasPer", "total", k), "9,00");

        // One above the largest row number: a wrong call with status 2, while the changes just
        // before it were accepted.
        EXPECT_EQ(run(t + "-change", k, {nro, "2147483648", "--importe", "5,00"}), 2);
        EXPECT_TRUE(err.contains("2147483648")) << err.toStdString();
        EXPECT_EQ(run(t + "-delete", k, {nro, "2147483648"}), 2);
        EXPECT_TRUE(err.contains("2147483648")) << err.toStdString();

        EXPECT_EQ(run(t + "-delete", k, {nro, "2147483647"}), 0) << err.toStdString();
        EXPECT_EQ(out.trimmed(), QStringLiteral("%1 número 2147483647 eliminada.").arg(t == "ret" ? "Retención" : "Percepción"));
        EXPECT_EQ(run(t + "-delete", k, {nro, "32768"}), 0) << err.toStdString();
        EXPECT_EQ(numeros(tabla, columna, k), (QStringList{"1 100", "32767 100"}));
        // The two rows left hold 1,00 each, so the sum has followed both deletions.
        EXPECT_EQ(stored(tipo == std::string("ret") ? "sumasRet" : "sumasPer", "total", k), "2,00");
    }
}
