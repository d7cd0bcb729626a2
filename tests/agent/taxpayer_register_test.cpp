// The taxpayers' register on a real installation: wexa.db beside it,
// kivar.db in it, every change under the installation's lock.

#include "agent/taxpayer_register.h"
#include "shell/installation.h"
#include "store/data_session.h"
#include "store/declaration_key.h"
#include "support/temp_installation.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivar;
using namespace kivar::test;

namespace {

const QString kRegCompany = QStringLiteral("30500010912");
// Two valid CUITs that differ in kind by their first digits, 20 for a person and 30 for a company.
// As text this one sorts first, which the order checks rely on.
const QString kRegPerson = QStringLiteral("20123456786");

// A taxpayer that passes every check, for tests to spoil one field at a time. The kind is Juridica
// for any CUIT, also for kRegPerson: the register accepts that, as it does not compare the kind
// with the CUIT's first digits.
Taxpayer sampleTaxpayer(const QString& cuit, const QString& name = QStringLiteral("Peña Hermanos SA"))
{
    Taxpayer t;
    t.cuit = cuit;
    t.descrip = name;
    t.tipoPersona = TipoPersona::Juridica;
    t.domicilio.calle = QStringLiteral("San Martín");
    t.domicilio.nro = QStringLiteral("1234");
    t.domicilio.piso = QStringLiteral("2");
    t.domicilio.Dtoofloc = QStringLiteral("B");
    t.domicilio.localidad = QStringLiteral("La Plata");
    t.domicilio.partido = QStringLiteral("La Plata");
    t.domicilio.codProv = 1;
    t.domicilio.codPostal = QStringLiteral("B1900");
    return t;
}

struct Register : ::testing::Test {
    TempInstallation inst;
    // Built from inst, so it must stay declared after it.
    HostPlace place{inst.dir(), kPassword};

    // The host database is deliberately not created: the register has to do that on the first add.
    void SetUp() override { DataSession::Create(appDbPath(inst.dir()), kPassword, DatabaseKind::App); }

    QString host() const { return hostDbPath(inst.dir()); }
    // Registers a sample taxpayer and returns it with the number the register gave it. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value. The message reads
    // `r->text` only when the check fails, that is, when a refusal is there to be read.
    Taxpayer added(const QString& cuit)
    {
        Taxpayer t = sampleTaxpayer(cuit);
        const auto r = agregarContribuyente(place, t);
        EXPECT_EQ(r, std::nullopt) << r->text.toStdString();
        return t;
    }
    // A statement's single number, read on a connection of the test's own.
    int count(const QString& sql, const QVariantList& params = {})
    {
        // Opened and closed within each call, so the count sees what was really stored and no
        // connection is left open for the next change.
        DataSession db;
        EXPECT_EQ(db.Open(host(), kPassword, false, true), 0);
        return db.OpenRecordset(sql, params).record(0).value(0).toInt();
    }
    // Writes to the host database directly, to set up rows that the register's own functions would
    // not make.
    void onHost(const QString& sql, const QVariantList& params = {})
    {
        DataSession db;
        ASSERT_EQ(db.Open(host(), kPassword, false, false), 0);
        db.Execute(sql, params);
    }
};

TEST_F(Register, AddsNumbersListsChangesAndRemoves)
{
    EXPECT_FALSE(QFile::exists(host()));
    EXPECT_TRUE(listarContribuyentes(place).isEmpty());

    // Typed with separators, stored as the digits; the first gets number 1.
    Taxpayer first = sampleTaxpayer("30-50001091-2");
    // The call works on the caller's object: on return `first` holds the bare digits and its new
    // number.
    ASSERT_EQ(agregarContribuyente(place, first), std::nullopt);
    EXPECT_EQ(first.cuit, kRegCompany);
    EXPECT_EQ(first.nContrib, 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(host()).constData(), &st), 0);
    // The mask drops the file type bits. What is left must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(added(kRegPerson).nContrib, 2);

