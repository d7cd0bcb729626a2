// Bringing an installation's reference data up to date from a folder of CSV
// files: a good year loaded and used by a liquidation, every kind of bad row
// refused whole with its file, line and column, the lock, the copy kept
// first, and what the installation covers before and after.

#include "liquidation/interest_coefficient.h"
#include "shell/installation.h"
#include "shell/new_installation.h"
#include "shell/reference_update.h"
#include "store/data_session.h"
#include "store/db_error.h"
#include "support/file_contents.h"
#include "support/run_program.h"
#include "support/temp_installation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Lets a test compare the whole database file before and after a refused import: equal digests
// mean no byte changed.
QByteArray sha256(const QString& path) { return QCryptographicHash::hash(fileContents(path), QCryptographicHash::Sha256); }

// Each test starts from a freshly created installation and an empty import folder. The tests fill
// the folder through file() and import it either with the batch program, to check exit codes and
// messages, or with importReferenceData, to read the counts and reasons directly.
struct ReferenceUpdate : ::testing::Test {
    TempInstallation inst;
    QTemporaryDir folder;
    BatchRunner batch;
    // The regime numbers are read from the installation itself, so dueDates follows the shipped
    // table and the expected row counts are computed as regimes.size() × 72.
    QList<int> regimes;

    void SetUp() override
    {
        createInstallation(inst.dir(), kPassword, false, sourceData());
        DataSession sys;
        // This assertion is fatal: if the system database does not open, gtest skips the test
        // body, so no test goes on with an empty regimes list.
        ASSERT_EQ(sys.Open(systemDbPath(inst.dir()), kPassword, false, true), 0);
        const Recordset rs = sys.OpenRecordset("SELECT idReg FROM Regimenes ORDER BY idReg");
        for (int i = 0; i < rs.recordCount(); ++i) regimes << rs.value(i, "idReg").toInt();
    }
    QString sistema() const { return systemDbPath(inst.dir()); }
    void file(const QString& name, const QByteArray& text) { writeFile(folder.filePath(name), text); }

    // Every due date of `year` for every regime, both bases, months and
    // fortnights: the first fortnight on the 25th, the second on the 10th of
    // the next month, the whole month on the 15th (accrual) or the 20th.
    QByteArray dueDates(int year, int skipRegime = 0) const
    {
        // Two bases × twelve months × three values of quincena give 72 rows a regime. The set has
        // to be complete, as an import that brings a new year with due dates missing is refused.
        QByteArray csv = "nroReg,percibido,año,mes,quincena,fechaVenc\n";
        for (int r : regimes)
            for (int p = 0; p <= 1; ++p)
                for (int m = 1; m <= 12; ++m)
                    for (int q = 0; q <= 2; ++q) {
                        if (r == skipRegime && p == 1 && m == 6 && q == 2) continue;
                        // The first day of the following month, which carries December into the
                        // next year: 2028-12 gives 2029-01-01, so its second fortnight falls due
                        // on 2029-01-10.
                        const QDate next = QDate(year, m, 1).addMonths(1);
                        // quincena 0 is the whole month. For January 2028 this gives 25/01 for
                        // fortnight 1, 10/02 for fortnight 2, and 15/02 or 20/02 for the month by
                        // accrual or receipt, each after the end of its period, as the import
                        // demands.
                        const QDate venc = q == 1 ? QDate(year, m, 25)
                                           : q == 2 ? QDate(next.year(), next.month(), 10)
                                                    : QDate(next.year(), next.month(), p ? 20 : 15);
                        csv += QStringLiteral("%1,%2,%3,%4,%5,%6\n").arg(r).arg(p).arg(year).arg(m).arg(q)
                                   .arg(venc.toString(Qt::ISODate)).toUtf8();
                    }
        return csv;
    }
    // The rates of 2028: 2.0 in January, 2.5 in February, 3.0 from March on.
    static QByteArray rates2028()
    {
        // The first row starts the day after the stored rates end, 31/12/2027, and each later row
        // starts the day after the one before it ends, so there is neither gap nor overlap. The
        // rows differ in length and in how the rate is written: 3.00000000 has eight decimals, the
        // most that are taken, and the last row spans nine months.
        return "fechaIni,fechaFin,interes\n"
               "2028-01-01,2028-01-31,2.0\n"
               "2028-02-01,2028-02-29,2.5\n"
               "2028-03-01,2028-03-31,3\n"
               "2028-04-01,2028-12-31,3.00000000\n";
    }
};

