// Each declaration's kept count and totals against a recount of its rows:
// after every step of random sequences of the verbs that store, change or
// delete detail rows (kivar-batch run as a script runs it), after an import
// killed in the middle, and through kivar-batch verify.

#include "import/import_fixture.h"
#include "store/cursor.h"
#include "store/detail_sums.h"
#include "store/transaction.h"
#include "support/run_program.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <map>
#include <random>

using namespace kivar;
using namespace kivar::test;

namespace {

using Clave = std::tuple<QString, int, int, int, int, int, bool>;
// The test's own tally of one declaration, in raw units where 100 stands for 1,00. A default-built
// one, all zeros, means a declaration without rows, and the comparisons below rely on that.
struct Cuenta {
    int filas = 0;
    qint64 total = 0, q1 = 0, q2 = 0;
    bool operator==(const Cuenta&) const = default;
};
// gtest prints both sides of a failed comparison through this operator. Without it a mismatch
// would show as bytes.
std::ostream& operator<<(std::ostream& os, const Cuenta& c)
{
    return os << c.filas << " filas, " << c.total << "/" << c.q1 << "/" << c.q2;
}

// The count and amounts of kept totals, their digest aside (the digest is
// checked against the store's own recount).
TotalesDetalle cifras(TotalesDetalle t)
{
    // With the digest at zero, kept totals can be compared with a literal that gives just the
    // count and the three amounts.
    t.huella = 0;
    return t;
}

// Tests change the store by running kivar-batch or by SQL on a session of their own, then call
// comparo, which opens the file afresh and sets the kept totals against rows counted here.
struct KeptTotals : ::testing::Test, ImportFixture {
    BatchRunner batch;
    // The seed is fixed so that a failing sequence can be run again. The generator's numbers are
    // set by the C++ standard but the distribution's are not, so another standard library may give
    // another sequence.
    std::mt19937 azar{20011};
    // Goes up by one for each generated row, by argument list or by import line, so no two of them
    // share a number within a test.
    int emision = 1;

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        // Registers the CUIT for the four pairs of regime and kind that the fixture's four
        // declarations use.
        for (int reg : {kMensual, kQuincenal})
            for (bool ret : {true, false})
                ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", reg}, {"retencion", ret}});
        // The fixture's sessions end here because from now on the file is opened by the
        // kivar-batch process and by sessions the tests open by path.
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }

    int azarEntre(int desde, int hasta) { return std::uniform_int_distribution<int>(desde, hasta)(azar); }

    // The order is that of Clave and of the first seven columns in both SELECTs below. año,
    // periodo, secuencia, quincena and nroReg are all int, so swapping two of them would still
    // compile and would pair the wrong declarations.
    static Clave claveDe(const DeclarationKey& k)
    {
        return {k.cuit, k.año, k.periodo, k.secuencia, k.quincena, k.nroReg, k.retencion};
    }

    // The rows counted here, apart from the program: by declaration, with
    // the fortnights taken from the dates as dates.
    std::map<Clave, Cuenta> recuentoPropio(DataSession& db, const QString& tabla, const QString& fecha,
                                           std::map<Clave, QList<int>>* numeros = nullptr)
    {
        std::map<Clave, Cuenta> out;
        // Columns 0 to 6 are the key, 7 is the amount, 8 the date and 9 the row number. The date
        // and number columns have different names in the two detail tables, so they are filled in
        // along with the table.
        Cursor c(db, QStringLiteral("SELECT cuit, año, periodo, secuencia, quincena, nroReg, retencion, importe, %1, %2 "
                                    "FROM %3")
                         .arg(fecha, QString(tabla == "retenciones" ? "nroRet" : "nroPer"), tabla));
        while (c.next()) {
            const Clave k{c.text(0), c.int32(1), c.int32(2), c.int32(3), c.int32(4), c.int32(5), c.flag(6)};
            // The first row of a declaration creates its zeroed entry here. A declaration without
            // rows therefore has no entry at all, which guardadas has to match.
            Cuenta& n = out[k];
            const qint64 importe = c.money(7).raw();
            const QDate f = c.date(8);
            ++n.filas;
            n.total += importe;
            // A date outside the declared month counts in the total and in neither fortnight. For
            // a declaration of 05/2001, a row of the 15th goes to q1, one of the 16th to q2, and
            // one of 30/04/2001 to the total alone, so q1 + q2 may differ from total.
            if (f.year() == std::get<1>(k) && f.month() == std::get<2>(k)) (f.day() <= 15 ? n.q1 : n.q2) += importe;
            // Both detail tables are collected into the same map. The kind is part of the key, so
            // a retention's numbers do not mix with a perception's.
            if (numeros) (*numeros)[k] << c.int32(9);
        }
        return out;
    }

