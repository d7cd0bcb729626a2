/*
 * Creates installations in temporary folders and checks what they hold, what creation refuses and
 * what a failed creation leaves on disk. The tests on the shipped data take a demo installation,
 * built afresh for each of them, and query its three databases through open sessions. The tests on
 * refusals and bad values call createInstallation themselves, look for fragments of the Spanish
 * message of the error thrown, then look at the folders. The CSV reader and the table loader are
 * also driven directly with small files, and the last test runs the init verb of kivar-batch as a
 * separate process to check its exit codes.
 */
#include "shell/installation.h"
#include "support/run_program.h"
#include "shell/new_installation.h"
#include "shell/reference_data.h"
#include "store/cuit.h"
#include "store/data_session.h"
#include "store/decimal.h"
#include "support/temp_installation.h"
#include "support/thrown_error.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivar;
using kivar::test::kPassword;
using namespace kivar::test;

namespace {

// Every file under `dir`, relative to it.
QStringList filesUnder(const QString& dir)
{
    // Hidden files are listed too, so a leftover with a dot name would show. The iterator promises
    // no order, hence the sort; a folder that does not exist gives an empty list.
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Folders are made on the way because QFile::copy creates none, and since only files are listed,
// an empty folder is not copied. The helper returns void because ASSERT_TRUE needs it; a failure
// ends this helper, not the test that called it.
void copyTree(const QString& from, const QString& to)
{
    for (const QString& rel : filesUnder(from)) {
        QDir().mkpath(QFileInfo(QDir(to).filePath(rel)).absolutePath());
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(rel), QDir(to).filePath(rel))) << rel.toStdString();
    }
}

// Changes the first occurrence only. The text must be there beforehand, so a case whose sample row
// has gone from the data fails here instead of passing over an unchanged file.
void replaceInFile(const QString& path, const QString& from, const QString& to)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    ASSERT_TRUE(text.contains(from)) << from.toStdString();
    text.replace(text.indexOf(from), from.size(), to);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The folder names are built from root, so root has to be declared before them. Nothing is created
// under it here: each test starts with neither home nor its parent on disk.
struct NewInstallation : ::testing::Test {
    QTemporaryDir root;
    QString home = QDir(root.path()).filePath("agentes/kivar");  // parents do not exist yet
    QString parent = QDir(root.path()).filePath("agentes");

    void open(DataSession& db, const QString& path)
    {
        ASSERT_EQ(db.Open(path, kPassword, false, true), 0) << path.toStdString();
    }
    // The query must name its result n and yield it in the first row.
    int count(DataSession& db, const QString& sql, const QVariantList& params = {})
    {
        return db.OpenRecordset(sql, params).value(0, "n").toInt();
    }
};

// Shared by the tests that only read what a demo installation holds.
struct DemoInstallation : NewInstallation {
    // Being members of the derived fixture, the sessions are destroyed before root, so they are
    // gone by the time the temporary folder is removed.
    DataSession sys, app, host;
    void SetUp() override
    {
        // The databases exist only after this call, so it comes before the three opens. A fatal
        // failure in one of them does not stop SetUp, but GoogleTest then skips the test body.
        createInstallation(home, kPassword, true, sourceData());
        open(sys, systemDbPath(home));
        open(app, appDbPath(home));
        open(host, hostDbPath(home));
    }
};

} // namespace