TEST_F(ReferenceUpdate, AGoodYearIsLoadedOnceAndUsedByALiquidationOfJanuary2028)
{
    ASSERT_EQ(batch.run(inst.dir(), {"referencia"}), 0) << batch.err.toStdString();
    EXPECT_TRUE(batch.out.contains("Fechas de vencimiento hasta 12/2027.")) << batch.out.toStdString();
    EXPECT_TRUE(batch.out.contains("Tasas de interés desde 01/1997 hasta 12/2027.")) << batch.out.toStdString();
    EXPECT_TRUE(batch.out.contains("Tabla consolidada: 1202 fechas de vencimiento, del 02/05/1977 al 30/04/1997."));
    EXPECT_TRUE(batch.out.contains("Recargos: 6 tramos, con el de más de 180 días."));
    // before the load 2028 has neither its due dates nor its rates
    EXPECT_EQ(batch.run(inst.dir(), {"due-date", "--reg", "1", "--year", "2028", "--month", "1"}), 1);
    EXPECT_TRUE(batch.err.contains("No hay fecha de vencimiento oficial para el régimen 1, período 01/2028 (mes completo)"))
        << batch.err.toStdString();
    // The calculation needs the rates of February and March; the message names the first month
    // that is missing.
    EXPECT_EQ(batch.run(inst.dir(), {"coef", "15/02/2028", "10/03/2028"}), 1);
    EXPECT_TRUE(batch.err.contains("No hay tasa de interés para 02/2028 en los datos de referencia de la instalación. "
                                   "Actualícelos con kivar-batch referencia-importar CARPETA."))
        << batch.err.toStdString();

    file("vencimientos.csv", dueDates(2028));
    file("Interes.csv", rates2028());
    ASSERT_EQ(batch.run(inst.dir(), {"referencia-importar", folder.path()}), 0) << batch.err.toStdString();
    EXPECT_TRUE(batch.out.contains(QString("vencimientos: %1 filas nuevas, 0 que la instalación ya tenía.").arg(regimes.size() * 72)))
        << batch.out.toStdString();
    EXPECT_TRUE(batch.out.contains("Interes: 4 filas nuevas, 0 que la instalación ya tenía."));
    const QStringList copies = QDir(inst.path("respaldos")).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Sistema-[0-9]{8}-[0-9]{6}\\.db$").match(copies.first()).hasMatch()) << copies.first().toStdString();
    EXPECT_TRUE(batch.out.contains(QDir(inst.path("respaldos")).filePath(copies.first())));
    {
        // the copy opens and holds the data as they were before the load
        DataSession copy;
        ASSERT_EQ(copy.Open(QDir(inst.path("respaldos")).filePath(copies.first()), kPassword, false, true,
                            DatabaseKind::System), 0) << copy.OpenError().toStdString();
        // The last stored rate still ends in 2027, so the copy was taken before the new rows went
        // in.
        EXPECT_EQ(copy.OpenRecordset("SELECT MAX(fechaFin) AS f FROM Interes").value(0, "f").toDate(), QDate(2027, 12, 31));
    }

    // the liquidation of January 2028: due 15/02/2028, deposited 10/03/2028;
    // H = 1 + 0.025 × 14 ÷ 29, T = 1 + 0.03 × 10 ÷ 31, no whole month between
    ASSERT_EQ(batch.run(inst.dir(), {"due-date", "--reg", "1", "--year", "2028", "--month", "1"}), 0) << batch.err.toStdString();
    // Without a basis option the answer is the accrual date, the 15th and not the 20th.
    EXPECT_EQ(batch.out.trimmed(), "15/02/2028");
    ASSERT_EQ(batch.run(inst.dir(), {"coef", "15/02/2028", "10/03/2028"}), 0) << batch.err.toStdString();
    // 1.01206897 × 1.00967742 = 1.02186318: 14 days remain of February's 29 after the 15th, and 10
    // of March's 31 have run by the deposit.
    EXPECT_EQ(batch.out.trimmed(), "1,02186318");
    ASSERT_EQ(batch.run(inst.dir(), {"referencia"}), 0);
    EXPECT_TRUE(batch.out.contains("Fechas de vencimiento hasta 12/2028.")) << batch.out.toStdString();
    EXPECT_TRUE(batch.out.contains("Tasas de interés desde 01/1997 hasta 12/2028."));

    // the same folder again: every row is already there, none doubled
    const ReferenceLoad again = importReferenceData(inst.dir(), kPassword, folder.path());
    EXPECT_EQ(again.added.value("vencimientos"), 0);
    EXPECT_EQ(again.unchanged.value("vencimientos"), regimes.size() * 72);
    EXPECT_EQ(again.added.value("Interes"), 0);
    EXPECT_EQ(again.unchanged.value("Interes"), 4);
    DataSession sys;
    ASSERT_EQ(sys.Open(sistema(), kPassword, false, true), 0);
    // Counts the table itself, so the result does not rest on the importer's own counters.
    EXPECT_EQ(sys.OpenRecordset("SELECT COUNT(*) AS n FROM vencimientos WHERE año=2028").value(0, "n").toInt(), regimes.size() * 72);
    EXPECT_EQ(buscarVencimiento(sys, 7, true, 2028, 1, 2), QDate(2028, 2, 10));
}