    // Reads the kept totals into the same shape as recuentoPropio gives. An all-zero row has to be
    // dropped, because the recount has no entry for a declaration without rows and the two sizes
    // would differ.
    std::map<Clave, Cuenta> guardadas(DataSession& db, const QString& sumas)
    {
        std::map<Clave, Cuenta> out;
        Cursor c(db, QStringLiteral("SELECT cuit, año, periodo, secuencia, quincena, nroReg, retencion, filas, total, q1, q2 "
                                    "FROM %1")
                         .arg(sumas));
        while (c.next()) {
            const Cuenta n{c.int32(7), c.money(8).raw(), c.money(9).raw(), c.money(10).raw()};
            if (n == Cuenta{}) continue;  // a declaration whose rows are all gone
            out[{c.text(0), c.int32(1), c.int32(2), c.int32(3), c.int32(4), c.int32(5), c.flag(6)}] = n;
        }
        return out;
    }

    // Compares both tables; returns the row numbers of every declaration.
    std::map<Clave, QList<int>> comparo(const QString& paso)
    {
        // Opening the file is part of what some tests check: an older file is upgraded by this
        // open, so the totals compared afterwards are those that the upgrade counted.
        DataSession db;
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0) << db.OpenError().toStdString();
        std::map<Clave, QList<int>> numeros;
        for (const auto& d : detallesSumados()) {
            const auto contadas = recuentoPropio(db, d.tabla, d.fecha, &numeros);
            const auto kept = guardadas(db, d.sumas);
            // The loop below walks the counted declarations, so a kept entry for a declaration
            // that has no rows would go unseen there. Comparing the sizes catches it.
            EXPECT_EQ(kept.size(), contadas.size()) << paso.toStdString() << " " << d.tabla.toStdString();
            for (const auto& [k, n] : contadas) {
                // A declaration with rows but no kept entry is compared as zeros, so the failure
                // prints what was counted instead of reading past the end of the map.
                const auto it = kept.find(k);
                EXPECT_EQ(it == kept.end() ? Cuenta{} : it->second, n) << paso.toStdString() << " " << d.tabla.toStdString() << " secuencia "
                                         << std::get<3>(k);
            }
        }
        return numeros;
    }

    // The file as the previous version left it: no kept totals.
    void comoLaVersionAnterior()
    {
        DataSession db;
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
        // The triggers are dropped by name because they fire on changes to the detail tables.
        // SQLite drops along with a table only the triggers attached to it, so without this they
        // would stay and write to tables that are gone.
        for (const char* t : {"sumasRet_alta", "sumasRet_baja", "sumasRet_cambio", "sumasPer_alta", "sumasPer_baja",
                              "sumasPer_cambio"})
            db.Execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(t));
        db.Execute("DROP TABLE sumasRet");
        db.Execute("DROP TABLE sumasPer");
        // The lowered version is what makes the next open run the upgrade. It is set once the
        // triggers and tables are gone, so the file then matches the version it declares.
        db.SetSchemaVersion(4);
    }

    // detalleArgs removes --kind and its value by position, so the CUIT, --reg and its number must
    // stay ahead of them.
    QStringList claveArgs(const DeclarationKey& k)
    {
        return {kCuit, "--reg", QString::number(k.nroReg), "--kind", k.retencion ? "ret" : "per", "--year",
                QString::number(k.año), "--month", QString::number(k.periodo), "--seq", QString::number(k.secuencia),
                "--quincena", QString::number(k.quincena)};
    }
    // A detail verb takes no --kind: its name tells.
    QStringList detalleArgs(const QString& verbo, const DeclarationKey& k)
    {
        QStringList a = QStringList{verbo} + claveArgs(k);
        // With the verb in front the list is verb, CUIT, --reg, number, --kind, kind. The first
        // removal at 4 takes --kind, which moves its value into place 4 for the second.
        a.removeAt(4);
        a.removeAt(4);
        return a;
    }
    // Gives amounts from 0,00 to 999,99 with two decimals: 7 and 5 give "7,05". Zero is refused
    // for a retention, which the random sequence allows for. The verbs are given a decimal comma,
    // while the import lines below use a point.
    QString importeAlAzar() { return QStringLiteral("%1,%2").arg(azarEntre(0, 999)).arg(azarEntre(0, 99), 2, 10, QLatin1Char('0')); }
    QString fechaAlAzar()
    {
        // Mostly the declared month (both fortnights and their ends), at times the month before.
        const int dia = QList<int>{1, 15, 16, 31, azarEntre(1, 31), azarEntre(1, 31)}[azarEntre(0, 5)];
        // About one date in ten is 30 April, the day before the declared month, so that some rows
        // count in the total without belonging to a fortnight.
        return azarEntre(0, 9) == 0 ? QStringLiteral("30/04/2001") : QStringLiteral("%1/05/2001").arg(dia, 2, 10, QLatin1Char('0'));
    }
    QStringList camposAlAzar(bool ret)
    {
        const QString em = QString::number(emision++);
        if (ret)
            return {"--cuitAgRet", kOtroCuit, "--fechaRet", fechaAlAzar(), "--sucursal", "1", "--emision", em,
                    "--importe", importeAlAzar()};
        const QString importe = importeAlAzar();
        return {"--cuitAgPer", kOtroCuit, "--fechaPer", fechaAlAzar(), "--tipoComprobante", "F", "--letraComprobante",
                "A", "--sucursal", "1", "--emision", em, "--baseImp", "99999,00", "--importe", importe};
    }
    // A row every check accepts.
    QStringList camposValidos(bool ret, const QString& fecha, const QString& importe)
    {
        // The caller chooses the date and the amount, so a test can write down the exact totals it
        // expects. Only the emission number is taken from the counter.
        const QString em = QString::number(emision++);
        if (ret)
            return {"--cuitAgRet", kOtroCuit, "--fechaRet", fecha, "--sucursal", "1", "--emision", em, "--importe", importe};
        return {"--cuitAgPer", kOtroCuit, "--fechaPer", fecha, "--tipoComprobante", "F", "--letraComprobante", "A",
                "--sucursal", "1", "--emision", em, "--baseImp", "99999,00", "--importe", importe};
    }
    // These rows use sucursal 2 where the verbs' rows use 1, and their dates stay within May. Each
    // line takes its own number, so repeated imports into one declaration do not repeat a row.
    QString archivoAlAzar(bool ret, int lineas)
    {
        QStringList l;
        for (int i = 0; i < lineas; ++i) {
            const QString f = QStringLiteral("%1/05/2001").arg(azarEntre(1, 31), 2, 10, QLatin1Char('0'));
            const QString importe = QStringLiteral("%1.%2").arg(azarEntre(0, 999)).arg(azarEntre(0, 99), 2, 10, QLatin1Char('0'));
            const QString em = QString::number(emision++);
            l << (ret ? lineaRet(kOtroCuit, f, "2", em, importe) : lineaPer(kOtroCuit, f, "F", "A", "2", em, "99999.00", importe));
        }
        return archivo(l);
    }
};

} // namespace

