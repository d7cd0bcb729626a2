// kivar-batch host verbs, run as a script runs them: the register of an
// installation, and an installation made without the demo that a taxpayer
// registered here can work on up to its submission file.

#include "shell/installation.h"
#include "store/data_session.h"
#include "store/windows1252.h"
#include "support/run_program.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// The last digit is the CUIT check digit. With the weights 5 4 3 2 7 6 5 4 3 2 the first ten
// digits add up to 15 + 15 + 5 + 27 + 2 = 64; 64 mod 11 is 9, and 11 - 9 gives 2.
const QString kRegistered = QStringLiteral("30500010912");

// A complete host-add command that the register accepts. Tests alter a copy by looking up an
// element's position, which works for "San Martín" or "--calle" but not for the partido's "La
// Plata": the same text appears earlier as the localidad.
QStringList hostAddArgs(const QString& cuit)
{
    return {"host-add", cuit, "--nombre", "Peña Hermanos SA", "--calle", "San Martín", "--nro", "1234", "--piso", "3",
            "--dto", "B", "--localidad", "La Plata", "--partido", "La Plata", "--cod-prov", "2", "--cod-postal", "B1900"};
}

struct BatchHost : ::testing::Test {
    TempInstallation inst;
    BatchRunner batch;

    // Only the application database is made here. The host database appears with the first
    // successful host-add.
    void SetUp() override { DataSession::Create(appDbPath(inst.dir()), kPassword, DatabaseKind::App); }
    // Returns the exit code. The tests expect 0 for done, 1 for a refusal by the register and 2
    // for arguments that are wrong in themselves. `out` and `err` are those of the latest run, so
    // they must be checked before the next one.
    int run(const QStringList& args) { return batch.run(inst.dir(), args); }
};

TEST_F(BatchHost, AddListShowChangeAndRemove)
{
    ASSERT_EQ(run(hostAddArgs(kRegistered)), 0) << batch.err.toStdString();
    EXPECT_EQ(batch.out, "Contribuyente 30500010912 registrado con el número 1.\n");
    ASSERT_EQ(run(hostAddArgs("20123456786")), 0) << batch.err.toStdString();
    ASSERT_EQ(run({"host-list"}), 0) << batch.err.toStdString();
    // The list is in CUIT order, not in order of registration: 20123456786 comes first although
    // its number is 2.
    EXPECT_EQ(batch.out, "20123456786\t2\tPeña Hermanos SA\tLa Plata\n30500010912\t1\tPeña Hermanos SA\tLa Plata\n");

    ASSERT_EQ(run({"host-show", "20123456786"}), 0) << batch.err.toStdString();
    EXPECT_EQ(batch.out, "cuit: 20123456786\ndescrip: Peña Hermanos SA\nnContrib: 2\n"
                         "tipoPersona: 1\n"  // by the CUIT: a person
                         "calle: San Martín\nnro: 1234\nsector: \ntorre: \npiso: 3\nDtoofloc: B\nmanzana: \n"
                         "barrio: \ntipoBarrio: \nlocalidad: La Plata\npartido: La Plata\ncodProv: 2\n"
                         "codPostal: B1900\ndomFiscal: sí\n");

    // What a change does not name stays.
    ASSERT_EQ(run({"host-change", kRegistered, "--nombre", "Peña y Cía SRL", "--nro", "99", "--tipo-persona", "1"}), 0)
        << batch.err.toStdString();
    // The change gave kind 1 to a CUIT beginning with 30, which would count as a company by its
    // digits: an explicit --tipo-persona wins over the derived kind.
    ASSERT_EQ(run({"host-show", kRegistered}), 0);
    EXPECT_TRUE(batch.out.contains("descrip: Peña y Cía SRL\nnContrib: 1\ntipoPersona: 1\ncalle: San Martín\nnro: 99\n"))
        << batch.out.toStdString();

    ASSERT_EQ(run({"host-remove", kRegistered}), 0) << batch.err.toStdString();
    ASSERT_EQ(run({"host-list"}), 0);
    EXPECT_EQ(batch.out, "20123456786\t2\tPeña Hermanos SA\tLa Plata\n");
}