    const QList<Taxpayer> all = listarContribuyentes(place);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].cuit, kRegPerson);  // CUIT order
    EXPECT_EQ(all[1].cuit, kRegCompany);
    const std::optional<Taxpayer> back = buscarContribuyente(place, kRegCompany);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->tieneDomicilio);
    EXPECT_EQ(back->descrip, "Peña Hermanos SA");
    EXPECT_EQ(back->domicilio.calle, "San Martín");
    EXPECT_EQ(back->domicilio.Dtoofloc, "B");
    EXPECT_EQ(back->domicilio.codPostal, "B1900");
    EXPECT_EQ(back->domicilio.codProv, 1);
    // The address typed with the taxpayer is stored as a row of its own, marked as the fiscal one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM domicilio WHERE ncontrib=1 AND domFiscal=1"), 1);

    // A change: the name, the kind and the fiscal address; the number and
    // the other addresses stay.
    onHost("INSERT INTO domicilio (ncontrib, domFiscal, calle) VALUES (1, 0, 'Depósito')");
    // A change takes the whole taxpayer, not just the differences, so it starts from the stored
    // one. A field left empty, like `nro` below, is stored empty.
    Taxpayer changed = *back;
    changed.descrip = "Peña y Cía SRL";
    changed.tipoPersona = TipoPersona::Fisica;
    changed.domicilio.calle = "Calle 7";
    changed.domicilio.nro = "";
    ASSERT_EQ(modificarContribuyente(place, changed), std::nullopt);
    const Taxpayer now = *buscarContribuyente(place, kRegCompany);
    EXPECT_EQ(now.descrip, "Peña y Cía SRL");
    EXPECT_EQ(now.tipoPersona, TipoPersona::Fisica);
    EXPECT_EQ(now.nContrib, 1);
    EXPECT_EQ(now.domicilio.calle, "Calle 7");
    EXPECT_EQ(now.domicilio.nro, "");
    // Still two rows: the new fiscal address took the place of the old one and was not added
    // beside it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM domicilio WHERE ncontrib=1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM domicilio WHERE calle='Depósito'"), 1);

    // Removing takes the taxpayer and every address of it, nothing else.
    ASSERT_EQ(eliminarContribuyente(place, kRegCompany), std::nullopt);
    EXPECT_EQ(buscarContribuyente(place, kRegCompany), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM domicilio WHERE ncontrib=1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM domicilio WHERE ncontrib=2"), 1);
    // The next number is the largest + 1, not the count + 1.
    EXPECT_EQ(added(kRegCompany).nContrib, 3);
}

TEST_F(Register, ADuplicateOrAnUnknownCuitIsRefusedAndChangesNothing)
{
    added(kRegCompany);
    // The same CUIT typed with separators: it is reduced to its digits before the search for a
    // duplicate, or this one would slip through.
    Taxpayer again = sampleTaxpayer("30-50001091-2", "Otra SA");
    const auto dup = agregarContribuyente(place, again);
    ASSERT_TRUE(dup);
    // `field` is the column name of the field at fault, so that a caller can point at the entry.
    EXPECT_EQ(dup->field, "cuit");
    EXPECT_EQ(dup->text, "La C.U.I.T. 30500010912 ya está registrada (contribuyente número 1).");
    EXPECT_EQ(count("SELECT COUNT(*) FROM contribs"), 1);

    const QString unknown = "No hay ningún contribuyente registrado con la C.U.I.T. 20123456786.";
    const auto change = modificarContribuyente(place, sampleTaxpayer(kRegPerson));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->text, unknown);
    EXPECT_EQ(eliminarContribuyente(place, kRegPerson)->text, unknown);
    // Just the company's address: the refused change did not store one for a taxpayer that does
    // not exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM domicilio"), 1);
}

TEST_F(Register, AChangeOrRemovalWithoutAHostDatabaseCreatesNone)
{
    // With no host database the answer is the same kind of refusal as for an unknown CUIT, not an
    // exception. Adding is what creates the file.
    EXPECT_EQ(modificarContribuyente(place, sampleTaxpayer(kRegCompany))->field, "cuit");
    EXPECT_EQ(eliminarContribuyente(place, kRegCompany)->field, "cuit");
    EXPECT_EQ(buscarContribuyente(place, kRegCompany), std::nullopt);
    EXPECT_FALSE(QFile::exists(host()));
}