TEST_F(KeptTotals, EqualARecountAfterEveryStepOfRandomSequencesOfTheVerbs)
{
    const QList<DeclarationKey> originales{retMensual, retQ2, perMensual, perQ2};
    // Holds the row numbers in the store after the last step. Change and delete pick their row
    // from it, so it must be refreshed after every verb that runs.
    std::map<Clave, QList<int>> numeros = comparo("inicio");
    for (int paso = 0; paso < 90; ++paso) {
        DeclarationKey k = originales[azarEntre(0, 3)];
        const bool ret = k.retencion;
        const int copia = azarEntre(0, 2);
        // copia is 1 or 2 in two draws out of three and is then used half the time, so about one
        // step in three aims at a copy. If that copy does not exist, the verb is run all the same.
        if (copia > 0 && azarEntre(0, 1) == 0) k.secuencia = copia;  // a copy, when it exists
        const QString tipo = ret ? "ret" : "per";
        const QList<int> nros = numeros[claveDe(k)];
        // Without rows the number falls back to 1, so change and delete are also tried on a row
        // that does not exist.
        const int nro = nros.isEmpty() ? 1 : nros[azarEntre(0, int(nros.size()) - 1)];
        QStringList args;
        // Of the ten draws three add a row, two import up to six and one each changes, deletes,
        // copies, deletes a declaration or deletes a branch. The weight on adding and importing
        // lets rows build up between deletions.
        switch (azarEntre(0, 9)) {
        case 0: case 1: case 2: args = detalleArgs(tipo + "-add", k) + camposAlAzar(ret); break;
        case 3:
            args = detalleArgs(tipo + "-change", k)
                   + QStringList{ret ? "--nroRet" : "--nroPer", QString::number(nro), "--importe", importeAlAzar(),
                                 ret ? "--fechaRet" : "--fechaPer", fechaAlAzar()};
            break;
        case 4: args = detalleArgs(tipo + "-delete", k) + QStringList{ret ? "--nroRet" : "--nroPer", QString::number(nro)}; break;
        case 5: case 6:
            args = QStringList{"import"} + claveArgs(k) + QStringList{"--file", archivoAlAzar(ret, azarEntre(1, 6))};
            break;
        case 7:
            // The source is set back to sequence 0, so copies come from an original and land on
            // sequence 1 or 2. One in four passes --sin-detalle.
            k.secuencia = 0;
            args = QStringList{"ddjj-copy"} + claveArgs(k) + QStringList{"--to", QString::number(azarEntre(1, 2))};
            if (azarEntre(0, 3) == 0) args << "--sin-detalle";
            break;
        case 8:
            if (k.secuencia == 0) k.secuencia = azarEntre(1, 2);  // the originals stay
            args = QStringList{"ddjj-delete"} + claveArgs(k);
            break;
        // Unlike ddjj-delete above, this one may also be aimed at an original.
        case 9: args = QStringList{"ddjj-delete-branch"} + claveArgs(k) + QStringList{"--node", azarEntre(0, 1) ? tipo : "main"}; break;
        }
        const int rc = batch.run(inst.dir(), args);
        // Refusals (a copy onto an existing one, a row over the limit) are
        // part of the sequence: what matters is that the totals follow.
        ASSERT_TRUE(rc == 0 || rc == 1) << args.join(' ').toStdString() << "\n" << batch.err.toStdString();
        numeros = comparo(QStringLiteral("paso %1: %2 (%3)").arg(paso).arg(args.first()).arg(rc));
        if (HasFailure()) return;  // the first step that went wrong says enough
    }
    // Something of every kind was stored along the way.
    EXPECT_GE(numeros.size(), 2u);
}