// Each bad row refuses the whole folder, naming its file, line and column:
// Sistema.db stays byte for byte and no copy is made.
TEST_F(ReferenceUpdate, EachBadRowRefusesTheWholeFolderNamingFileLineAndColumn)
{
    const QByteArray good = rates2028();
    struct Case {
        const char* what;
        const char* name;
        QByteArray text;
        QString expected;
    };
    const QByteArray dueHeader = "nroReg,percibido,año,mes,quincena,fechaVenc\n";
    // The interest cases turn on the stored rates, which end on 31/12/2027: a row from 01/02/2028
    // leaves January uncovered, and one from 01/12/2027 meets the stored December. The
    // consolidated cases turn on the last date, 30/04/1997: 010597 is the first of May, one day
    // too late. Rows that would change a stored value are refused rather than written over it, and
    // a lone 2028 due date is valid by itself but leaves its year incomplete.
    const Case cases[] = {
        {"nine decimals", "Interes.csv", "fechaIni,fechaFin,interes\n2028-01-01,2028-01-31,2.000000001\n",
         "Interes.csv, línea 2, columna \"interes\": el valor \"2.000000001\""},
        {"a rate above 100", "Interes.csv", "fechaIni,fechaFin,interes\n2028-01-01,2028-01-31,100.00000001\n",
         "Interes.csv, línea 2, columna \"interes\": la tasa 100.00000001 no está entre 0 y 100"},
        {"a negative rate", "Interes.csv", "fechaIni,fechaFin,interes\n2028-01-01,2028-01-31,-0.01\n",
         "Interes.csv, línea 2, columna \"interes\": la tasa -0.01"},
        {"an empty rate", "Interes.csv", "fechaIni,fechaFin,interes\n2028-01-01,2028-01-31,\n",
         "Interes.csv, línea 2, columna \"interes\": falta el valor"},
        {"no such day", "Interes.csv", "fechaIni,fechaFin,interes\n2028-01-01,2028-02-30,2\n",
         "Interes.csv, línea 2, columna \"fechaFin\": el valor \"2028-02-30\" no es una fecha válida"},
        {"a gap after the stored rates", "Interes.csv", "fechaIni,fechaFin,interes\n2028-02-01,2028-02-29,2\n",
         "Interes.csv, línea 2, columna \"fechaIni\": entre el 01/01/2028 y el 31/01/2028 no habría tasa de interés"},
        {"a gap between new rows", "Interes.csv",
         "fechaIni,fechaFin,interes\n2028-01-01,2028-01-31,2\n2028-03-01,2028-03-31,2\n",
         "Interes.csv, línea 3, columna \"fechaIni\": entre el 01/02/2028 y el 29/02/2028 no habría tasa de interés"},
        {"an overlap with a stored rate", "Interes.csv", "fechaIni,fechaFin,interes\n2027-12-01,2028-01-31,2.25\n",
         "Interes.csv, línea 2, columna \"fechaIni\": el período 01/12/2027 a 31/01/2028 se superpone con el período "
         "01/12/2027 a 31/12/2027 que la instalación ya tiene, con tasa 2.25"},
        {"an overlap within the file", "Interes.csv",
         "fechaIni,fechaFin,interes\n2028-01-01,2028-02-29,2\n2028-02-01,2028-02-29,2\n",
         "Interes.csv, línea 3, columna \"fechaIni\": el período 01/02/2028 a 29/02/2028 se superpone con el de la línea 2"},
        {"a period from the middle of a month", "Interes.csv", "fechaIni,fechaFin,interes\n2028-01-02,2028-01-31,2\n",
         "Interes.csv, línea 2, columna \"fechaIni\""},
        {"an unknown regime", "vencimientos.csv", dueHeader + "99,0,2028,1,0,2028-02-15\n",
         "vencimientos.csv, línea 2, columna \"nroReg\": el régimen 99 no está en la tabla de regímenes"},
        {"month 13", "vencimientos.csv", dueHeader + "1,0,2028,13,0,2029-01-15\n",
         "vencimientos.csv, línea 2, columna \"mes\": el mes 13 no está entre 1 y 12"},
        {"month 0", "vencimientos.csv", dueHeader + "1,0,2028,0,0,2028-01-15\n",
         "vencimientos.csv, línea 2, columna \"mes\": el mes 0 no está entre 1 y 12"},
        {"fortnight 3", "vencimientos.csv", dueHeader + "1,0,2028,1,3,2028-02-15\n",
         "vencimientos.csv, línea 2, columna \"quincena\": la quincena 3"},
        {"a basis that is no boolean", "vencimientos.csv", dueHeader + "1,2,2028,1,0,2028-02-15\n",
         "vencimientos.csv, línea 2, columna \"percibido\": el valor \"2\" no es un valor lógico"},
        {"a due date inside its period", "vencimientos.csv", dueHeader + "1,0,2028,1,1,2028-01-15\n",
         "vencimientos.csv, línea 2, columna \"fechaVenc\": la fecha 15/01/2028 no cae después del período"},
        {"a stored due date changed", "vencimientos.csv", dueHeader + "1,0,2027,1,0,2027-02-16\n",
         "vencimientos.csv, línea 2, columna \"fechaVenc\": la instalación ya tiene otra fecha de vencimiento para "
         "régimen 1, devengado, 01/2027, quincena 0: 15/02/2027"},
        {"a year without every due date", "vencimientos.csv", dueHeader + "1,0,2028,1,0,2028-02-15\n",
         "vencimientos.csv, línea 2, columna \"año\": el archivo trae el año 2028 pero le faltan"},
        {"a consolidated date after April 1997", "consolidado.csv", "FechaVenc,Indice\n010597,1.5\n",
         "consolidado.csv, línea 2, columna \"FechaVenc\": \"010597\" no es una fecha ddmmaa entre el 02/05/1977"},
        {"a consolidated key too long", "consolidado.csv", "FechaVenc,Indice\n0105977,1.5\n",
         "consolidado.csv, línea 2, columna \"FechaVenc\": el valor \"0105977\" tiene 7 caracteres"},
        {"a stored index changed", "consolidado.csv", "FechaVenc,Indice\n020577,76.9\n",
         "consolidado.csv, línea 2, columna \"Indice\": la instalación ya tiene el índice del vencimiento 020577"},
        {"a bracket beyond 180 days", "recargo.csv", "hasta,recargo\n181,60\n",
         "recargo.csv, línea 2, columna \"hasta\": 181 días no es un tramo"},
        {"a surcharge above 100", "recargo.csv", "hasta,recargo\n120,100.5\n",
         "recargo.csv, línea 2, columna \"recargo\": el recargo 100.5 no está entre 0 y 100"},
        {"a stored bracket changed", "recargo.csv", "hasta,recargo\n0,60\n",
         "recargo.csv, línea 2, columna \"recargo\": la instalación ya tiene el tramo hasta 0"},
        {"a missing column", "Interes.csv", "fechaIni,interes\n2028-01-01,2\n",
         "Interes.csv, línea 1, columna \"fechaFin\": falta la columna"},
        {"a file of another table", "Regimenes.csv", "idReg,descrip,ret,per,mensual,tributo\n13,x,1,0,1,0\n",
         "Regimenes.csv no es de una tabla de referencia que se pueda actualizar"},
    };
    // Taken once for all cases: as none may change the database, each case also meets the same
    // stored data as the first.
    const QByteArray before = sha256(sistema());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a file from an earlier one cannot cause the refusal.
        QTemporaryDir bad;
        // a good file beside the bad one: nothing of it is loaded either
        if (QString(c.name) != "Interes.csv") writeFile(bad.filePath("Interes.csv"), good);
        writeFile(bad.filePath(c.name), c.text);
        EXPECT_EQ(batch.run(inst.dir(), {"referencia-importar", bad.path()}), 1);
        EXPECT_TRUE(batch.err.contains(c.expected)) << batch.err.toStdString();
        EXPECT_EQ(sha256(sistema()), before);
        // No respaldos folder means no copy was begun: the files are checked before one is made.
        EXPECT_FALSE(QFileInfo::exists(inst.path("respaldos")));
    }
}