TEST_F(Register, ATaxpayerWithoutAFiscalAddressGetsOneOnChange)
{
    added(kRegCompany);
    // Leaves a taxpayer row with no address at all, a state that adding through the register does
    // not produce.
    onHost("DELETE FROM domicilio");
    EXPECT_FALSE(buscarContribuyente(place, kRegCompany)->tieneDomicilio);
    ASSERT_EQ(modificarContribuyente(place, sampleTaxpayer(kRegCompany)), std::nullopt);
    // With no fiscal row to update, the change has to insert one; an update alone would touch zero
    // rows and lose the address without a word.
    EXPECT_EQ(count("SELECT COUNT(*) FROM domicilio WHERE ncontrib=1 AND domFiscal=1 AND calle='San Martín'"), 1);
}

TEST_F(Register, RemovalIsRefusedWhileTheInstallationHoldsADeclaration)
{
    added(kRegCompany);
    added(kRegPerson);
    {
        // Closed at the end of the block, since an open session could get in the way of the lock
        // that the removal takes.
        DataSession app;
        ASSERT_EQ(app.Open(appDbPath(inst.dir()), kPassword, false, false), 0);
        Record r;
        DeclarationKey{kRegCompany, 2026, 11, 0, 0, 1, true}.writeTo(r);
        r.setValue("percibido", false);
        app.Insert("ddjj", r);
    }
    const auto refused = eliminarContribuyente(place, kRegCompany);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "No se puede eliminar el contribuyente 30500010912: tiene declaraciones juradas en la instalación.");
    // The refusal left the taxpayer in place.
    EXPECT_TRUE(buscarContribuyente(place, kRegCompany));
    // Another taxpayer's removal reads the same declarations under the lock and goes through.
    EXPECT_EQ(eliminarContribuyente(place, kRegPerson), std::nullopt);
    EXPECT_EQ(buscarContribuyente(place, kRegPerson), std::nullopt);
}

TEST_F(Register, EveryChangeIsRefusedWhileASessionHoldsTheInstallation)
{
    // Has to come before the session is opened, because adding needs the installation's lock too.
    added(kRegCompany);
    DataSession session;
    ASSERT_EQ(session.Open(appDbPath(inst.dir()), kPassword, true, false, DatabaseKind::App), 0);
    // Runs one change and expects it to throw. The return in the handler skips the failure at the
    // end, which is reached only when nothing was thrown. A held installation is reported by an
    // Error, whereas a fault in the data comes back as a returned refusal.
    const auto inUse = [](const std::function<void()>& change) {
        try {
            change();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), DbErrorNumber::InUse);
            EXPECT_TRUE(e.description().startsWith("No se puede modificar el registro de contribuyentes mientras el "
                                                   "programa está en uso"))
                << e.description().toStdString();
            return;
        }
        // Records the failure without ending the test, so the other changes are still tried.
        ADD_FAILURE() << "not refused";
    };
    Taxpayer other = sampleTaxpayer(kRegPerson);
    inUse([&] { agregarContribuyente(place, other); });
    Taxpayer renamed = sampleTaxpayer(kRegCompany, "Otro nombre");
    inUse([&] { modificarContribuyente(place, renamed); });
    inUse([&] { eliminarContribuyente(place, kRegCompany); });
    // Reading needs no lock.
    ASSERT_EQ(listarContribuyentes(place).size(), 1);
    // One taxpayer under the old name shows that none of the three changes got through: no second
    // row, no new name, no removal.
    EXPECT_EQ(listarContribuyentes(place)[0].descrip, "Peña Hermanos SA");
}