TEST_F(KeptTotals, AnImportKilledInTheMiddleLeavesTheTotalsAsTheyWere)
{
    // One row is stored first, so the totals that the kill could disturb are not simply zero.
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retMensual) + camposValidos(true, "02/05/2001", "1,00")), 0) << batch.err.toStdString();
    comparo("antes");
    // The file is made this long to give the import enough work to be still running when the kill
    // comes, after 150 ms in one round and 400 ms in the other.
    const QString grande = archivoAlAzar(true, 200000);
    for (int espera : {150, 400}) {
        QProcess p;
        p.setProcessEnvironment(installationEnvironment(inst.dir()));
        p.start(QStringLiteral(KIVAR_BINARY_DIR "/kivar-batch"), QStringList{"import"} + claveArgs(retMensual) + QStringList{"--file", grande});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(espera);
        // kill gives the process no chance to finish or undo its work. What the next open finds is
        // what had reached the file, with any unfinished transaction rolled back by SQLite.
        p.kill();
        // Waits until the process is gone, so that it no longer holds the file when comparo opens
        // it.
        p.waitForFinished();
        // The check is that the kept totals equal a recount of the rows present, so it holds at
        // whatever moment the kill arrived.
        comparo(QStringLiteral("corte a los %1 ms").arg(espera));
    }
}

TEST_F(KeptTotals, VerifyReportsADifferenceAndMendsOnlyWhenAsked)
{
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "02/05/2001", "1,00")), 0) << batch.err.toStdString();
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("per-add", perMensual) + camposValidos(false, "20/05/2001", "3,00")), 0) << batch.err.toStdString();
    EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit}), 0) << batch.err.toStdString();
    EXPECT_EQ(batch.out.trimmed(), "Los totales guardados de todas las declaraciones coinciden con el recuento.");

    {
        // Totals that drifted (a store written by hand, a fault).
        DataSession db;
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
        // Adds one cent and one row to the kept figures, so verify must report 2 rows kept against
        // 1 counted. The DELETE below leaves the perception with no kept entry, which must be
        // reported as 0 rows and 0,00.
        db.Execute("UPDATE sumasRet SET total=total+1, filas=filas+1");
        db.Execute("DELETE FROM sumasPer");
    }
    // Hashes the bytes of the whole file. The session that altered the totals has ended by now, so
    // a different hash after verify would mean that verify itself wrote to the file.
    const auto huella = [&] {
        QFile f(inst.path("kivar.db"));
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray antes = huella();
    EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit}), 1);
    const QStringList lineas = batch.out.trimmed().split('\n');
    // One line for each of the two declarations that differ, the retention first, and then the
    // summary with their number.
    ASSERT_EQ(lineas.size(), 3) << batch.out.toStdString();
    EXPECT_TRUE(lineas[0].startsWith("Totales distintos del recuento en retenciones de la declaración 05/2001, secuencia 0, "
                                     "quincena 2"))
        << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].contains("guardados 2 filas")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].contains("recontados 1 filas")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].startsWith("Totales distintos del recuento en percepciones de la declaración 05/2001, secuencia 0, "
                                     "quincena 0, régimen "))
        << lineas[1].toStdString();
    EXPECT_TRUE(lineas[1].contains("guardados 0 filas, total 0,00")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[2].startsWith("2 declaraciones con totales distintos del recuento; nada se modificó"));
    EXPECT_EQ(huella(), antes);

    EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit, "--reparar"}), 0) << batch.err.toStdString();
    EXPECT_TRUE(batch.out.trimmed().endsWith("Se repararon los totales de 2 declaraciones.")) << batch.out.toStdString();
    comparo("reparado");
    EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit}), 0);
    // Three exit codes are told apart: 0 when the totals agree or were mended, 1 when they differ,
    // 2 for an option that verify does not know.
    EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit, "--otra"}), 2);
}