TEST_F(DemoInstallation, CreatesTheFilesAndLeavesTheAgentUnregistered)
{
    EXPECT_TRUE(QFileInfo(appDbPath(home)).isFile());
    EXPECT_TRUE(QFileInfo(systemDbPath(home)).isFile());
    EXPECT_TRUE(QFileInfo(QDir(home).filePath("reports")).isDir());
    // The report layouts the print service reads.
    for (const char* report : {"rpfrmret.html", "rpfrmper_mensual.html", "partials/detalle_encabezado.html"})
        EXPECT_TRUE(QFileInfo(QDir(home).filePath(QStringLiteral("reports/") + report)).isFile()) << report;
    EXPECT_TRUE(QFileInfo(QDir(home).filePath("help")).isDir());
    // The host database sits beside the installation folder, not inside it, which is why the files
    // are listed from the parent. The filter matches ".db" anywhere in a path, so a lock or
    // journal file named after a database would break the count of three as well.
    EXPECT_EQ(hostDbPath(home), QDir(parent).filePath("wexa.db"));
    EXPECT_EQ(filesUnder(parent).filter(".db").size(), 3) << filesUnder(parent).join(' ').toStdString();
    EXPECT_TRUE(filesUnder(parent).filter(".nuevo").isEmpty());
    // The mask keeps the read bits of group and others alone; the owner's permissions have no
    // influence on the result.
    EXPECT_EQ(QFile::permissions(systemDbPath(home)) & (QFile::ReadOther | QFile::ReadGroup), 0);

    // The demo agent is known to the host database only: the application tables for the company,
    // its regimes and its declarations start empty.
    EXPECT_EQ(count(app, "SELECT COUNT(*) AS n FROM datosEmpresa"), 0);
    EXPECT_EQ(count(app, "SELECT COUNT(*) AS n FROM regsInscripto"), 0);
    EXPECT_EQ(count(app, "SELECT COUNT(*) AS n FROM ddjj"), 0);

    const Recordset agent = host.OpenRecordset("SELECT * FROM contribs WHERE cuit=?", {"30500010912"});
    ASSERT_EQ(agent.recordCount(), 1);
    EXPECT_EQ(agent.value("descrip").toString(), "Distribuidora del Sur S.A.");

    const Recordset all = host.OpenRecordset("SELECT * FROM contribs");
    EXPECT_GE(all.recordCount(), 4);
    for (int i = 0; i < all.recordCount(); ++i) {
        EXPECT_TRUE(cuitValida(all.value(i, "cuit").toString())) << all.value(i, "cuit").toString().toStdString();
        // Exactly one fiscal address for each taxpayer: none and two are both wrong.
        EXPECT_EQ(count(host, "SELECT COUNT(*) AS n FROM domicilio WHERE ncontrib=? AND domFiscal=1",
                        {all.value(i, "nContrib")}), 1);
    }
}

TEST_F(DemoInstallation, SystemTablesHaveTheShapesTheProgramReads)
{
    const Recordset seq = sys.OpenRecordset("SELECT codigo, descrip FROM secuencias ORDER BY codigo");
    ASSERT_EQ(seq.recordCount(), 11);
    // Code and position agree, from 0 to 10; the last row stands for a whole range of
    // rectifications.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(seq.value(i, "codigo").toInt(), i);
    EXPECT_EQ(seq.value(0, "descrip").toString(), "Original");
    EXPECT_EQ(seq.value(9, "descrip").toString(), "Rectificativa 9");
    EXPECT_EQ(seq.value(10, "descrip").toString(), "Rectificativa 10 a 99");

    // Surcharge brackets: the hasta=0 row stands for more than 180 days and is the highest.
    const Recordset rec = sys.OpenRecordset("SELECT hasta, recargo FROM recargo ORDER BY hasta");
    // Two rows at least, so that the loop below has something to compare. Sorting by hasta puts
    // the 0 row first although it is the top bracket, and the loop starts at 1 to compare every
    // other row with it.
    ASSERT_GE(rec.recordCount(), 2);
    EXPECT_EQ(rec.value(0, "hasta").toInt(), 0);
    EXPECT_EQ(rec.value(rec.recordCount() - 1, "hasta").toInt(), 180);
    for (int i = 1; i < rec.recordCount(); ++i)
        EXPECT_LT(rec.value(i, "recargo").value<Coefficient>(), rec.value(0, "recargo").value<Coefficient>());

    // The general perception regime sits at positions 3 and 4 of the perception list.
    const Recordset per = sys.OpenRecordset("SELECT * FROM Regimenes WHERE per=1 ORDER BY idReg");
    // Positions count from 0 among the rows with per=1 sorted by idReg; they are not idReg values.
    // Position 4 needs five rows.
    ASSERT_GE(per.recordCount(), 5);
    EXPECT_TRUE(per.value(3, "descrip").toString().contains("Régimen general (Devengado)"));
    EXPECT_TRUE(per.value(4, "descrip").toString().contains("Régimen general (Percibido)"));
    EXPECT_TRUE(per.value(3, "mensual").toBool());
    EXPECT_FALSE(per.value(4, "mensual").toBool());

    EXPECT_GE(count(sys, "SELECT COUNT(*) AS n FROM Regimenes WHERE ret=1 AND per=1"), 1);
    EXPECT_GE(count(sys, "SELECT COUNT(*) AS n FROM Regimenes WHERE ret=1 AND per=0"), 1);
    EXPECT_GE(count(sys, "SELECT COUNT(*) AS n FROM Regimenes WHERE ret=1 AND mensual=0"), 1);
    EXPECT_EQ(count(sys, "SELECT COUNT(*) AS n FROM Regimenes WHERE idReg=7 AND tributo=1"), 1);
    EXPECT_GE(count(sys, "SELECT COUNT(*) AS n FROM Regimenes WHERE idReg>=10"), 1);
    // A row that points to a regime with per=0 is counted here just like one that points to no
    // regime.
    EXPECT_EQ(count(sys, "SELECT COUNT(*) AS n FROM perComp WHERE nroReg NOT IN (SELECT idReg FROM Regimenes WHERE per=1)"), 0);

    const Recordset cuit = sys.OpenRecordset("SELECT * FROM tipoDocumento WHERE idTipoDoc=2");
    ASSERT_EQ(cuit.recordCount(), 1);
    EXPECT_EQ(cuit.value("descrip").toString(), "C.U.I.T.");
    for (const char* col : {"controlCUIT", "nacPF", "nacPJ", "extPF", "extPJ"}) EXPECT_TRUE(cuit.value(col).toBool()) << col;
    EXPECT_EQ(count(sys, "SELECT COUNT(*) AS n FROM tipoDocumento WHERE controlCUIT=0 AND soloNumeros=0"), 1);

    const Recordset msg = sys.OpenRecordset("SELECT * FROM MsgConfig");
    ASSERT_EQ(msg.recordCount(), 1);
    EXPECT_EQ(msg.value("NombreAplicativo").toString(), "¡ Bienvenido a Ag de Recaudación (Provincia de Tarsia) v1.0 !");
    EXPECT_TRUE(msg.value("Mensaje").toString().contains('\n'));
    EXPECT_TRUE(msg.value("Activo").toBool());

    EXPECT_EQ(sys.OpenRecordset("SELECT Indice FROM consolidado WHERE FechaVenc='020577'").recordCount(), 1);
    EXPECT_EQ(sys.OpenRecordset("SELECT Indice FROM consolidado WHERE FechaVenc='300497'").recordCount(), 1);
    // The dates are text of six characters: 020577 stored without its leading zero would have
    // length 5 and be counted. An index of exactly 100000000 is counted too.
    EXPECT_EQ(count(sys, "SELECT COUNT(*) AS n FROM consolidado WHERE length(FechaVenc)<>6 OR Indice<=100000000"), 0);
}