TEST_F(ReferenceUpdate, UpToTwentyRefusalsAreToldAtOnce)
{
    QByteArray text = "fechaIni,fechaFin,interes\n";
    for (int i = 0; i < 30; ++i) text += "2028-01-01,2028-01-31,x\n";
    file("Interes.csv", text);
    try {
        importReferenceData(inst.dir(), kPassword, folder.path());
        // Reached just when the import throws nothing; gtest's FAIL returns from the test without
        // throwing, so the catch below does not see it.
        FAIL() << "accepted";
    } catch (const ReferenceRefused& e) {
        ASSERT_EQ(e.reasons().size(), 20);
        EXPECT_TRUE(e.reasons().first().contains("línea 2, columna \"interes\"")) << e.reasons().first().toStdString();
        EXPECT_TRUE(e.reasons().last().contains("línea 21, columna \"interes\"")) << e.reasons().last().toStdString();
    }
}

// The shipped data's edges: a rate of 0 and of 100, a bracket of 180 days,
// a surcharge of 100, the last consolidated date and a due date exactly a
// year after its period are taken.
TEST_F(ReferenceUpdate, TheEndsOfEveryRangeAreTaken)
{
    // The shipped data already hold the 180-day bracket and the consolidated date 300497. Both are
    // deleted first so that the import adds them as new rows instead of comparing them with stored
    // ones.
    DataSession sys;
    ASSERT_EQ(sys.Open(sistema(), kPassword, false, false), 0);
    sys.Execute("DELETE FROM recargo WHERE hasta=180");
    sys.Execute("DELETE FROM consolidado WHERE FechaVenc='300497'");
    // Closed before the import, which opens the database by itself from the folder and password it
    // is given.
    sys.Close();
    file("Interes.csv", "fechaIni,fechaFin,interes\n2028-01-01,2028-01-31,0\n2028-02-01,2028-02-29,100\n");
    // The 0-day row repeats the stored bracket and counts as unchanged, hence one added and one
    // unchanged below.
    file("recargo.csv", "hasta,recargo\n180,100\n0,50.00\n");
    file("consolidado.csv", "FechaVenc,Indice\n300497,0.00000001\n");
    QByteArray due = dueDates(2028);
    // Moves regime 1's accrual date for December 2028 from 15/01/2029 to 31/12/2029, a year after
    // the period ends on 31/12/2028. The edit is made in a full set of dates because an incomplete
    // year is refused.
    due.replace("1,0,2028,12,0,2029-01-15", "1,0,2028,12,0,2029-12-31");
    file("vencimientos.csv", due);
    const ReferenceLoad load = importReferenceData(inst.dir(), kPassword, folder.path());
    EXPECT_EQ(load.added.value("Interes"), 2);
    EXPECT_EQ(load.added.value("recargo"), 1);
    EXPECT_EQ(load.unchanged.value("recargo"), 1);
    EXPECT_EQ(load.added.value("consolidado"), 1);
    ASSERT_EQ(sys.Open(sistema(), kPassword, false, true), 0);
    EXPECT_EQ(buscarVencimiento(sys, 1, false, 2028, 12, 0), QDate(2029, 12, 31));
    // The rate comes back as a fraction, so 100 per cent is 1; asking for the 29th also shows that
    // the last day of a period belongs to it.
    EXPECT_EQ(tasaMensual(sys, QDate(2028, 2, 29)), 1);
}

