// The filed copy of each generation and what changed since: generated
// through kivar-batch, then changed through every kind of edit and back, the
// browser's mark and the differences checked against records compared by
// hand, the rectification, a second filing, the deletion.

#include "presentation/filed_copy.h"
#include "store/cursor.h"
#include "store/filing_installation.h"
#include "support/file_contents.h"
#include "support/run_program.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>

using namespace kivar;
using namespace kivar::test;

namespace {

struct FiledCopy : ::testing::Test {
    Filing base{10};
    QTemporaryDir work;
    QString out = work.filePath("envio");
    ProgramRun last;

    void SetUp() override
    {
        QDir().mkpath(out);
        base.inst.copyReports();
        // The rows as the form would have them: with the CUIT withheld from.
        DataSession db;
        ASSERT_EQ(db.Open(base.inst.path("kivar.db"), kPassword, true, false), 0);
        db.Execute("UPDATE retenciones SET cuitAgRet=?", {kOtroCuit});
    }

    int batch(const QStringList& args)
    {
        last = runProgram("kivar-batch", args, installationEnvironment(base.inst.dir()), 120000);
        return last.exitCode;
    }
    QStringList key(const char* verb, int seq = 0) const
    {
        QStringList k = base.keyArgs(verb);
        k[k.indexOf("--seq") + 1] = QString::number(seq);
        return k;
    }
    // The "Generada" column of the declaration of sequence `seq`.
    QString generada(int seq = 0)
    {
        EXPECT_EQ(batch({"ddjj-list", kCuit, "--reg", QString::number(kMensual), "--kind", "ret"}), 0) << last.err.toStdString();
        for (const QString& line : last.out.split('\n')) {
            const QStringList f = line.split('\t');
            if (f.size() == 5 && f[0] == "2001" && f[2] == QString::number(seq)) return f[4];
        }
        return "(no está)";
    }
    QStringList diff(int seq = 0)
    {
        EXPECT_EQ(batch(key("filed-diff", seq)), 0) << last.err.toStdString();
        return last.out.trimmed().split('\n').mid(2);
    }
    // Applies `change`, checks the mark and that the differences start with
    // `first` (and hold `count` lines starting as its first does), then
    // applies `undo` and checks that the declaration reads as filed again.
    void changedAndBack(const QStringList& change, const QStringList& first, int count, const QList<QStringList>& undo)
    {
        SCOPED_TRACE(change.join(' ').toStdString());
        ASSERT_EQ(batch(change), 0) << last.err.toStdString();
        EXPECT_EQ(generada(), QStringLiteral("Si · modificada"));
        const QStringList d = diff();
        EXPECT_EQ(d.mid(0, first.size()), first) << d.join('\n').toStdString();
        EXPECT_EQ(d.filter(QRegularExpression("^" + QRegularExpression::escape(first[0].left(first[0].indexOf(':'))).replace(
                                                             QRegularExpression("\\d+"), "\\d+"))).size(), count);
        for (const QStringList& u : undo) ASSERT_EQ(batch(u), 0) << last.err.toStdString();
        EXPECT_EQ(generada(), "Si");
        EXPECT_EQ(diff(), QStringList{"Sin cambios desde la presentación."});
    }
    struct Row { int formulario; QString archivo, sha256; int verificador, cantReg; QByteArray registros; bool entregada; };
    QList<Row> filedRows(int seq = 0)
    {
        DataSession db;
        EXPECT_EQ(db.Open(base.inst.path("kivar.db"), kPassword, true, false), 0);
        Cursor c(db, "SELECT formulario, archivo, sha256, verificador, cantReg, registros, entregada FROM presentaciones "
                     "WHERE secuencia=? ORDER BY rowid", {seq});
        QList<Row> rows;
        while (c.next())
            rows.append({c.int32(0), c.text(1), c.text(2), c.int32(3), c.int32(4), c.stored(5).toByteArray(), c.flag(6)});
        return rows;
    }
};

QString sha256(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); }

