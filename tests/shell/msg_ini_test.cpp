/*
 * Checks the welcome message kept in the MsgConfig table of the system database. CMsgIni works on
 * the first row alone, while bienvenidaActiva and guardarBienvenidaActiva treat the table as one
 * switch. Each test starts on a newly created database and adds its own rows, so a test that adds
 * none sees an empty table.
 */
#include "shell/installation.h"
#include "shell/msg_ini.h"
#include "store/form_kit.h"
#include "support/temp_installation.h"

#include <gtest/gtest.h>

using namespace kivar;
using kivar::test::kPassword;

namespace {
struct SystemDb : ::testing::Test {
    test::TempInstallation inst;
    DataSession db;
    void SetUp() override
    {
        DataSession::Create(systemDbPath(inst.dir()), kPassword, DatabaseKind::System);
        ASSERT_EQ(db.Open(systemDbPath(inst.dir()), kPassword, false, false), 0);
    }
    void addRow(const QString& title, bool activo)
    {
        db.Insert("MsgConfig", {{"NombreAplicativo", title}, {"Mensaje", QStringLiteral("Texto de ") + title},
                                {"Activo", activo}});
    }
    // Rowid order follows the addRow calls, so the result can be compared position by position.
    QList<bool> activeColumn()
    {
        QList<bool> out;
        const Recordset rs = db.OpenRecordset("SELECT Activo FROM MsgConfig ORDER BY rowid");
        for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, "Activo").toBool();
        return out;
    }
};
} // namespace

TEST_F(SystemDb, WelcomeReadsTheFirstRowAndNoMostrarMasStoresFalse)
{
    addRow("Bienvenido", true);
    addRow("Segunda", true);
    CMsgIni msg(db);
    EXPECT_TRUE(msg.HasRow());
    EXPECT_EQ(msg.NombreAplicativo(), QStringLiteral("Bienvenido"));
    EXPECT_EQ(msg.Mensaje(), QStringLiteral("Texto de Bienvenido"));
    EXPECT_TRUE(msg.Activo());

    msg.NoMostrarMas();
    EXPECT_FALSE(msg.Activo());
    EXPECT_EQ(activeColumn(), (QList<bool>{false, true})) << "only the row read is changed";
    // A second object reads the table again, which proves the change was stored and not just kept
    // in msg.
    EXPECT_FALSE(CMsgIni(db).Activo());
}

TEST_F(SystemDb, WelcomeWithoutARowIsInactive)
{
    CMsgIni msg(db);
    EXPECT_FALSE(msg.HasRow());
    EXPECT_FALSE(msg.Activo());
    EXPECT_TRUE(msg.Mensaje().isEmpty());
    EXPECT_NO_THROW(msg.NoMostrarMas());
    EXPECT_FALSE(bienvenidaActiva(db));
    // Switching on with no row present changes nothing and must not raise an error either.
    EXPECT_NO_THROW(guardarBienvenidaActiva(db, true));
}

TEST_F(SystemDb, WelcomeToggleSetsEveryRow)
{
    addRow("Uno", false);
    addRow("Dos", false);
    EXPECT_FALSE(bienvenidaActiva(db));
    guardarBienvenidaActiva(db, true);
    EXPECT_EQ(activeColumn(), (QList<bool>{true, true}));
    EXPECT_TRUE(bienvenidaActiva(db));
    EXPECT_TRUE(CMsgIni(db).Activo());
    guardarBienvenidaActiva(db, false);
    EXPECT_EQ(activeColumn(), (QList<bool>{false, false}));
}

TEST_F(SystemDb, WelcomeFailsLoudlyWhenTheTableIsMissing)
{
    // A missing table is a damaged database, unlike an empty one, so the constructor must throw.
    db.Execute("DROP TABLE MsgConfig");
    EXPECT_THROW(CMsgIni{db}, Error);
}
