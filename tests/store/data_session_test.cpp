/*
 * Runs the data layer against a real database file made by the fixture: opening and locking, key
 * uniqueness, exact sums, deletes that undo themselves, and nested transactions. Rows go in as a
 * Record that a DeclarationKey fills with its key columns, and the same key gives the condition
 * that finds them again. The fixture holds the file open exclusively, so a test that opens it
 * through a second session closes the first one beforehand. Failures inside an open session arrive
 * as exceptions, while Open reports its own as a return code.
 */
#include "declarations/declaration_store.h"
#include "store/data_session.h"
#include "store/form_kit.h"
#include "support/scripted_notifier.h"
#include "store/transaction.h"
#include "support/app_db_test.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kivar;
using kivar::test::kPassword;

namespace {

struct AppDb : test::AppDbTest {
    // Stores a row with just the key and percibido; a key already present makes Insert throw
    // DbError.
    void addDeclaration(const DeclarationKey& k)
    {
        Record r;
        k.writeTo(r);
        r.setValue("percibido", false);
        db.Insert("ddjj", r);
    }
};

// The tests copy this key and change a single field, periodo or retencion, to get a neighbouring
// declaration.
const DeclarationKey kMay{"30500010912", 2001, 5, 0, 0, 3, true};

} // namespace

TEST_F(AppDb, DuplicateDeclarationIsRefusedWith3022)
{
    addDeclaration(kMay);
    try {
        addDeclaration(kMay);
        // FAIL returns from the test and does not throw, so the catch below sees only what Insert
        // raised.
        FAIL() << "a second row with the same key was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbErrorNumber::DuplicateKey);
    }
    // Differing in retencion alone is enough for a second row, so that field is part of the unique
    // key.
    DeclarationKey other = kMay;
    other.retencion = false;
    EXPECT_NO_THROW(addDeclaration(other));
}

TEST_F(AppDb, WrongPasswordIsRefusedAndSecondExclusiveOpenIsInUse)
{
    DataSession other;
    // The third argument asks for exclusive use, which the fixture's session already has.
    EXPECT_EQ(other.Open(inst.path("kivar.db"), kPassword, true, false), DbErrorNumber::InUse);
    db.Close();
    EXPECT_EQ(other.Open(inst.path("kivar.db"), "otra", false, false), DbErrorNumber::BadPassword);
    EXPECT_EQ(other.Open(inst.path("nada.db"), kPassword, false, false), DbErrorNumber::NotFound);
    // The same object opens the file after three refusals, which shows that a failed Open leaves
    // neither a lock nor a half-open session behind.
    EXPECT_EQ(other.Open(inst.path("kivar.db"), kPassword, true, false), 0);
}

TEST_F(AppDb, ExclusiveOpenWithoutItsLockIsNotReportedAsInUse)
{
    db.Close();
    // The session is closed first so that its lock is released. A directory then takes the lock
    // file's name, and the open fails for a reason other than another user, which must not be told
    // as "in use".
    QFile::remove(inst.path("kivar.db.lock"));
    ASSERT_TRUE(QDir(inst.dir()).mkdir("kivar.db.lock"));  // the lock file cannot be made
    DataSession other;
    const int rc = other.Open(inst.path("kivar.db"), kPassword, true, false);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, DbErrorNumber::InUse);
    EXPECT_NE(rc, DbErrorNumber::InUseShared);
}

TEST_F(AppDb, MoneySumsAreExactOverManyRows)
{
    Transaction tx(db);
    for (int i = 0; i < 1000; ++i) {
        Record r;
        kMay.writeTo(r);
        // A number of its own for each row keeps the thousand keys distinct.
        r.setValue("nroRet", i + 1);
        r.setValue("importe", QVariant::fromValue(Money::fromRaw(10)));  // 0,10 each
        db.Insert("retenciones", r);
    }
    tx.commit();
    // 1000 × 10 cents is 10000 cents, exactly 100,00. Added up as binary floating point, 0,10
    // would drift, since it has no exact binary form.
    EXPECT_EQ(FormKit::SumMoney(db, "retenciones", "importe", condicionDDJJ(kMay)), Money::fromInt(100));
    const Recordset rs = db.OpenRecordset("SELECT importe FROM retenciones LIMIT 1");
    EXPECT_EQ(rs.value(0, "importe").value<Money>(), Money::fromRaw(10));
}

TEST_F(AppDb, DeleteFailingMidwayLeavesEveryTableAsItWas)
{
    addDeclaration(kMay);
    Record ret;
    kMay.writeTo(ret);
    ret.setValue("nroRet", 1);
    db.Insert("retenciones", ret);
    Record pc;
    kMay.writeTo(pc);
    pc.setValue("nroPCuenta", 1);
    db.Insert("pagCuentas", pc);
    // retenciones is deleted before pagCuentas... the trigger makes a later table fail.
    db.Execute("CREATE TRIGGER stop BEFORE DELETE ON totalesRet BEGIN SELECT RAISE(ABORT, 'falla simulada'); END");
    // SQLite triggers fire once per affected row, so without this row the delete on totalesRet
    // would touch nothing and the trigger would never stop it.
    Record tot;
    kMay.writeTo(tot);
    db.Insert("totalesRet", tot);

    EXPECT_THROW(eliminarDDJJ(db, kMay), DbError);
    const Condition w = condicionDDJJ(kMay);
    // The exception alone does not prove the undo; one row left in each table does.
    EXPECT_EQ(FormKit::Count(db, "ddjj", w), 1);
    EXPECT_EQ(FormKit::Count(db, "retenciones", w), 1);
    EXPECT_EQ(FormKit::Count(db, "pagCuentas", w), 1);

    db.Execute("DROP TRIGGER stop");
    // The same call now succeeds on the same session, so the failed attempt left no transaction
    // open that would block it.
    eliminarDDJJ(db, kMay);
    for (const auto& t : {"ddjj", "retenciones", "pagCuentas", "totalesRet"})
        EXPECT_EQ(FormKit::Count(db, t, w), 0) << t;
}

