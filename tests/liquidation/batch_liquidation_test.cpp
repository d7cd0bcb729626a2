// kivar-batch liquidation verbs, run as a script runs them: their output
// lines, their refusals on standard error and their exit statuses.

#include "liquidation_fixture.h"
#include "support/run_program.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// Checks the liquidation verbs from the outside, by exit status, standard output and standard
// error. Each test first writes its declarations, details, payments and reference rows through
// ctx, then calls closeDatabases(), and from there on works through run(), which starts the batch
// on the same inst.dir(). Rows must therefore be in place before the close, since the handles are
// gone afterwards. What liq-store saved, or left unsaved after a refusal, is read back with
// liq-show rather than from the tables. The expected figures follow from the rates of the fixture:
// 2,5 % for June 2000, 2 % for July and August, 3 % for September.
struct BatchLiquidation : ::testing::Test, LiquidationFixture {
    BatchRunner batch;
    int rc = -1;

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        // Four rows, two regimes by two kinds, so a test can build a key on either regime as
        // retention or perception without registering it itself.
        for (int reg : {kMensual, kQuincenal})
            for (bool ret : {true, false})
                ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", reg}, {"retencion", ret}});
    }
    void closeDatabases()
    {
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }
    // Keeps the status in rc as well as returning it, so the call can stand directly inside
    // EXPECT_EQ or ASSERT_EQ; batch.out and batch.err are then read for that latest run.
    int run(const QStringList& args) { return rc = batch.run(inst.dir(), args); }
    // The CUIT comes first and without an option name, so this list has to follow the verb
    // directly; further options are appended after it.
    static QStringList keyArgs(const DeclarationKey& k)
    {
        return {k.cuit, "--reg", QString::number(k.nroReg), "--kind", k.retencion ? "ret" : "per", "--year",
                QString::number(k.año), "--month", QString::number(k.periodo), "--seq", QString::number(k.secuencia),
                "--quincena", QString::number(k.quincena)};
    }
    // Dropping empty parts removes the piece after the final newline, but a field without a value
    // stays, because its name and tab still make a line.
    QStringList lines() const { return batch.out.split('\n', Qt::SkipEmptyParts); }
};

// The same day/month/year form serves for option values and for comparing printed dates.
QString dmy(const QDate& d) { return d.toString("dd/MM/yyyy"); }

TEST_F(BatchLiquidation, CoefficientAndDueDate)
{
    dueDate(kMensual, true, 2001, 5, 2, QDate(2001, 6, 11));
    closeDatabases();
    // June gives 1 + 0,025 × 15/30 = 1,0125, September 1 + 0,03 × 20/30 = 1,02, and July and
    // August between them 1,02 × 1,02 = 1,0404; the product is 1,0744731.
    EXPECT_EQ(run({"coef", "15/06/2000", "20/09/2000"}), 0);
    EXPECT_EQ(batch.out, "1,07447310\n");
    EXPECT_EQ(run({"coef", "10/07/2000", "25/07/2000"}), 0);
    EXPECT_EQ(batch.out, "1,00967742\n");  // shown to 8 decimals, computed whole
    // One day before 02/05/1977 the coefficient has to be typed. The verb reports this with the
    // marker -1 and still ends in 0, so a script must look at the value and not just at the
    // status.
    EXPECT_EQ(run({"coef", "01/05/1977", "25/07/2000"}), 0);
    EXPECT_EQ(batch.out, "-1,00000000\n");
    // 30/04/1997 is the last due date that needs a consolidated index, and this test adds none.
    // The refusal leaves standard output empty, so no figure can be mistaken for a result.
    EXPECT_EQ(run({"coef", "30/04/1997", "25/07/2000"}), 1);
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err.trimmed(), "WARNING Fecha de vencimiento no válida. Ingrese una fecha válida.");
    EXPECT_EQ(run({"coef", "31/02/2000", "25/07/2000"}), 1);
    EXPECT_TRUE(batch.err.contains("31/02/2000")) << batch.err.toStdString();

    EXPECT_EQ(run({"due-date", "--reg", "3", "--year", "2001", "--month", "5", "--quincena", "2", "--percibido"}), 0);
    EXPECT_EQ(batch.out, "11/06/2001\n");
    // Without --percibido the other kind is looked up, and the only row added above, whose kind
    // flag is true, does not match.
    EXPECT_EQ(run({"due-date", "--reg", "3", "--year", "2001", "--month", "5", "--quincena", "2"}), 1);
    EXPECT_EQ(batch.out, "");
    // A year that is not a number ends in 2, apart from the 1 of a lookup that finds nothing.
    EXPECT_EQ(run({"due-date", "--reg", "3", "--year", "dos mil"}), 2);
}