TEST_F(KeptTotals, AnOlderFileGetsItsTotalsCountedWhenUpgraded)
{
    // The 15th and the 16th lie on either side of the end of the first fortnight, so an upgrade
    // that split the month one day off would fail the comparison.
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "15/05/2001", "1,00")), 0) << batch.err.toStdString();
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "16/05/2001", "2,00")), 0) << batch.err.toStdString();
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("per-add", perQ2) + camposValidos(false, "31/05/2001", "3,00")), 0) << batch.err.toStdString();
    comoLaVersionAnterior();
    // Nothing has opened the file since it was set back, so the open inside comparo does the
    // upgrade. Two declarations hold rows: retQ2 with two and perQ2 with one.
    const auto numeros = comparo("actualizado");
    EXPECT_EQ(numeros.size(), 2u);
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    EXPECT_EQ(db.SchemaVersion(), currentSchemaVersion(DatabaseKind::App));
    EXPECT_EQ(sumasGuardadas(db, detalleSumado("retenciones"), retQ2).filas, 2);
}

// A trigger or an index the file lost (dropped by hand, a file mended with
// another tool) is built again by the next open, and the totals of what
// changed meanwhile are counted again before anything is read.
TEST_F(KeptTotals, AMissingTriggerOrIndexIsRebuiltAtTheNextOpenWithTheTotalsCountedAgain)
{
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "15/05/2001", "1,00")), 0) << batch.err.toStdString();
    {
        DataSession db;
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
        // The session stays open from here to the stray INSERT. The missing trigger is built again
        // on opening, so a new session in between would count the row and leave nothing to mend.
        db.Execute("DROP TRIGGER \"sumasRet_alta\"");
        db.Execute("DROP INDEX \"retenciones_ix1\"");
        // A row stored while the trigger is missing: the kept totals miss it.
        db.Execute("INSERT INTO retenciones (cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, nroRet, "
                   "cuitAgRet, fechaRet, sucursal, emision, importe) "
                   "SELECT cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, 2, cuitAgRet, '2001-05-20', "
                   "sucursal, emision + 1, 250 FROM retenciones");
        // Shows that the trigger was really gone: the table holds two rows and the kept count
        // still says one.
        EXPECT_EQ(sumasGuardadas(db, detalleSumado("retenciones"), retQ2).filas, 1);
    }
    // The kivar-batch process opens the file first, and that open rebuilds and recounts. Verify
    // therefore finds no difference, without --reparar.
    EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit}), 0) << batch.out.toStdString() << batch.err.toStdString();
    EXPECT_EQ(batch.out.trimmed(), "Los totales guardados de todas las declaraciones coinciden con el recuento.");
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    const TotalesDetalle kept = sumasGuardadas(db, detalleSumado("retenciones"), retQ2);
    EXPECT_EQ(kept.filas, 2);
    // The row of the 15th brings 100 to the first fortnight, and the stray one of the 20th brings
    // 250 to the second.
    EXPECT_EQ(kept.q1, Money::fromRaw(100));
    EXPECT_EQ(kept.q2, Money::fromRaw(250));
    // sqlite_master is SQLite's own list of what the file defines, so this looks for the trigger
    // and the index themselves and not for their effects.
    const auto has = [&](const char* type, const char* name) {
        return FormKit::Exists(db, "sqlite_master", {QStringLiteral("type=? AND name=?"), {type, name}});
    };
    EXPECT_TRUE(has("trigger", "sumasRet_alta"));
    EXPECT_TRUE(has("index", "retenciones_ix1"));
    // The next row is kept by the rebuilt trigger.
    db.Execute("INSERT INTO retenciones (cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, nroRet, "
               "cuitAgRet, fechaRet, sucursal, emision, importe) "
               "SELECT cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, 3, cuitAgRet, '2001-05-21', "
               "sucursal, emision + 2, 300 FROM retenciones WHERE nroRet=1");
    // The 250 recounted at the open plus the 300 just inserted. A rebuilt trigger that did not
    // fire would leave 250, and one that fired twice would give 850.
    EXPECT_EQ(sumasGuardadas(db, detalleSumado("retenciones"), retQ2).q2, Money::fromRaw(550));
    db.Close();
    EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit}), 0) << batch.out.toStdString();
}