TEST_F(Register, AWrongPasswordOrAFileNotOursIsTheStoresOwnMessage)
{
    added(kRegCompany);
    // The right installation with another password; the host database already exists, so it has to
    // be opened and not created.
    const HostPlace wrong{inst.dir(), "otra"};
    Taxpayer t = sampleTaxpayer(kRegPerson);
    try {
        agregarContribuyente(wrong, t);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), DbErrorNumber::BadPassword);
        EXPECT_EQ(e.description(), "No se pudo abrir la base de datos " + host() + ": la contraseña no es válida.");
    }
    // Reading fails as well. An empty list would be mistaken for a register without taxpayers.
    EXPECT_THROW(listarContribuyentes(wrong), Error);

    QFile::remove(host());
    QFile junk(host());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no es una base de datos");
    // Closing writes the buffered bytes out, so the store finds the text on disk and not an empty
    // file.
    junk.close();
    try {
        agregarContribuyente(place, t);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), DbErrorNumber::BadFormat);
    }
    QFile kept(host());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The add must not replace a file it cannot read as a database: the contents are still the
    // same, byte for byte.
    EXPECT_EQ(kept.readAll(), "no es una base de datos");
}

TEST_F(Register, AFolderThatCannotBeWrittenIsTold)
{
    // File permissions do not hold root back, so the add would succeed and the test would fail for
    // no reason.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
    const QString parent = QFileInfo(host()).absolutePath();
    // 0500 takes away the right to create files in the folder where the host database goes. The
    // check that follows is an EXPECT and not an ASSERT, so the mode is given back even when it
    // fails.
    ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 0500), 0);
    Taxpayer t = sampleTaxpayer(kRegCompany);
    EXPECT_THROW(agregarContribuyente(place, t), Error);
    ::chmod(QFile::encodeName(parent).constData(), 0700);
    EXPECT_FALSE(QFile::exists(host()));
}

// ---- the fields ------------------------------------------------------------

struct WidthCase {
    const char* column;
    QString value;
    const char* refusal;  // nullptr: accepted
};

// Sets a text field by its column name, through the pointer textoCampo gives into `t`. The ASSERT
// ends only this helper, but it does so before writing through a null pointer when the column is
// unknown.
void setRegisterText(Taxpayer& t, const char* column, const QString& value)
{
    QString* text = textoCampo(t, QString::fromLatin1(column));
    ASSERT_NE(text, nullptr) << column;
    *text = value;
}