TEST_F(FiledCopy, KeepsWhatWasDeliveredAndTellsEveryChangeUntilItIsUndone)
{
    const QString records = work.filePath("registros.txt");
    ASSERT_EQ(batch(key("submission") + QStringList{"--form", "5011", "--out", out, "--records", records}), 0)
        << last.err.toStdString();
    const QStringList files = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QByteArray delivered = fileContents(QDir(out).filePath(files[0]));

    // The filed copy: the writer's records byte for byte, the file's name,
    // its SHA-256 as delivered, the form and the verification number.
    const QList<Row> filed = filedRows();
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].formulario, 5011);
    EXPECT_EQ(filed[0].archivo, files[0]);
    EXPECT_EQ(filed[0].sha256, sha256(delivered));
    EXPECT_EQ(QStringLiteral("%1F5011.dat").arg(filed[0].verificador, 6, 10, QLatin1Char('0')), files[0]);
    EXPECT_EQ(filed[0].registros, fileContents(records));
    EXPECT_EQ(filed[0].cantReg, 509);  // 01 02 03, 500 x 04, 06, 10, 13, three 98
    EXPECT_TRUE(filed[0].entregada);
    EXPECT_EQ(generada(), "Si");
    EXPECT_EQ(diff(), QStringList{"Sin cambios desde la presentación."});

    // Row 3 (dated 04/05/2001, 1,03) as record 04 carries it, by hand.
    const QString fila3 = QStringLiteral("CUIT 20123456786, fecha 04/05/2001, sucursal 1, emisión 3, importe %1");
    const QStringList fila3Cambiada{QStringLiteral("Fila 3 modificada: antes %1; ahora %2").arg(fila3.arg("1,03"), fila3.arg("1.234,56"))};
    const QStringList changeRow = key("ret-change") + QStringList{"--nroRet", "3", "--importe", "1234,56"};
    const QStringList backRow = key("ret-change") + QStringList{"--nroRet", "3", "--importe", "1,03"};
    ASSERT_EQ(batch(changeRow), 0) << last.err.toStdString();
    EXPECT_EQ(generada(), QStringLiteral("Si · modificada"));
    const QStringList rowDiff = diff();
    ASSERT_FALSE(rowDiff.isEmpty());
    EXPECT_EQ(rowDiff[0], fila3Cambiada[0]);
    // Records 06, 10, 01 and 98 follow the amount: listed record by record.
    EXPECT_TRUE(rowDiff.filter(QRegularExpression("^Registro 06: antes \"06")).size() == 1) << rowDiff.join('\n').toStdString();
    EXPECT_TRUE(rowDiff.filter(QRegularExpression("^Liquidación, Total: antes ")).size() == 1) << rowDiff.join('\n').toStdString();
    ASSERT_EQ(batch(backRow), 0);
    EXPECT_EQ(generada(), "Si");

    const QString nueva = QStringLiteral("Fila 501 agregada: CUIT 20123456786, fecha 20/05/2001, sucursal 7, emisión 99, importe 0,01");
    changedAndBack(key("ret-add") + QStringList{"--cuitAgRet", kOtroCuit, "--fechaRet", "20/05/2001", "--sucursal", "7",
                                                "--emision", "99", "--importe", "0,01"},
                   {nueva}, 1, {key("ret-delete") + QStringList{"--nroRet", "501"}});
    changedAndBack(key("pcuenta-add") + QStringList{"--fecha", "10/05/2001", "--importe", "1,00"},
                   {"Pago a cuenta agregado: 10/05/2001 1,00"}, 1, {key("pcuenta-delete") + QStringList{"--nroPCuenta", "1"}});
    // The import's ten lines, each dated 10/05/2001 with 10,00, numbered on.
    QList<QStringList> deletes;
    for (int n = 501; n <= 510; ++n) deletes << key("ret-delete") + QStringList{"--nroRet", QString::number(n)};
    changedAndBack(key("import") + QStringList{"--file", base.importFile},
                   {"Fila 501 agregada: CUIT 20123456786, fecha 10/05/2001, sucursal 2001, emisión 1, importe 10,00"}, 10,
                   deletes);

    // A rectification: the copy into the next sequence, with no filed copy of its own.
    ASSERT_EQ(batch(key("ddjj-copy") + QStringList{"--to", "1"}), 0) << last.err.toStdString();
    EXPECT_EQ(generada(1), "No");
    EXPECT_TRUE(filedRows(1).isEmpty());
    EXPECT_NE(batch(key("filed-diff", 1)), 0);
    EXPECT_TRUE(last.err.contains("no tiene una presentación guardada")) << last.err.toStdString();

    // Filed again after a change: both filings kept, the mark against the last.
    ASSERT_EQ(batch(changeRow), 0);
    const QString out2 = work.filePath("envio2");
    QDir().mkpath(out2);
    ASSERT_EQ(batch(key("submission") + QStringList{"--form", "5011", "--out", out2}), 0) << last.err.toStdString();
    ASSERT_EQ(filedRows().size(), 2);
    EXPECT_NE(filedRows()[1].sha256, filedRows()[0].sha256);
    EXPECT_EQ(generada(), "Si");
    ASSERT_EQ(batch(backRow), 0);
    EXPECT_EQ(diff().value(0), QStringLiteral("Fila 3 modificada: antes %1; ahora %2").arg(fila3.arg("1.234,56"), fila3.arg("1,03")));
    ASSERT_EQ(batch(changeRow), 0);

    // The liquidation stored again, due and paid today: its figures change.
    const QDate venc = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(1);
    ASSERT_EQ(batch(key("liq-store") + QStringList{"--deposito", venc.addDays(20).toString("dd/MM/yyyy"), "--vencimiento",
                                                   venc.toString("dd/MM/yyyy")}),
              0)
        << last.err.toStdString();
    EXPECT_EQ(generada(), QStringLiteral("Si · modificada"));
    EXPECT_FALSE(diff().filter(QRegularExpression("^Liquidación, (Interés|Recargo): antes ")).isEmpty());

    // A deleted branch: every row listed as removed.
    ASSERT_EQ(batch(key("ddjj-delete-branch") + QStringList{"--node", "ret"}), 0) << last.err.toStdString();
    EXPECT_EQ(diff().filter(QRegularExpression("^Fila \\d+ eliminada: ")).size(), 500);
    // Without its liquidation the file cannot be made: said, rows still compared.
    ASSERT_EQ(batch(key("ddjj-delete-branch") + QStringList{"--node", "liqImpR2"}), 0) << last.err.toStdString();
    const QStringList sinLiq = diff();
    EXPECT_TRUE(sinLiq.value(0).startsWith("Hoy no se puede generar el archivo: ")) << sinLiq.join('\n').toStdString();
    EXPECT_EQ(sinLiq.filter(QRegularExpression("^Fila \\d+ eliminada: ")).size(), 500);

    // Printed through the report service.
    const QString pdf = work.filePath("cambios.pdf");
    ASSERT_EQ(batch(key("print") .mid(0, 1) + QStringList{"rpdiferencias"} + key("print").mid(1) + QStringList{"--pdf", pdf}), 0)
        << last.err.toStdString();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Cambios desde la presentación")) << printed.left(2000).toStdString();
    EXPECT_TRUE(printed.contains("Fila 1 eliminada")) << printed.left(2000).toStdString();

    // Deleting the declaration leaves none of its filed copies.
    ASSERT_EQ(batch(key("ddjj-delete")), 0) << last.err.toStdString();
    EXPECT_TRUE(filedRows().isEmpty());
}

} // namespace