TEST_F(KeptTotals, TheSuspensionOfTheTriggersRefusesToRunOutsideATransaction)
{
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    // The object is a temporary, so where it can be built it also ends within the same statement.
    // Outside a transaction the constructor must throw.
    EXPECT_THROW(SumasSuspendidas(db, detalleSumado("retenciones")), Error);
    // The refusal has to come before anything is dropped. Otherwise the trigger would be lost with
    // no transaction to bring it back.
    EXPECT_TRUE(FormKit::Exists(db, "sqlite_master", {QStringLiteral("type='trigger' AND name=?"), {"sumasRet_alta"}}));
    Transaction tx(db);
    EXPECT_NO_THROW(SumasSuspendidas(db, detalleSumado("retenciones")));
}

// After the upgrade the totals are kept by the triggers, not only counted
// once: a row stored by SQL outside the program on the upgraded file, and
// then rows added, moved across the end of the first fortnight and back,
// changed and deleted by the verbs.
TEST_F(KeptTotals, AnUpgradedFileKeepsItsTotalsAsRowsAreAddedChangedAndDeleted)
{
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "15/05/2001", "1,00")), 0) << batch.err.toStdString();
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("per-add", perQ2) + camposValidos(false, "16/05/2001", "3,00")), 0) << batch.err.toStdString();
    comoLaVersionAnterior();
    {
        // Opened by itself (no start-up of the program to mend anything): the
        // upgrade's own triggers keep the next row.
        DataSession db;
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
        ASSERT_EQ(db.SchemaVersion(), currentSchemaVersion(DatabaseKind::App));
        // The table holds a single row at this point, so the SELECT without a condition inserts
        // exactly one: number 2, dated the 16th, for 7,00.
        db.Execute("INSERT INTO retenciones (cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, nroRet, "
                   "cuitAgRet, fechaRet, sucursal, emision, importe) "
                   "SELECT cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, 2, cuitAgRet, '2001-05-16', "
                   "sucursal, emision + 100, 700 FROM retenciones");
    }
    comparo("fila externa tras la actualización");
    // A lambda with its own session, so the file is closed again before the verbs run. It uses
    // EXPECT because an ASSERT cannot be used where a value is returned.
    const TotalesDetalle tras = [&] {
        DataSession db;
        EXPECT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
        return sumasGuardadas(db, detalleSumado("retenciones"), retQ2);
    }();
    // The first row brings 100 on the 15th and the external one 700 on the 16th, 800 together.
    EXPECT_EQ(cifras(tras), (TotalesDetalle{2, Money::fromRaw(800), Money::fromRaw(100), Money::fromRaw(700)}));

    const auto cambio = [&](const DeclarationKey& k, int nro, const QString& fecha, const QString& importe) {
        const bool ret = k.retencion;
        return detalleArgs(ret ? "ret-change" : "per-change", k)
               + QStringList{ret ? "--nroRet" : "--nroPer", QString::number(nro), ret ? "--fechaRet" : "--fechaPer", fecha,
                             "--importe", importe};
    };
    // The order matters, as each step works on the rows the last one left. In retQ2 the fortnights
    // go from 100/700 to 500/700 with the new row 3, to 400/800 and 550/700 as row 1 moves and
    // returns, and to 1250/0 when row 2 moves. Deleting row 1 leaves 1100/0 and deleting row 3
    // leaves 700/0.
    const QList<QStringList> pasos{
        detalleArgs("ret-add", retQ2) + camposValidos(true, "15/05/2001", "4,00"),
        detalleArgs("per-add", perQ2) + camposValidos(false, "15/05/2001", "5,00"),
        cambio(retQ2, 1, "16/05/2001", "1,00"),   // the 15th to the 16th, same amount
        cambio(retQ2, 1, "15/05/2001", "1,50"),   // and back, another amount
        cambio(retQ2, 2, "15/05/2001", "7,00"),   // the external row to the first fortnight
        cambio(perQ2, 1, "15/05/2001", "3,25"),
        cambio(perQ2, 2, "16/05/2001", "5,00"),
        detalleArgs("ret-delete", retQ2) + QStringList{"--nroRet", "1"},
        detalleArgs("per-delete", perQ2) + QStringList{"--nroPer", "2"},
        detalleArgs("ret-delete", retQ2) + QStringList{"--nroRet", "3"},
    };
    for (const QStringList& args : pasos) {
        ASSERT_EQ(batch.run(inst.dir(), args), 0) << args.join(' ').toStdString() << "\n" << batch.err.toStdString();
        // The totals are compared after every step, since a wrong move across the fortnights could
        // be cancelled by the move back and not show at the end.
        comparo(args.join(' '));
        if (HasFailure()) return;
    }
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    EXPECT_EQ(cifras(sumasGuardadas(db, detalleSumado("retenciones"), retQ2)),
              (TotalesDetalle{1, Money::fromRaw(700), Money::fromRaw(700), Money()}));
    // Row 1 is what remains, moved to the 15th with 3,25. Row 2 had gone to the second fortnight
    // before it was deleted, so that fortnight must be back at zero.
    EXPECT_EQ(cifras(sumasGuardadas(db, detalleSumado("percepciones"), perQ2)),
              (TotalesDetalle{1, Money::fromRaw(325), Money::fromRaw(325), Money()}));
}

