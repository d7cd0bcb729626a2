// Table names found in the database reach SQL as quoted identifiers: a table
// whose name holds a quote cannot turn a delete or a copy into another statement.

#include "declarations/declaration_copy.h"
#include "declarations/declaration_fixture.h"
#include "declarations/declaration_store.h"
#include "store/sql_name.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct TableNames : ::testing::Test, DeclarationFixture {};

// A name that, spliced between quotes, would widen the delete to every declaration.
const QString kTampered = QStringLiteral(
    "ddjj\" where cuit=? or año=? or periodo=? or secuencia=? or quincena=? or nroReg=? or retencion=? --");

} // namespace

TEST(SqlName, QuotesAndDoublesInnerQuotes)
{
    EXPECT_EQ(quoted("ddjj"), "\"ddjj\"");
    EXPECT_EQ(quoted("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(quoted("año"), "\"año\"");
}

TEST_F(TableNames, ATableNamedWithAQuoteNeitherWidensADeleteNorACopy)
{
    ctx.appDb.Execute(QStringLiteral("CREATE TABLE %1 (cuit, año, periodo, secuencia, quincena, nroReg, retencion)")
                          .arg(quoted(kTampered)));
    const DeclarationKey may = key(2001, 5, 0, 0, kMensual, true);
    const DeclarationKey june = key(2001, 6, 0, 0, kMensual, true);
    addDeclaration(may);
    addDeclaration(june);
    Record row;
    may.writeTo(row);
    ctx.appDb.Insert(kTampered, row);

    const auto copy = copioDDJJ(ctx.appDb, may, "1", true);
    EXPECT_FALSE(copy.refusal);
    EXPECT_EQ(FormKit::Count(ctx.appDb, kTampered, {}), 2);

    eliminarDDJJ(ctx.appDb, may);
    EXPECT_FALSE(FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(may)));
    EXPECT_TRUE(FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(june)));
    EXPECT_EQ(FormKit::Count(ctx.appDb, "ddjj", {}), 2);  // June and the copy
    EXPECT_EQ(FormKit::Count(ctx.appDb, kTampered, {}), 1);
}