// A row changed in a field its record carries while the count and the
// totals stay (a CUIT, a date within the same fortnight, a voucher number)
// still tells the declaration changed, and its undoing reads as filed again.
TEST_F(FiledCopy, ARowChangedWithoutChangingTheTotalsIsStillTold)
{
    ASSERT_EQ(batch(key("submission") + QStringList{"--form", "5011", "--out", out}), 0) << last.err.toStdString();
    ASSERT_EQ(generada(), "Si");
    const struct {
        QStringList change, back;
    } cases[] = {
        {{"--nroRet", "3", "--cuitAgRet", "27301234568"}, {"--nroRet", "3", "--cuitAgRet", "20123456786"}},
        {{"--nroRet", "3", "--fechaRet", "05/05/2001"}, {"--nroRet", "3", "--fechaRet", "04/05/2001"}},
        {{"--nroRet", "3", "--emision", "99999"}, {"--nroRet", "3", "--emision", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.join(' ').toStdString());
        ASSERT_EQ(batch(key("ret-change") + c.change), 0) << last.err.toStdString();
        EXPECT_EQ(generada(), QStringLiteral("Si · modificada"));
        EXPECT_TRUE(diff().value(0).startsWith(QStringLiteral("Fila 3 modificada: antes "))) << diff().join('\n').toStdString();
        ASSERT_EQ(batch(key("ret-change") + c.back), 0) << last.err.toStdString();
        EXPECT_EQ(generada(), "Si");
    }
}