TEST(TaxpayerFields, EveryTextIsAcceptedAtItsWidthAndRefusedBeyondItNeverCut)
{
    // Most widths come in pairs, the last accepted length and one more. The decomposed street has
    // 22 code units and passes as 20 characters. "€", "—" and "Œ" pass because Windows-1252 has
    // them; "Ł" is refused because it has not. U+0085 is reported as a control character, not as
    // one the file cannot carry. Blanks alone count as empty, which only the required fields
    // refuse.
    const QList<WidthCase> cases{
        {"calle", QString(20, 'c'), nullptr},
        {"calle", QString(21, 'c'), "El campo Calle admite como máximo 20 caracteres."},
        {"nro", QString(6, '9'), nullptr},
        {"nro", QString(7, '9'), "El campo Número admite como máximo 6 caracteres."},
        {"codPostal", QString(8, 'B'), nullptr},
        {"codPostal", QString(9, 'B'), "El campo Código postal admite como máximo 8 caracteres."},
        {"descrip", QString(50, 'd'), nullptr},
        {"descrip", QString(51, 'd'), "El campo Nombre o razón social admite como máximo 50 caracteres."},
        {"partido", QString(50, 'p'), nullptr},
        {"partido", QString(51, 'p'), "El campo Partido admite como máximo 50 caracteres."},
        {"localidad", QString(15, 'l'), nullptr},
        {"localidad", QString(16, 'l'), "El campo Localidad admite como máximo 15 caracteres."},
        {"Dtoofloc", QString(6, 'o'), "El campo Departamento u oficina admite como máximo 5 caracteres."},
        {"barrio", QString(21, 'b'), "El campo Barrio admite como máximo 20 caracteres."},
        {"tipoBarrio", "UU", "El campo Tipo de barrio admite como máximo 1 caracteres."},
        // Text outside ASCII counts by characters.
        {"calle", QStringLiteral("Ñandubay Güemes Ávil"), nullptr},
        {"calle", QStringLiteral("Ñandubay Güemes Ávila"), "El campo Calle admite como máximo 20 caracteres."},
        // An "ñ" typed as "n" and a combining tilde is one character.
        {"calle", QStringLiteral("Ñandubay Gu\u0308emes A\u0301vil"), nullptr},
        {"descrip", QStringLiteral("Café € — «Œ»"), nullptr},
        {"descrip", QStringLiteral("Łódź SA"), "El campo Nombre o razón social contiene el carácter «Ł», que el archivo "
                                               "de presentación no puede llevar."},
        {"barrio", QStringLiteral("Centro \U0001F600"), "El campo Barrio contiene el carácter «\U0001F600», que el "
                                                       "archivo de presentación no puede llevar."},
        {"calle", QStringLiteral("San\tMartín"), "El campo Calle contiene caracteres de control (salto de línea, "
                                                "tabulación...), que no se admiten."},
        {"localidad", QStringLiteral("La\nPlata"), "El campo Localidad contiene caracteres de control (salto de "
                                                  "línea, tabulación...), que no se admiten."},
        {"partido", QStringLiteral("x\u0085"), "El campo Partido contiene caracteres de control (salto de línea, "
                                              "tabulación...), que no se admiten."},
        {"descrip", "   ", "Debe ingresar el campo Nombre o razón social."},
        {"calle", "", "Debe ingresar el campo Calle."},
        {"localidad", "", "Debe ingresar el campo Localidad."},
        {"codPostal", " ", "Debe ingresar el campo Código postal."},
        {"nro", "", nullptr},
        {"partido", "", nullptr},
    };
    for (const WidthCase& c : cases) {
        // Adds the column and the value to any failure message; without it a failure in the loop
        // would not tell which case it was.
        SCOPED_TRACE(QStringLiteral("%1 «%2»").arg(c.column, c.value).toStdString());
        // A new sample for each case, so the field under test is the only one that can be at
        // fault.
        Taxpayer t = sampleTaxpayer(kRegCompany);
        setRegisterText(t, c.column, c.value);
        const auto r = validarContribuyente(t);
        if (!c.refusal) {
            EXPECT_EQ(r, std::nullopt) << r->text.toStdString();
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text, QString::fromUtf8(c.refusal));
        // The refusal must also name the right column, not just carry the right text.
        EXPECT_EQ(r->field, c.column);
    }
    // Guards the table above: were this file saved with decomposed accents, the text would have
    // more than 20 code units and the case would no longer test what it says.
    EXPECT_EQ(QStringLiteral("Ñandubay Güemes Ávil").size(), 20);
}

TEST(TaxpayerFields, NumbersAndTheCuitAreCheckedAtTheirEnds)
{
    struct NumberCase {
        int codProv;
        int tipo;
        QString cuit;
        const char* refusal;
    };
    // The check digit is 11 less the weighted sum's remainder by 11. For 20000010090 the sum is 10
    // + 5 + 18 = 33, remainder 0, and the resulting 11 is written as 0. For 20000010041 it is 10 +
    // 5 + 8 = 23, remainder 1, and 10 does not fit in one digit, so no last digit is right. The
    // last two cases have ten and twelve digits.
    const QList<NumberCase> cases{
        {0, 2, kRegCompany, nullptr},
        {99, 1, "20000010090", nullptr},  // check digit 0: the remainder 11
        {100, 2, kRegCompany, "El campo Código de provincia admite un número entre 0 y 99."},
        {-1, 2, kRegCompany, "El campo Código de provincia admite un número entre 0 y 99."},
        {1, 0, kRegCompany, "El campo Tipo de persona admite 1 (persona física) o 2 (persona jurídica)."},
        {1, 3, kRegCompany, "El campo Tipo de persona admite 1 (persona física) o 2 (persona jurídica)."},
        {1, 2, "30500010913", "La C.U.I.T. ingresada no es válida."},
        {1, 2, "20000010041", "La C.U.I.T. ingresada no es válida."},  // remainder 10: no check digit exists
        {1, 2, "3050001091", "La C.U.I.T. ingresada no es válida."},
        {1, 2, "305000109123", "La C.U.I.T. ingresada no es válida."},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.codProv).arg(c.tipo).arg(c.cuit).toStdString());
        Taxpayer t = sampleTaxpayer(c.cuit);
        t.domicilio.codProv = c.codProv;
        // The cast lets 0 and 3 reach the check, as a number read from outside could.
        t.tipoPersona = TipoPersona(c.tipo);
        const auto r = validarContribuyente(t);
        if (!c.refusal) {
            EXPECT_EQ(r, std::nullopt) << r->text.toStdString();
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text, QString::fromUtf8(c.refusal));
    }
}