TEST_F(BatchHost, RefusalsAreTheRegistersWordsAndChangeNothing)
{
    ASSERT_EQ(run(hostAddArgs(kRegistered)), 0) << batch.err.toStdString();
    QStringList wide = hostAddArgs("20123456786");
    // 29 characters for a field of 20: the text is refused whole, not cut.
    wide[wide.indexOf("San Martín")] = "Avenida de los Constituyentes";
    EXPECT_EQ(run(wide), 1);
    EXPECT_EQ(batch.err, "WARNING El campo Calle admite como máximo 20 caracteres.\n");
    EXPECT_EQ(run(hostAddArgs(kRegistered)), 1);
    EXPECT_EQ(batch.err, "WARNING La C.U.I.T. 30500010912 ya está registrada (contribuyente número 1).\n");
    EXPECT_EQ(run({"host-change", kRegistered, "--cod-prov", "100"}), 1);
    EXPECT_EQ(batch.err, "WARNING El campo Código de provincia admite un número entre 0 y 99.\n");
    // The last digit does not fit this CUIT (2 would), yet the answer is that nobody is registered
    // under it.
    EXPECT_EQ(run({"host-change", "30500010913", "--nombre", "X"}), 1);
    EXPECT_EQ(batch.err, "WARNING No hay ningún contribuyente registrado con la C.U.I.T. 30500010913.\n");
    // The add refused for its long street left no taxpayer behind, so there is nothing to show.
    EXPECT_EQ(run({"host-show", "20123456786"}), 1);

    // The arguments themselves: a missing required option, a number that is none, nothing to change.
    QStringList noStreet = hostAddArgs("20123456786");
    // Removes two elements, the option and its value; otherwise "San Martín" would remain as a
    // stray argument and the run could fail for another reason.
    noStreet.remove(noStreet.indexOf("--calle"), 2);
    EXPECT_EQ(run(noStreet), 2);
    EXPECT_TRUE(batch.err.contains("falta la opción --calle.")) << batch.err.toStdString();
    // "dos" is not a number and fails as an argument, with 2. The 100 above is a number outside
    // the range, which the register refuses with 1.
    EXPECT_EQ(run({"host-change", kRegistered, "--cod-prov", "dos"}), 2);
    EXPECT_EQ(run({"host-change", kRegistered}), 2);
    EXPECT_EQ(run({"host-list", kRegistered}), 2);

    ASSERT_EQ(run({"host-list"}), 0);
    EXPECT_EQ(batch.out, "30500010912\t1\tPeña Hermanos SA\tLa Plata\n");
}

TEST_F(BatchHost, RemovalIsRefusedWhileTheAgentHasADeclaration)
{
    ASSERT_EQ(run(hostAddArgs(kRegistered)), 0) << batch.err.toStdString();
    {
        // The session lives in its own block so that it is closed before host-remove runs and
        // cannot be what blocks the removal.
        DataSession app;
        ASSERT_EQ(app.Open(appDbPath(inst.dir()), kPassword, false, false), 0);
        app.Execute("INSERT INTO ddjj (cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, percibido) "
                    "VALUES (?, 2026, 11, 0, 0, 1, 1, 0)",
                    {kRegistered});
    }
    EXPECT_EQ(run({"host-remove", kRegistered}), 1);
    EXPECT_EQ(batch.err, "WARNING No se puede eliminar el contribuyente 30500010912: tiene declaraciones juradas en la "
                         "instalación.\n");
    ASSERT_EQ(run({"host-list"}), 0);
    EXPECT_TRUE(batch.out.startsWith(kRegistered));
}

TEST_F(BatchHost, TheRegisterIsRefusedWhileTheProgramHoldsTheInstallation)
{
    DataSession session;
    // This session stays open until the end of the test. It is what makes the installation count
    // as in use for the runs below.
    ASSERT_EQ(session.Open(appDbPath(inst.dir()), kPassword, true, false, DatabaseKind::App), 0);
    EXPECT_EQ(run(hostAddArgs(kRegistered)), 1);
    EXPECT_TRUE(batch.err.startsWith("ERROR No se puede modificar el registro de contribuyentes mientras el programa "
                                     "está en uso en la instalación"))
        << batch.err.toStdString();
    // The refusal comes before the host database is created.
    EXPECT_FALSE(QFile::exists(hostDbPath(inst.dir())));
    // Listing works while the installation is held, and a host database that does not exist reads
    // as an empty register, not as an error.
    EXPECT_EQ(run({"host-list"}), 0);
    EXPECT_EQ(batch.out, "");
}