TEST_F(DemoInstallation, ImportLayoutsFitTheirTables)
{
    // Rows are read in table order and the n-th must be type n + 1; no type may be
    // required, since a file holds lines of one type only.
    const Recordset types = sys.OpenRecordset("SELECT * FROM TipoRegistro ORDER BY rowid");
    ASSERT_EQ(types.recordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(types.value(i, "idtiporegi").toInt(), i + 1);
        EXPECT_FALSE(types.value(i, "necesario").toBool());
    }
    EXPECT_EQ(types.value(0, "tabla").toString(), "retenciones");
    EXPECT_EQ(types.value(1, "tabla").toString(), "percepciones");

    for (int t = 0; t < 2; ++t) {
        const QString table = types.value(t, "tabla").toString();
        // The type number is the position plus one, as checked above, so t + 1 picks the layout of
        // the table just read.
        const Recordset fields = sys.OpenRecordset(
            "SELECT * FROM importacion WHERE idTipoReg=? AND NoSeImporta=0 ORDER BY orden", {t + 1});
        ASSERT_GE(fields.recordCount(), 5);
        QSet<QString> campos;
        // Starting from 0 makes the first field begin at column 1 or later. After a field that
        // ends at 11 the next may begin at 12 or beyond: gaps are accepted, a shared column is
        // not.
        int lastHasta = 0;
        for (int i = 0; i < fields.recordCount(); ++i) {
            const QString campo = fields.value(i, "campo").toString();
            EXPECT_NE(findColumn(table, campo), nullptr) << table.toStdString() << "." << campo.toStdString();
            campos.insert(campo);
            EXPECT_GT(fields.value(i, "desde").toInt(), lastHasta);  // in order, no overlap
            EXPECT_GE(fields.value(i, "hasta").toInt(), fields.value(i, "desde").toInt());
            lastHasta = fields.value(i, "hasta").toInt();
            // A value above 0 is the number of a list in Tindices, which must then offer at least
            // two values.
            const int list = fields.value(i, "esindice").toInt();
            if (list > 0) {
                EXPECT_GE(count(sys, "SELECT COUNT(*) AS n FROM Tindices WHERE IDTabPar=?", {list}), 2);
            }
        }
        // The two tables name their CUIT and date columns by suffix, cuitAgRet and fechaRet
        // against cuitAgPer and fechaPer; the other three names are the same in both.
        const QString prefix = t == 0 ? "Ret" : "Per";
        for (const QString& needed : {"cuitAg" + prefix, "fecha" + prefix, QString("sucursal"), QString("emision"), QString("importe")})
            EXPECT_TRUE(campos.contains(needed)) << needed.toStdString();
    }
    // One allowed value is a single blank, which would be lost if values were trimmed on loading.
    EXPECT_EQ(sys.OpenRecordset("SELECT * FROM Tindices WHERE IDTabPar=2 AND valorposible=' '").recordCount(), 1);
}