TEST_F(BatchLiquidation, ShowPrintsBothFortnightsThenTheTotal)
{
    const auto k = key(2000, 6, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    // Day 10 falls in the first fortnight and day 20 in the second, so 800,00 and 2.400,00 are
    // liquidated separately, each with its own due date.
    addDetail(k, 1, QDate(2000, 6, 10), money("800.00"));
    addDetail(k, 2, QDate(2000, 6, 20), money("2400.00"));
    storeLiquidation(k, QDate(2000, 7, 10), QDate(2000, 7, 25),
                     {{"fchVencQ1", QDate(2000, 6, 15)}, {"fchDepQ1", QDate(2000, 7, 25)}});
    closeDatabases();
    ASSERT_EQ(run(QStringList{"liq-show"} + keyArgs(k)), 0) << batch.err.toStdString();
    const QStringList names{"total", "pagosACuenta", "saldo", "vencimiento", "deposito", "dias", "coeficiente",
                            "interes", "subtotal", "recargo", "montoRecargo", "aDepositar"};
    QStringList expectedNames;
    for (const auto* prefix : {"q1.", "q2."})
        for (const auto& n : names) expectedNames << prefix + n;
    expectedNames << "total";
    // Names are kept in a list besides the map because the list also shows order and repeated
    // lines, which the map would hide.
    QStringList gotNames;
    QMap<QString, QString> value;
    for (const auto& line : lines()) {
        gotNames << line.section('\t', 0, 0);
        value[line.section('\t', 0, 0)] = line.section('\t', 1);
    }
    EXPECT_EQ(gotNames, expectedNames);
    EXPECT_EQ(value["q1.saldo"], "800,00");
    EXPECT_EQ(value["q1.vencimiento"], "15/06/2000");
    // 15 days left in June plus 25 in July.
    EXPECT_EQ(value["q1.dias"], "40");
    EXPECT_EQ(value["q1.coeficiente"], "1,02883065");
    // 800,00 × 1,02883065 is cut to 823,00; 20 % of that is 164,60, and the sum is 987,60.
    EXPECT_EQ(value["q1.aDepositar"], "987,60");
    EXPECT_EQ(value["q2.subtotal"], "2.423,20");
    EXPECT_EQ(value["q2.recargo"], "10");
    // 2.423,20 plus 10 %, where 242,32 is cut to 242,30 at the first decimal.
    EXPECT_EQ(value["q2.aDepositar"], "2.665,50");
    EXPECT_EQ(value["total"], "3.653,10");

    EXPECT_EQ(run(QStringList{"liq-show"} + keyArgs(key(2000, 7, 0, 2, kQuincenal, true))), 1);
    EXPECT_EQ(batch.err.trimmed(), "ERROR No se encontró la declaración jurada.");
}

TEST_F(BatchLiquidation, StoreChecksAsAceptarAndRefusesWhatTheWindowCannotProduce)
{
    // A period before 2000 takes its total and payments from the options, while the 2001
    // declarations below take them from their detail and payment rows. That is why --total is
    // accepted for this key and refused for monthly.
    const auto old = key(1999, 8, 0, 0, kMensual, true);
    const auto monthly = key(2001, 3, 0, 0, kMensual, true);
    const auto paid = key(2001, 4, 0, 0, kMensual, true);
    addDeclaration(old);
    addDeclaration(monthly);
    addDetail(monthly, 1, QDate(2001, 3, 5), money("1000.00"));
    addDeclaration(paid);
    addDetail(paid, 1, QDate(2001, 4, 5), money("10.00"));
    addPayment(paid, 1, money("50.00"));
    closeDatabases();
    // Dates are built from the current day because liq-store refuses a deposit earlier than today,
    // so fixed dates would stop working.
    const QDate today = QDate::currentDate();
    // within one month and the next, no rate applies: K = 1, only the surcharge
    const QDate venc = QDate(today.year(), today.month(), 1).addMonths(1);
    // The 21st of the month that venc opens: the same calendar month in any year, and 20 days
    // late.
    const QDate dep = venc.addDays(20);
    const QStringList dates{"--deposito", dmy(dep), "--vencimiento", dmy(venc)};

    struct Case {
        DeclarationKey key;
        QStringList extra;
        const char* err;
    };
    // These cases run with the valid dates above, so the extra option alone causes the refusal.
    // 10.000.000,00 is one cent over the upper limit.
    const Case refused[] = {
        {monthly, {"--total", "5,00"}, "WARNING --total no corresponde a la liquidación de esta declaración jurada."},
        {old, {"--coef", "2,5"}, "WARNING --coef: el coeficiente se calcula de las fechas; sólo se ingresa para "
                                 "vencimientos anteriores al 02/05/1977."},
        {old, {"--total", "-1,00"}, "WARNING --total: el importe -1,00 no es válido (entre 0,00 y 9.999.999,99)."},
        {old, {"--total", "10.000.000,00"},
         "WARNING --total: el importe 10.000.000,00 no es válido (entre 0,00 y 9.999.999,99)."},
        {old, {"--total", "5,00", "--pagos", "6,00"},
         "MESSAGE El total de pagos a cuenta debe ser menor o igual al total de retenciones o percepciones"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(run(QStringList{"liq-store"} + keyArgs(c.key) + dates + c.extra), 1) << c.err;
        EXPECT_EQ(batch.err.trimmed().toStdString(), c.err);
    }
    // What the window's entries and the browser refuse; nothing is stored.
    const QString hoy = dmy(today);
    const QStringList oldAmounts{"--total", "1.000,00", "--pagos", "0,00"};
    // Each case brings its own dates, as the loop adds none. The rows due 01/05/1977 sit on the
    // last day that needs a typed coefficient; -1 is refused there although it is the marker the
    // coef verb prints. The final row gives a valid coefficient so that the three decimals of its
    // total are what gets refused.
    const Case entries[] = {
        {paid, {"--deposito", hoy}, "ERROR El total de pagos a cuenta debe ser menor o igual al total de retenciones."},
        {old, QStringList{"--deposito", "30/04/1997"} + oldAmounts,
         "WARNING La fecha de depósito ingresada no alcanza el mínimo permitido"},
        {old, QStringList{"--deposito", "01/05/1977", "--vencimiento", "01/04/1977"} + oldAmounts,
         "WARNING La fecha de depósito ingresada no alcanza el mínimo permitido"},
        {old, QStringList{"--deposito", hoy, "--vencimiento", "01/05/1977"} + oldAmounts,
         "MESSAGE Debe ingresar el coeficiente de interés."},
        {old, QStringList{"--deposito", hoy, "--vencimiento", "01/05/1977", "--coef", "-1"} + oldAmounts,
         "MESSAGE El coeficiente de interés debe ser mayor que cero."},
        {old, QStringList{"--deposito", hoy, "--vencimiento", "01/05/1977", "--coef", "0"} + oldAmounts,
         "MESSAGE El coeficiente de interés debe ser mayor que cero."},
        // one decimal more than the entry holds: refused in the window's words, never rounded
        {old, QStringList{"--deposito", hoy, "--vencimiento", "01/05/1977", "--coef", "1,123456789"} + oldAmounts,
         "WARNING --coef: El valor admite como máximo 8 decimales."},
        {old, QStringList{"--deposito", hoy, "--vencimiento", "01/05/1977", "--coef", "1,5", "--total", "1.000,005",
                          "--pagos", "0,00"},
         "WARNING --total: El valor admite como máximo 2 decimales."},
    };
    for (const auto& c : entries) {
        EXPECT_EQ(run(QStringList{"liq-store"} + keyArgs(c.key) + c.extra), 1) << c.err;
        // The whole of standard error is compared, so an additional message would fail the case
        // too.
        EXPECT_EQ(batch.err.trimmed().toStdString(), c.err);
    }
    ASSERT_EQ(run(QStringList{"liq-show"} + keyArgs(old)), 0);
    // contains() matches entire lines, so this holds only while nothing follows the tab.
    EXPECT_TRUE(lines().contains("vencimiento\t")) << batch.out.toStdString();  // nothing was stored

    EXPECT_EQ(run(QStringList{"liq-store"} + keyArgs(old) + QStringList{"--deposito", dmy(today.addDays(-1))}), 1);
    EXPECT_EQ(batch.err.trimmed(), "MESSAGE La fecha de depósito debe ser mayor o igual a " + dmy(today));

    ASSERT_EQ(run(QStringList{"liq-store"} + keyArgs(monthly) + dates), 0) << batch.err.toStdString();
    // 1.000,00 × 1 plus 100,00 of surcharge.
    EXPECT_EQ(batch.out, "Liquidación guardada: a depositar 1.100,00\n");  // 20 days: 10 %
    ASSERT_EQ(run(QStringList{"liq-show"} + keyArgs(monthly)), 0);
    EXPECT_TRUE(lines().contains("vencimiento\t" + dmy(venc)));
    EXPECT_TRUE(lines().contains("dias\t20"));
    EXPECT_TRUE(lines().contains("montoRecargo\t100,00"));

    // a due date before 1977 takes a typed coefficient
    ASSERT_EQ(run(QStringList{"liq-store"} + keyArgs(old)
                  + QStringList{"--deposito", dmy(today), "--vencimiento", "10/04/1977", "--coef", "2,5", "--total",
                                "1.000,00", "--pagos", "0,00"}),
              0)
        << batch.err.toStdString();
    ASSERT_EQ(run(QStringList{"liq-show"} + keyArgs(old)), 0);
    EXPECT_TRUE(lines().contains("coeficiente\t2,50000000"));
    // 1.000,00 × 2,5, from the typed total and coefficient.
    EXPECT_TRUE(lines().contains("subtotal\t2.500,00"));
    // the smallest coefficient above 0 is taken
    ASSERT_EQ(run(QStringList{"liq-store"} + keyArgs(old)
                  + QStringList{"--deposito", hoy, "--vencimiento", "01/05/1977", "--coef", "0,00000001"} + oldAmounts),
              0)
        << batch.err.toStdString();
}

TEST_F(BatchLiquidation, StoreRefusesAFirstFortnightDueDateWithoutAConsolidatedIndex)
{
    const auto k = key(2001, 3, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    addDetail(k, 1, QDate(2001, 3, 5), money("1.00"));
    // The key is the date as ddmmyy, so only 30/04/1997 has an index.
    consolidated("300497", "1.5");
    closeDatabases();
    const QString hoy = dmy(QDate::currentDate());
    // Due and deposited on the same day, the second fortnight has coefficient 1 and needs no
    // index; a refusal can then come only from the first fortnight's date.
    const QStringList dates{"--deposito", hoy, "--vencimiento", hoy};
    // Both dates fall in the span that needs an index, the second just one day before the row that
    // exists.
    for (const char* q1 : {"31/03/1997", "29/04/1997"}) {
        EXPECT_EQ(run(QStringList{"liq-store"} + keyArgs(k) + dates + QStringList{"--vencimiento-q1", q1}), 1) << q1;
        EXPECT_EQ(batch.err.trimmed(), "WARNING Fecha de vencimiento no válida. Ingrese una fecha válida.") << q1;
        ASSERT_EQ(run(QStringList{"liq-show"} + keyArgs(k)), 0);
        EXPECT_TRUE(lines().contains("q1.vencimiento\t")) << batch.out.toStdString();  // nothing stored
    }
    // the day the table knows takes its index (the fixture's last rate runs on to today)
    ASSERT_EQ(run(QStringList{"liq-store"} + keyArgs(k) + dates + QStringList{"--vencimiento-q1", "30/04/1997"}), 0)
        << batch.err.toStdString();
    ASSERT_EQ(run(QStringList{"liq-show"} + keyArgs(k)), 0);
    EXPECT_TRUE(lines().contains("q1.vencimiento\t30/04/1997")) << batch.out.toStdString();
    // 1 is what a failed lookup leaves as coefficient, so printing it here would mean that the
    // index 1,5 had not been applied.
    EXPECT_FALSE(lines().contains("q1.coeficiente\t1,00000000")) << batch.out.toStdString();
}

} // namespace

// liq-store and liq-show on a period the reference data do not reach: the
// missing due date is named with the option that gives it, a typed one is
// taken, and a month without a rate refuses storing and showing alike.
TEST_F(BatchLiquidation, AMissingDueDateOrRateIsNamedAndTheTypedDueDateServes)
{
    const auto k = key(2031, 1, 0, 0, kMensual, true);
    addDeclaration(k, true);
    addDetail(k, 1, QDate(2031, 1, 10), money("100.00"));
    closeDatabases();
    EXPECT_EQ(run(QStringList{"liq-store"} + keyArgs(k) + QStringList{"--deposito", "01/02/2031"}), 1);
    EXPECT_EQ(batch.err.trimmed(),
              QString("WARNING No hay fecha de vencimiento oficial para el régimen %1, período 01/2031 (mes completo) en "
                      "los datos de referencia de la instalación. Ingrese la fecha de vencimiento o actualice los datos "
                      "con kivar-batch referencia-importar CARPETA. Para ingresarla: --vencimiento dd/mm/aaaa.")
                  .arg(kMensual));
    // The month named is that of the due date, 01/2031, not the deposit's 02/2031.
    EXPECT_EQ(run(QStringList{"liq-store"} + keyArgs(k) + QStringList{"--deposito", "01/02/2031", "--vencimiento", "15/01/2031"}), 1);
    EXPECT_EQ(batch.err.trimmed(), "WARNING No hay tasa de interés para 01/2031 en los datos de referencia de la "
                                   "instalación. Actualícelos con kivar-batch referencia-importar CARPETA.");
    // the rates end on 31/12/2030: a due date and deposit in that month are liquidated
    ASSERT_EQ(run(QStringList{"liq-store"} + keyArgs(k) + QStringList{"--deposito", "31/12/2030", "--vencimiento", "30/12/2030"}), 0)
        << batch.err.toStdString();
    EXPECT_EQ(run(QStringList{"liq-show"} + keyArgs(k)), 0) << batch.err.toStdString();
}