TEST_F(ReferenceUpdate, RefusedWhileTheProgramRunsOnTheInstallation)
{
    file("Interes.csv", rates2028());
    const QByteArray before = sha256(sistema());
    DataSession running;  // holds the instance lock as the program does
    // The lock is taken through the application database, yet it stops an import that writes to
    // Sistema.db: it covers the whole installation.
    ASSERT_EQ(running.Open(appDbPath(inst.dir()), kPassword, true, false), 0);
    EXPECT_EQ(batch.run(inst.dir(), {"referencia-importar", folder.path()}), 1);
    EXPECT_TRUE(batch.err.contains("No se puede importar los datos de referencia mientras el programa está en uso"))
        << batch.err.toStdString();
    EXPECT_EQ(sha256(sistema()), before);
    EXPECT_FALSE(QFileInfo::exists(inst.path("respaldos")));
    running.Close();
    // The same command succeeds once the session is closed, so the lock alone caused the refusal.
    EXPECT_EQ(batch.run(inst.dir(), {"referencia-importar", folder.path()}), 0) << batch.err.toStdString();
}

TEST_F(ReferenceUpdate, AFolderWithoutReferenceFilesOrMissingIsRefused)
{
    // An empty folder is an error and not an import of zero rows, so a wrong folder does not pass
    // for success.
    EXPECT_EQ(batch.run(inst.dir(), {"referencia-importar", folder.path()}), 1);
    EXPECT_TRUE(batch.err.contains("no tiene ninguno de los archivos")) << batch.err.toStdString();
    EXPECT_EQ(batch.run(inst.dir(), {"referencia-importar", folder.filePath("nada")}), 1);
    EXPECT_TRUE(batch.err.contains("no existe")) << batch.err.toStdString();
    // A missing argument exits with 2, apart from the 1 of a refused folder, so a script can tell
    // wrong usage from bad data.
    EXPECT_EQ(batch.run(inst.dir(), {"referencia-importar"}), 2);
}

} // namespace