TEST_F(AppDb, DeleteCurrentAsksFirstAndDeletesOnlyTheMatchingRow)
{
    addDeclaration(kMay);
    DeclarationKey june = kMay;
    june.periodo = 6;
    addDeclaration(june);
    ScriptedNotifier notifier;
    // The answers are used in order: the first question is declined and leaves both rows, the
    // second is accepted and deletes May only.
    notifier.answers = {false, true};
    const QString question = "¿Eliminar?";
    EXPECT_FALSE(FormKit::DeleteCurrent(db, "ddjj", condicionDDJJ(kMay), notifier, question));
    EXPECT_EQ(FormKit::Count(db, "ddjj", {}), 2);
    EXPECT_TRUE(FormKit::DeleteCurrent(db, "ddjj", condicionDDJJ(kMay), notifier, question));
    EXPECT_EQ(FormKit::Count(db, "ddjj", {}), 1);
    EXPECT_TRUE(FormKit::Exists(db, "ddjj", condicionDDJJ(june)));
    EXPECT_EQ(notifier.lastTitle, "ATENCION !!!");
    // Without a criterion nothing is asked and nothing deleted.
    EXPECT_FALSE(FormKit::DeleteCurrent(db, "ddjj", {}, notifier, question));
    EXPECT_EQ(FormKit::Count(db, "ddjj", {}), 1);
    // A criterion that does not single out one row deletes none.
    addDeclaration(kMay);
    // Both declarations share the CUIT, so this condition matches two rows and the call throws
    // where it could have deleted both.
    EXPECT_THROW(FormKit::DeleteCurrent(db, "ddjj", {"cuit=?", {kMay.cuit}}, notifier, question), Error);
    EXPECT_EQ(FormKit::Count(db, "ddjj", {}), 2);
}

// The sort state is a column number counted from 1, with a minus for descending: -2 is the second
// field, downwards. Zero, a field with an empty name (3) and a number past the list (9) all give
// an empty clause. Names are quoted, which lets "año" stand as an identifier.
TEST(SortClause, ColumnAndDirectionFromTheSortState)
{
    const QStringList fields{"año", "periodo", "", "genero"};
    EXPECT_EQ(FormKit::SortClause(1, fields), "\"año\" ASC");
    EXPECT_EQ(FormKit::SortClause(-2, fields), "\"periodo\" DESC");
    EXPECT_EQ(FormKit::SortClause(0, fields), "");
    EXPECT_EQ(FormKit::SortClause(3, fields), "");
    EXPECT_EQ(FormKit::SortClause(9, fields), "");
}

// A Transaction that is destroyed without commit() rolls back, so the braces decide when each one
// ends. An inner one undoes its own rows and leaves the outer one usable.
TEST_F(AppDb, NestedTransactionsUndoOnlyWhatTheyCover)
{
    auto declarationCount = [&] { return FormKit::Count(db, "ddjj", Condition::all()); };
    DeclarationKey second = kMay;
    second.periodo = 6;
    DeclarationKey third = kMay;
    third.periodo = 7;
    {
        Transaction outer(db);
        addDeclaration(kMay);
        {
            Transaction inner(db);
            addDeclaration(second);
        }  // inner rolled back
        {
            Transaction inner(db);
            addDeclaration(third);
            inner.commit();
        }
        outer.commit();
    }
    // May and the third declaration remain; the second went with its inner transaction.
    EXPECT_EQ(declarationCount(), 2);
    EXPECT_TRUE(FormKit::Exists(db, "ddjj", condicionDDJJ(kMay)));
    EXPECT_FALSE(FormKit::Exists(db, "ddjj", condicionDDJJ(second)));
    EXPECT_TRUE(FormKit::Exists(db, "ddjj", condicionDDJJ(third)));

    // An inner commit is undone by the outer rollback.
    {
        // Locals are destroyed in reverse order, so inner ends before outer, as nesting requires.
        // The outer one is never committed and takes the inner row with it.
        Transaction outer(db);
        Transaction inner(db);
        addDeclaration(second);
        inner.commit();
    }
    EXPECT_EQ(declarationCount(), 2);
}

TEST_F(AppDb, AFileOfANewerProgramIsRefusedAndLeftAsItWas)
{
    // One above the version this program knows stands for a file written by a later one.
    db.SetSchemaVersion(currentSchemaVersion(DatabaseKind::App) + 1);
    db.Close();
    QFile file(inst.path("kivar.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are taken after Close, once the session has nothing more to write, so any later
    // difference comes from the refused Open.
    const QByteArray before = file.readAll();
    file.close();

    DataSession again;
    EXPECT_EQ(again.Open(inst.path("kivar.db"), kPassword, true, false), DbErrorNumber::BadFormat);
    EXPECT_FALSE(again.IsOpen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(AppDb, ABareTableNameIsNoQuery)
{
    // Reading a whole table into memory takes an explicit query.
    EXPECT_THROW(db.OpenRecordset("retenciones"), DbError);
    EXPECT_THROW(db.OpenRecordset("ddjj"), DbError);
}