TEST_F(DemoInstallation, DueDatesCoverEveryRegimeBasisMonthAndFortnight)
{
    const int regimes = count(sys, "SELECT COUNT(*) AS n FROM Regimenes");
    // Two bases, 30 years (1998 to 2027), 12 months and 3 values of quincena: 2160 rows for each
    // regime.
    const int expected = regimes * 2 * 30 * 12 * 3;
    // The filters admit no more than the expected combinations, so the distinct count reaches that
    // number only if none is absent. The plain count after it must give the same number, which
    // also rules out rows for other years or unknown regimes.
    EXPECT_EQ(count(sys, "SELECT COUNT(*) AS n FROM (SELECT DISTINCT v.nroReg, v.percibido, v.año, v.mes, v.quincena "
                         "FROM vencimientos v JOIN Regimenes r ON r.idReg=v.nroReg "
                         "WHERE v.año BETWEEN 1998 AND 2027 AND v.mes BETWEEN 1 AND 12 AND v.quincena IN (0,1,2) "
                         "AND v.percibido IN (0,1))"),
              expected);
    EXPECT_EQ(count(sys, "SELECT COUNT(*) AS n FROM vencimientos"), expected);  // no duplicates

    const Recordset all = sys.OpenRecordset("SELECT * FROM vencimientos");
    for (int i = 0; i < all.recordCount(); ++i) {
        const QDate due = all.value(i, "fechaVenc").toDate();
        const QDate start(all.value(i, "año").toInt(), all.value(i, "mes").toInt(), 1);
        ASSERT_TRUE(due.isValid());
        // Qt numbers the days from Monday as 1, so below 6 means Monday to Friday.
        ASSERT_LT(due.dayOfWeek(), 6) << due.toString(Qt::ISODate).toStdString();
        // The due date falls after the period ends. For January 1998 that is after the 15th when
        // quincena is 1, after the 31st when it is 0 or 2, and in each case before 1 March.
        ASSERT_GT(due, start.addDays(all.value(i, "quincena").toInt() == 1 ? 14 : start.daysInMonth() - 1));
        ASSERT_LT(due, start.addMonths(2));
    }
}

TEST_F(DemoInstallation, InterestRatesCoverEveryMonthWithoutGaps)
{
    const Recordset rates = sys.OpenRecordset("SELECT * FROM Interes ORDER BY fechaIni");
    // The 372 months from January 1997 to December 2027, one row each.
    ASSERT_EQ(rates.recordCount(), 31 * 12);
    QDate month(1997, 1, 1);
    for (int i = 0; i < rates.recordCount(); ++i, month = month.addMonths(1)) {
        ASSERT_EQ(rates.value(i, "fechaIni").toDate(), month);
        // The last day is found as the day before the next month starts, so February 1997 must end
        // on the 28th. With each start checked against the running month, neither gap nor overlap
        // can pass.
        ASSERT_EQ(rates.value(i, "fechaFin").toDate(), month.addMonths(1).addDays(-1));
        const Coefficient r = rates.value(i, "interes").value<Coefficient>();
        ASSERT_GE(r, Coefficient::fromInt(2));
        ASSERT_LE(r, Coefficient::fromInt(3));
    }
}

TEST_F(DemoInstallation, DatabasesRefuseAWrongPassword)
{
    // The fixture's own sessions are closed first, so that they cannot influence how the files
    // open below.
    sys.Close();
    app.Close();
    host.Close();
    for (const QString& path : {appDbPath(home), systemDbPath(home), hostDbPath(home)}) {
        DataSession db;
        EXPECT_EQ(db.Open(path, "otra", false, true), DbErrorNumber::BadPassword) << path.toStdString();
        // The same object is opened again: a refused password must leave it usable, and success
        // here shows that the password was what the first attempt failed on.
        EXPECT_EQ(db.Open(path, kPassword, false, false), 0) << path.toStdString();
    }
}