// An installation made without the demo: a company registers itself,
// works on it with the other verbs, and its submission carries the address
// it typed.
TEST(BatchHostInstallation, ATaxpayerRegisteredOnANewInstallationIsWorkedOnUpToItsSubmission)
{
    QTemporaryDir root;
    // A folder that does not exist yet inside the temporary one; init has to make it.
    const QString home = QDir(root.path()).filePath("kivar");
    QProcessEnvironment env = installationEnvironment({}, kPassword);
    env.insert("KIVAR_DATA_DIR", sourceData());
    const ProgramRun init = runProgram("kivar-batch", {"init", home}, env);
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    ASSERT_FALSE(QFile::exists(hostDbPath(home)));

    BatchRunner batch;
    const auto run = [&](const QStringList& args) { return batch.run(home, args); };
    // Without a host database this verb fails and names the file. The same call succeeds further
    // down, once host-add has created it.
    EXPECT_EQ(run({"agent-show", kRegistered}), 1);
    EXPECT_TRUE(batch.err.contains("wexa.db: el archivo no existe.")) << batch.err.toStdString();

    ASSERT_EQ(run({"host-add", kRegistered, "--nombre", "Peña Hermanos SA", "--calle", "Ñandubay Güemes Ávil", "--nro", "1234",
                   "--piso", "3", "--dto", "B", "--localidad", "La Plata", "--partido", "La Plata", "--cod-prov", "2",
                   "--cod-postal", "B1900"}),
              0)
        << batch.err.toStdString();
    // The agent verbs find the taxpayer through the register that host-add has just written.
    ASSERT_EQ(run({"agent-show", kRegistered}), 0) << batch.err.toStdString();
    ASSERT_EQ(run({"agent-signer", kRegistered, "--nombre", "María Peña", "--caracter", "Presidente", "--tipo-doc", "1",
                   "--nro-doc", "01234567"}),
              0)
        << batch.err.toStdString();
    // The regime registered here is the one the multa and the submission below name with --reg 1.
    ASSERT_EQ(run({"agent-regimes", kRegistered, "--ret", "1"}), 0) << batch.err.toStdString();
    ASSERT_EQ(run({"multa-store", kRegistered, "--reg", "1", "--kind", "ret", "--tipo", "1", "--year", "2026", "--month", "10",
                   "--quincena", "0", "--pago", "10/12/2026", "--importe", "1234,5"}),
              0)
        << batch.err.toStdString();
    const QString out = QDir(root.path()).filePath("envio");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString records = QDir(root.path()).filePath("registros.txt");
    ASSERT_EQ(run({"submission", kRegistered, "--reg", "1", "--form", "5015", "--out", out, "--records", records}), 0)
        << batch.err.toStdString();

    QFile file(records);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Decoding turns each byte into one QChar, so positions in a line equal byte columns in the
    // file. In UTF-8 the "ñ" would take two bytes and shift what follows.
    const QStringList lines = fromWindows1252(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith("13")) found << line;
    ASSERT_EQ(found.size(), 1);
    // The adjacent literals join into one text, one literal per column, 149 characters with the
    // leading "13". The street fills its 20 columns exactly, texts are padded with blanks on the
    // right, and the province 2 is padded with a zero to "02". Fields that were not typed stay as
    // blanks of their full width.
    EXPECT_EQ(found[0], "13" "Ñandubay Güemes Ávil" "1234  " "     " "     " "3    " "B    " "     "
                        "                    " " " "La Plata       "
                        "La Plata                                          " "02" "B1900   ");
    // Record 02 carries the registered name at its whole width.
    ASSERT_GE(lines.size(), 2);
    // Skips the two characters of the record type. The name has 16 characters, so 34 blanks must
    // follow it.
    EXPECT_EQ(lines[1].mid(2, 50), QStringLiteral("Peña Hermanos SA").leftJustified(50));
}

} // namespace