// SQL outside the program that changes one column of a row: the date alone
// (across the end of the first fortnight, out of the declared month), the
// amount alone.
TEST_F(KeptTotals, ARowChangedByOneColumnOutsideTheProgramKeepsTheFortnightsRight)
{
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "15/05/2001", "1,00")), 0) << batch.err.toStdString();
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("per-add", perQ2) + camposValidos(false, "16/05/2001", "2,00")), 0) << batch.err.toStdString();
    // The cases build on one another and each lists the totals of both kinds, so a change to one
    // table that disturbed the other's totals would show. With the perception dated 30 April its
    // total stays 200 while both fortnights are zero, and the next case brings it back into the
    // second.
    const struct {
        const char* sql;
        TotalesDetalle ret, per;  // the kept totals afterwards
    } cases[] = {
        {"UPDATE retenciones SET fechaRet='2001-05-16'", {1, Money::fromRaw(100), {}, Money::fromRaw(100)},
         {1, Money::fromRaw(200), {}, Money::fromRaw(200)}},
        {"UPDATE percepciones SET fechaPer='2001-05-15'", {1, Money::fromRaw(100), {}, Money::fromRaw(100)},
         {1, Money::fromRaw(200), Money::fromRaw(200), {}}},
        {"UPDATE retenciones SET fechaRet='2001-05-15'", {1, Money::fromRaw(100), Money::fromRaw(100), {}},
         {1, Money::fromRaw(200), Money::fromRaw(200), {}}},
        {"UPDATE percepciones SET fechaPer='2001-04-30'", {1, Money::fromRaw(100), Money::fromRaw(100), {}},
         {1, Money::fromRaw(200), {}, {}}},
        {"UPDATE percepciones SET fechaPer='2001-05-31'", {1, Money::fromRaw(100), Money::fromRaw(100), {}},
         {1, Money::fromRaw(200), {}, Money::fromRaw(200)}},
        {"UPDATE retenciones SET importe=999", {1, Money::fromRaw(999), Money::fromRaw(999), {}},
         {1, Money::fromRaw(200), {}, Money::fromRaw(200)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        {
            DataSession db;
            ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
            db.Execute(QString::fromUtf8(c.sql));
            EXPECT_EQ(cifras(sumasGuardadas(db, detalleSumado("retenciones"), retQ2)), c.ret);
            EXPECT_EQ(cifras(sumasGuardadas(db, detalleSumado("percepciones"), perQ2)), c.per);
        }
        comparo(QString::fromUtf8(c.sql));
    }
}

// A drift of one figure alone (the total, the first fortnight, the second)
// is found, named with both values, and mended by --reparar.
TEST_F(KeptTotals, VerifyFindsAndMendsADriftOfEachFigureAlone)
{
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "15/05/2001", "1,00")), 0) << batch.err.toStdString();
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "16/05/2001", "2,00")), 0) << batch.err.toStdString();
    // What verify must count in every case, as the detail rows never change: 1,00 on the 15th and
    // 2,00 on the 16th. Only the kept side drifts: total 300 + 1 shows as 3,01, q1 100 - 1 as 0,99
    // and q2 200 + 100 as 3,00.
    const QString contadas = "recontados 2 filas, total 3,00, quincena 1 1,00, quincena 2 2,00.";
    const struct {
        const char* cambio;
        const char* guardadas;
    } cases[] = {
        {"total=total+1", "guardados 2 filas, total 3,01, quincena 1 1,00, quincena 2 2,00;"},
        {"q1=q1-1", "guardados 2 filas, total 3,00, quincena 1 0,99, quincena 2 2,00;"},
        {"q2=q2+100", "guardados 2 filas, total 3,00, quincena 1 1,00, quincena 2 3,00;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cambio);
        {
            DataSession db;
            ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
            db.Execute(QStringLiteral("UPDATE sumasRet SET %1").arg(QString::fromUtf8(c.cambio)));
        }
        EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit}), 1) << batch.out.toStdString();
        const QStringList lineas = batch.out.trimmed().split('\n');
        ASSERT_EQ(lineas.size(), 2) << batch.out.toStdString();
        EXPECT_TRUE(lineas[0].startsWith("Totales distintos del recuento en retenciones de la declaración 05/2001, secuencia 0, "
                                         "quincena 2"))
            << lineas[0].toStdString();
        EXPECT_TRUE(lineas[0].contains(QString::fromUtf8(c.guardadas))) << lineas[0].toStdString();
        EXPECT_TRUE(lineas[0].endsWith(contadas)) << lineas[0].toStdString();
        EXPECT_TRUE(lineas[1].startsWith("1 declaración con totales distintos del recuento; nada se modificó")) << lineas[1].toStdString();

        // The repair also prepares the next case, which needs matching totals to start from so
        // that one figure alone differs.
        EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit, "--reparar"}), 0) << batch.err.toStdString();
        EXPECT_TRUE(batch.out.trimmed().endsWith("Se repararon los totales de 1 declaración.")) << batch.out.toStdString();
        comparo(QStringLiteral("reparado %1").arg(c.cambio));
        EXPECT_EQ(batch.run(inst.dir(), {"verify", kCuit}), 0) << batch.out.toStdString();
    }
}