TEST_F(NewInstallation, RefusesToReplaceAnExistingDatabase)
{
    // Without the demo no host database is made.
    createInstallation(home, kPassword, false, sourceData());
    EXPECT_FALSE(QFileInfo::exists(hostDbPath(home)));
    // The bytes are kept to compare the whole file after both refused attempts, not just its
    // presence.
    const QByteArray before = [&] { QFile f(systemDbPath(home)); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    EXPECT_TRUE(thrownDescription([&] { createInstallation(home, kPassword, false, sourceData()); }).contains("Ya existe"));

    // Only Sistema.db left: still refused, and no kivar.db appears.
    ASSERT_TRUE(QFile::remove(appDbPath(home)));
    EXPECT_TRUE(thrownDescription([&] { createInstallation(home, kPassword, false, sourceData()); }).contains("Sistema.db"));
    EXPECT_FALSE(QFileInfo::exists(appDbPath(home)));
    QFile f(systemDbPath(home));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A host database that exists already belongs to the host system: never replaced.
    QTemporaryDir other;
    const QString otherHome = QDir(other.path()).filePath("kivar");
    QFile host(QDir(other.path()).filePath("wexa.db"));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.write("datos del sistema anfitrión");
    host.close();
    EXPECT_TRUE(thrownDescription([&] { createInstallation(otherHome, kPassword, true, sourceData()); }).contains("wexa.db"));
    // The refusal has to come before anything is written: not even the installation folder may
    // appear.
    EXPECT_FALSE(QFileInfo::exists(otherHome));

    EXPECT_FALSE(thrownDescription([&] { createInstallation(otherHome, QString(), false, sourceData()); }).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(otherHome));
}

TEST_F(NewInstallation, BadValueIsNamedByFileLineAndColumnAndLeavesNothingBehind)
{
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* line;
        const char* column;
    };
    const Case cases[] = {
        {"recargo.csv", "30,10.00", "30,diez", "línea 3", "\"recargo\""},
        {"Regimenes.csv", "importación\",0,1,1,0", "importación\",0,2,1,0", "línea 4", "\"per\""},
        {"vencimientos.csv", "1,0,1998,1,1,1998-01-26", "1,0,1998,1,1,1998-02-30", "línea 3", "\"fechaVenc\""},
        {"Interes.csv", "1997-02-01,1997-02-28,2.75", "1997-02-01,1997-02-28,2,75", "línea 3", ""},
        {"secuencias.csv", "0,\"Original\"", "70000,\"Original\"", "línea 2", "\"codigo\""},
        {"demo/domicilio.csv", "\"Av. San Martín\"", "\"Avenida General San Martín\"", "línea 2", "\"calle\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case damages a fresh copy, so faults do not add up and the shipped data stays as it
        // is.
        QTemporaryDir work;
        const QString data = QDir(work.path()).filePath("share/data");
        copyTree(sourceData(), data);
        replaceInFile(QDir(data).filePath(c.file), QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        const QString target = QDir(work.path()).filePath("inst/kivar");

        const QString message = thrownDescription([&] { createInstallation(target, kPassword, true, data); });
        // The message is searched for the bare file name, so demo/domicilio.csv is matched as
        // domicilio.csv.
        EXPECT_TRUE(message.contains(QFileInfo(c.file).fileName())) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.line))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.column))) << message.toStdString();
        // The parent folder inst did not exist before the call, so it must be gone too, not only
        // the installation inside it.
        EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath("inst"))) << filesUnder(work.path()).join(' ').toStdString();
    }
}

