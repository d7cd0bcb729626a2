#include "store/bulk_inserter.h"
#include "store/data_session.h"
#include "store/cursor.h"
#include "store/form_kit.h"
#include "support/large_declaration.h"
#include "support/app_db_test.h"

#include <gtest/gtest.h>

using namespace kivar;
using kivar::test::kPassword;

namespace {

struct InserterDb : test::AppDbTest {
    int count(const QString& table) { return FormKit::Count(db, table, Condition::all()); }
    // Adds declarations of regime 1..n through an inserter; the key is unique.
    void addDeclarations(BulkInserter& ins, int from, int to)
    {
        for (int r = from; r <= to; ++r) {
            ins.setInt(1, r);
            ins.insert();
        }
    }
};

QStringList ddjjColumns() { return {"cuit", "nroReg", "año", "periodo", "secuencia", "quincena", "retencion"}; }

void setFixedKey(BulkInserter& ins)
{
    ins.setUtf8(0, "30500010912");
    for (int pos : {2, 3, 4, 5}) ins.setInt(pos, pos == 2 ? 2001 : 0);
    ins.setFlag(6, true);
}

} // namespace

TEST_F(InserterDb, RowsAreKeptOnlyOnCommit)
{
    {
        BulkInserter ins(db, "ddjj", ddjjColumns());
        setFixedKey(ins);
        addDeclarations(ins, 1, 50);
        EXPECT_EQ(ins.count(), 50);
        // No commit: an error or an early return leaves nothing behind.
    }
    EXPECT_EQ(count("ddjj"), 0);

    BulkInserter ins(db, "ddjj", ddjjColumns());
    setFixedKey(ins);
    addDeclarations(ins, 1, 50);
    ins.commit();
    EXPECT_EQ(count("ddjj"), 50);
    EXPECT_EQ(FormKit::Lookup(db, "ddjj", "cuit", {"nroReg=50", {}}, {}).toString(), "30500010912");
}

TEST_F(InserterDb, ARefusedRowThrowsAndStoresNothingOfItself)
{
    BulkInserter ins(db, "ddjj", ddjjColumns());
    setFixedKey(ins);
    addDeclarations(ins, 1, 3);
    try {
        addDeclarations(ins, 3, 3);
        FAIL() << "a duplicate key was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbErrorNumber::DuplicateKey);
    }
    // The caller may go on: the refused row is not there, the others are.
    addDeclarations(ins, 4, 4);
    ins.commit();
    EXPECT_EQ(count("ddjj"), 4);
}

TEST_F(InserterDb, AnOuterRollbackUndoesACommittedInserter)
{
    {
        Transaction outer(db);
        test::fillLargeDeclaration(db, 300);
        EXPECT_EQ(count("retenciones"), 400);
    }
    EXPECT_EQ(count("retenciones"), 0);
}

TEST_F(InserterDb, ColumnsTheTableDoesNotHaveAreRefusedBeforeAnyRow)
{
    EXPECT_THROW(BulkInserter(db, "retenciones", {"nroRet", "noExiste"}), DbError);
    EXPECT_THROW(BulkInserter(db, "retenciones", {}), DbError);
    EXPECT_THROW(BulkInserter(db, "retenciones\"; DROP TABLE ddjj; --", {"nroRet"}), DbError);
    EXPECT_EQ(count("ddjj"), 0);  // still there
}

// ASCII texts up to the length bound as UTF-8 and every other text (longer,
// or outside ASCII) are stored as the same UTF-8 text, read back unchanged;
// a null view is NULL and an empty one an empty text.
TEST_F(InserterDb, TextsAreStoredAsTheirUtf8WhateverTheirLengthAndCharacters)
{
    db.Execute("CREATE TABLE textos (n INTEGER, x TEXT)");
    const QList<QString> textos{QString(""), QStringLiteral("20123456786"), QString(64, QLatin1Char('a')),
                                QString(65, QLatin1Char('b')), QStringLiteral("ñandú"),
                                QString(63, QLatin1Char('c')) + QChar(0x7F), QString(63, QLatin1Char('d')) + QChar(0x80),
                                QStringLiteral("O'Brien; DROP TABLE textos;--")};
    {
        BulkInserter ins(db, "textos", {"n", "x"});
        for (int i = 0; i < textos.size(); ++i) {
            ins.setInt(0, i);
            ins.setText(1, textos[i]);
            ins.insert();
        }
        ins.setInt(0, int(textos.size()));
        ins.setText(1, QStringView());
        ins.insert();
        ins.commit();
    }
    Cursor c(db, "SELECT n, x, typeof(x), CAST(x AS BLOB) FROM textos ORDER BY n");
    for (const QString& t : textos) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.text(1), t);
        EXPECT_EQ(c.text(2), "text");
        EXPECT_EQ(c.utf8(3), t.toUtf8()) << t.toStdString();
    }
    ASSERT_TRUE(c.next());
    EXPECT_TRUE(c.isNull(1));
}