// Only the first two digits count, not the check digit: 24000000000 is taken as a person although
// its last digit should be 7 (10 + 16 = 26, remainder 4, 11 - 4). A prefix that is not a person's
// gives a company, as 21 does here.
TEST(TaxpayerFields, TheKindOfPersonFollowsTheCuitsFirstDigits)
{
    for (const char* p : {"20123456786", "23000000000", "24000000000", "27000000006", "50000000000", "51000000000"})
        EXPECT_EQ(tipoPersonaPorCuit(p), TipoPersona::Fisica) << p;
    for (const char* p : {"30500010912", "33000000000", "34000000000", "55000000000", "21000000000"})
        EXPECT_EQ(tipoPersonaPorCuit(p), TipoPersona::Juridica) << p;
}

TEST_F(Register, TextsAreStoredAsTheyWereAcceptedAndARefusedOneStoresNothing)
{
    Taxpayer t = sampleTaxpayer(kRegCompany);
    t.domicilio.calle = QStringLiteral("Ñandubay Gu\u0308emes A\u0301vil");
    ASSERT_EQ(agregarContribuyente(place, t), std::nullopt);
    // QString compares code units, so this holds only if the accents were composed before storing:
    // 22 units went in and 20 come back.
    EXPECT_EQ(buscarContribuyente(place, kRegCompany)->domicilio.calle, QStringLiteral("Ñandubay Güemes Ávil"));

    Taxpayer wide = sampleTaxpayer(kRegPerson);
    // One character more than the partido's 50.
    wide.domicilio.partido = QString(51, 'p');
    EXPECT_EQ(agregarContribuyente(place, wide)->field, "partido");
    Taxpayer changed = *buscarContribuyente(place, kRegCompany);
    // Seven digits in a field of six. The change must be refused as a whole, and the stored "1234"
    // must survive it.
    changed.domicilio.nro = "1234567";
    EXPECT_EQ(modificarContribuyente(place, changed)->field, "nro");
    // Still the first taxpayer alone: the refused add stored no row.
    EXPECT_EQ(listarContribuyentes(place).size(), 1);
    EXPECT_EQ(buscarContribuyente(place, kRegCompany)->domicilio.nro, "1234");
}

// Pins the order and width of every field. The text widths from calle to codPostal are also the
// column widths of record 13 in the submission file, so changing one here alone would let in texts
// that the record has no room for. tipoPersona and codProv have width 0: they are numbers, checked
// by range and not by length.
TEST(TaxpayerFields, TheWidthsAreTheHostTablesOwn)
{
    QStringList shown;
    for (const TaxpayerField& f : taxpayerFields()) shown << QStringLiteral("%1=%2").arg(f.column).arg(f.width);
    EXPECT_EQ(shown.join(' '), "cuit=11 descrip=50 tipoPersona=0 calle=20 nro=6 sector=5 torre=5 piso=5 Dtoofloc=5 "
                               "manzana=5 barrio=20 tipoBarrio=1 localidad=15 partido=50 codProv=0 codPostal=8");
}

} // namespace