// The kept digest of a declaration's rows follows every field of a row that
// its detail record carries, changed by the program or by SQL from outside:
// it is always the store's own recount, it changes with any such field, and
// a change undone gives it back.
TEST_F(KeptTotals, TheDigestOfTheRowsFollowsEveryFieldTheRecordCarries)
{
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("ret-add", retQ2) + camposValidos(true, "15/05/2001", "1,00")), 0) << batch.err.toStdString();
    ASSERT_EQ(batch.run(inst.dir(), detalleArgs("per-add", perQ2) + camposValidos(false, "16/05/2001", "2,00")), 0) << batch.err.toStdString();
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    const auto kept = [&](const char* tabla, const DeclarationKey& k) { return sumasGuardadas(db, detalleSumado(tabla), k); };
    // The digests of the untouched rows, kept for the last check of the test. They must not be
    // zero, or a digest that was never computed would pass that check too.
    const qint64 ret0 = kept("retenciones", retQ2).huella, per0 = kept("percepciones", perQ2).huella;
    EXPECT_NE(ret0, 0);
    EXPECT_NE(per0, 0);
    // A null undo leaves the new value in place for the cases that follow, and these text fields
    // are put back together after the loop. That is why the digest before a change is read again
    // in each case.
    const struct {
        const char* change;
        const char* undo;
        const char* tabla;
    } cases[] = {
        {"UPDATE retenciones SET cuitAgRet='30712345671'", nullptr, "retenciones"},
        {"UPDATE retenciones SET sucursal=sucursal+1", "UPDATE retenciones SET sucursal=sucursal-1", "retenciones"},
        {"UPDATE retenciones SET emision=emision+1", "UPDATE retenciones SET emision=emision-1", "retenciones"},
        {"UPDATE retenciones SET fechaRet='2001-05-14'", "UPDATE retenciones SET fechaRet='2001-05-15'", "retenciones"},
        {"UPDATE retenciones SET nroRet=7", "UPDATE retenciones SET nroRet=1", "retenciones"},
        {"UPDATE percepciones SET tipoComprobante='R'", nullptr, "percepciones"},
        {"UPDATE percepciones SET letraComprobante='C'", nullptr, "percepciones"},
        {"UPDATE percepciones SET baseImp=baseImp+1", "UPDATE percepciones SET baseImp=baseImp-1", "percepciones"},
        {"UPDATE percepciones SET cuitAgPer='30712345671'", nullptr, "percepciones"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const bool ret = QByteArray(c.tabla) == "retenciones";
        const DeclarationKey& k = ret ? retQ2 : perQ2;
        const qint64 before = kept(c.tabla, k).huella;
        db.Execute(QString::fromUtf8(c.change));
        const TotalesDetalle after = kept(c.tabla, k);
        // Compares everything, digest included, with the store's own recount. recuentoPropio
        // counts rows and amounts but has no digest.
        EXPECT_EQ(after, recuento(db, detalleSumado(c.tabla), k));
        // The digest has to differ only if the update touched a row.
        if (db.Changes() > 0) {
            EXPECT_NE(after.huella, before);
        }
        if (c.undo) {
            db.Execute(QString::fromUtf8(c.undo));
            EXPECT_EQ(kept(c.tabla, k).huella, before);
        }
    }
    // Undone by another way: the rows as they were give the digest back.
    db.Execute("UPDATE retenciones SET cuitAgRet=?", {kOtroCuit});
    // Three fields that were changed one at a time return in a single statement. The digest must
    // still come back to its first value, so it depends on the rows as they stand and not on the
    // path that led there.
    db.Execute("UPDATE percepciones SET tipoComprobante='F', letraComprobante='A', cuitAgPer=?", {kOtroCuit});
    EXPECT_EQ(kept("retenciones", retQ2).huella, ret0);
    EXPECT_EQ(kept("percepciones", perQ2).huella, per0);
}