TEST(ReferenceDataCsv, ReadsQuotingAndRejectsMalformedFiles)
{
    QTemporaryDir dir;
    // Returns the full path. The file is closed as the lambda ends, so its bytes are on disk
    // before the reader opens it; writing the same name again replaces the content.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    // The byte order mark is a literal of its own because the a after it would otherwise be read
    // as another hexadecimal digit of the escape. The sample mixes both kinds of line ending and
    // holds a doubled quote and a line break inside quoted values.
    const QList<CsvRecord> ok = readCsvFile(write("ok.csv", "\xEF\xBB\xBF" "a,b\r\n\"x, \"\"y\"\"\",\"dos\nlíneas\"\r\n\r\n,\n"));
    ASSERT_EQ(ok.size(), 3);
    EXPECT_EQ(ok[1].fields, (QStringList{"x, \"y\"", "dos\nlíneas"}));
    EXPECT_EQ(ok[2].line, 5);
    EXPECT_EQ(ok[2].fields, (QStringList{"", ""}));

    // The quote is still open at the end of the file, yet the line named is the one where it was
    // opened.
    EXPECT_TRUE(thrownDescription([&] { readCsvFile(write("open.csv", "a,b\n1,\"sin cierre\n")); }).contains("línea 2"));
    EXPECT_TRUE(thrownDescription([&] { readCsvFile(write("stray.csv", "a,b\n1,2\n3,x\"y\n")); }).contains("línea 3"));
    EXPECT_TRUE(thrownDescription([&] { readCsvFile(write("latin.csv", "a\n\xE1\n")); }).contains("UTF-8"));

    // Values are converted by their column's kind; empty non-text values are NULL.
    test::TempInstallation inst;
    DataSession::Create(inst.path("s.db"), kPassword, DatabaseKind::System);
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("s.db"), kPassword, false, false), 0);
    // The result is the number of data rows, without the header. The header may leave out columns
    // of the table, such as desde and hasta here.
    EXPECT_EQ(loadCsvIntoTable(db, "importacion",
                               write("importacion.csv", "idTipoReg,orden,valorMi,valorMa,campo,NoSeImporta\n"
                                                        "1,1,,-12.5,\"\",1\n")),
              1);
    const Recordset r = db.OpenRecordset("SELECT * FROM importacion");
    EXPECT_TRUE(r.value("valorMi").isNull());
    EXPECT_EQ(r.value("valorMa").value<Coefficient>(), Coefficient::parsePlain("-12.5").value());
    EXPECT_EQ(r.value("campo").toString(), "");
    EXPECT_TRUE(r.value("NoSeImporta").toBool());

    struct Bad {
        QByteArray text;
        const char* expected;
    };
    const Bad bad[] = {
        {"hasta,recargo\n15,5.00\n30\n", "línea 3"},                                // too few values
        {"hasta,recargo,otra\n15,5.00,1\n", "\"otra\""},                           // unknown column
        {"hasta,recargo,hasta\n1,2,3\n", "repetida"},                              // repeated column
        {"hasta,recargo\n15,5.123456789\n", "columna \"recargo\""},                // nine decimals
        {"hasta,recargo\n15.5,5\n", "columna \"hasta\""},                          // not whole
        {"hasta,recargo\n40000,5\n", "columna \"hasta\""},                         // beyond 16 bits
    };
    for (const Bad& b : bad) {
        // All cases share one session and one table, so a refused load must leave the session able
        // to report the next fault.
        const QString message = thrownDescription([&] { loadCsvIntoTable(db, "recargo", write("recargo.csv", b.text)); });
        EXPECT_TRUE(message.contains("recargo.csv") && message.contains(b.expected))
            << b.text.toStdString() << " -> " << message.toStdString();
    }
}

TEST_F(NewInstallation, BatchVerbExitCodes)
{
    // Runs init with the given arguments and no installation folder in the environment, so the
    // folder comes from the arguments alone. The error text is handed back only when asked for.
    auto run = [&](const QStringList& args, QString* err = nullptr) {
        QProcessEnvironment env = installationEnvironment({});
        env.insert("KIVAR_DATA_DIR", sourceData());
        const ProgramRun r = runProgram("kivar-batch", QStringList{"init"} + args, env);
        if (err) *err = r.err;
        return r.exitCode;
    };
    QString err;
    // A second folder name is a wrong call: it ends with 2, before anything is created.
    EXPECT_EQ(run({home, "otra"}), 2);
    EXPECT_FALSE(QFileInfo::exists(home));
    // Without a folder, where the program looks for its installation.
    {
        // Here the environment names the folder and the verb gets no argument; the installation
        // must appear in that folder.
        QProcessEnvironment env = installationEnvironment(home + QStringLiteral("-propia"));
        env.insert("KIVAR_DATA_DIR", sourceData());
        const ProgramRun r = runProgram("kivar-batch", {"init"}, env);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(installationExists(home + QStringLiteral("-propia")));
    }

    // Succeeds only because the wrong call above left home untouched, and it sets up the refusal
    // that follows.
    EXPECT_EQ(run({home, "--demo"}, &err), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(systemDbPath(home)));
    EXPECT_TRUE(QFileInfo::exists(hostDbPath(home)));

    // A well-formed call that cannot be carried out ends with 1, distinct from the 2 of a wrong
    // call.
    EXPECT_EQ(run({home}, &err), 1);
    EXPECT_TRUE(err.contains("Ya existe")) << err.toStdString();
}
