// A detail row stored through its kind's rules comes back field for field
// through the row's column mapping, at both ends of every entry range
// (written out here), and one step past either end is refused.

#include "detail/detail_fixture.h"
#include "detail/payments_on_account.h"
#include "detail/perception_rules.h"
#include "detail/retention_rules.h"

#include <functional>

using namespace kivar;
using namespace kivar::test;

namespace {

struct DetailRow : ::testing::Test, DetailFixture {
    // Stores `r` as a new row of `k` and reads it back by its number.
    template <class Fila>
    Fila storedAndRead(const DeclarationKey& k, const Fila& r)
    {
        // The table name is chosen at run time, but the calls below need if constexpr:
        // agregoRetencion and agregoPercepcion take different row types, so the branch for the
        // other type must not be compiled for this Fila.
        const bool ret = std::is_same_v<Fila, Retencion>;
        Aceptacion a;
        if constexpr (std::is_same_v<Fila, Retencion>) a = agregoRetencion(ctx.appDb, contexto(k), r);
        else a = agregoPercepcion(ctx.appDb, contexto(k), r);
        // A refusal is recorded without stopping, since gtest's ASSERT macros need a function that
        // returns void and this one returns the row.
        EXPECT_FALSE(a.refusal) << a.refusal->text.toStdString();
        const std::optional<Record> row = filaDe(ctx.appDb, tablaDe(ret), k, a.nro);
        EXPECT_TRUE(row.has_value());
        // A row that was not found gives a default-built one, so the caller's comparison fails
        // with both values printed instead of reading an empty optional.
        if constexpr (std::is_same_v<Fila, Retencion>) return row ? retencionDe(*row) : Retencion{};
        else return row ? percepcionDe(*row) : Percepcion{};
    }
};

} // namespace

TEST_F(DetailRow, ARetentionComesBackAsStoredAtTheEndsOfItsRanges)
{
    // The two ends go to two declarations: together they would pass the total limit.
    const Retencion lowest{kOtroCuit, QDate(2001, 5, 1), 0, 1, money("0.01")};
    const Retencion highest{kTercerCuit, QDate(2001, 5, 31), 9999, 99999999, money("9999999.99")};
    EXPECT_EQ(storedAndRead(retMensual, lowest), lowest);
    EXPECT_EQ(storedAndRead(retQ2, highest), highest);
}

TEST_F(DetailRow, APerceptionComesBackAsStoredAtTheEndsOfItsRanges)
{
    // A perception's amounts may be negative, so its lowest row mirrors the highest one in sign. A
    // retention's amount starts at one cent.
    const Percepcion lowest{kOtroCuit, QDate(2001, 5, 1), "C", " ", 0, 1, money("-99999999.99"), money("-9999999.99")};
    const Percepcion highest{kTercerCuit, QDate(2001, 5, 31), "F", "A", 9999, 99999999, money("99999999.99"),
                             money("9999999.99")};
    EXPECT_EQ(storedAndRead(perMensual, lowest), lowest);
    EXPECT_EQ(storedAndRead(perQ2, highest), highest);
}

TEST_F(DetailRow, APaymentOnAccountComesBackAsStoredAtTheEndsOfItsRanges)
{
    // The day is passed in rather than read from the clock, so the latest date accepted here stays
    // 1 June 2001 whenever the test runs.
    const QDate hoy(2001, 6, 1);
    for (const auto& [k, pago] : {std::pair{retMensual, PagoCuenta{QDate(1992, 1, 1), money("0.00")}},
                                  std::pair{retQ2, PagoCuenta{hoy, money("9999999.99")}}}) {
        const Aceptacion a = agregoPagoCuenta(ctx.appDb, k, pago, hoy);
        ASSERT_FALSE(a.refusal) << a.refusal->text.toStdString();
        QList<PagoCuenta> back;
        recorroPagosCuenta(ctx.appDb, k, [&](const Record& r) { back << pagoCuentaDe(r); });
        // Each payment has a declaration to itself, so comparing whole lists also shows that
        // exactly one row was stored.
        EXPECT_EQ(back, QList<PagoCuenta>{pago});
    }
}

// One step past each end is refused, and nothing is stored.
TEST_F(DetailRow, OneStepPastEachEndOfARangeIsRefused)
{
    // Both starting rows lie inside every range, so a refusal below comes from the one value that
    // the case moved.
    const Retencion ret{kOtroCuit, QDate(2001, 5, 1), 1, 1, money("1.00")};
    const Percepcion per{kOtroCuit, QDate(2001, 5, 1), "F", "A", 1, 1, money("1.00"), money("1.00")};
    const struct {
        const char* what;
        // One function edits both rows, so a range that the two kinds share is written once. A
        // case that leaves one row as it was, such as those of the base imponible, skips that kind
        // at the comparisons in the loop.
        std::function<void(Retencion&, Percepcion&)> past;
    } cases[] = {
        {"sucursal -1", [](Retencion& r, Percepcion& p) { r.sucursal = p.sucursal = -1; }},
        {"sucursal 10000", [](Retencion& r, Percepcion& p) { r.sucursal = p.sucursal = 10000; }},
        {"emisión 0", [](Retencion& r, Percepcion& p) { r.emision = p.emision = 0; }},
        {"emisión 100000000", [](Retencion& r, Percepcion& p) { r.emision = p.emision = 100000000; }},
        {"importe 10.000.000,00", [](Retencion& r, Percepcion& p) { r.importe = p.importe = money("10000000.00"); }},
        {"base imponible 100.000.000,00", [](Retencion&, Percepcion& p) { p.baseImp = money("100000000.00"); }},
        {"importe de percepción -10.000.000,00 y de retención 0,00",
         [](Retencion& r, Percepcion& p) { r.importe = money("0.00"); p.importe = money("-10000000.00"); }},
        {"base imponible -100.000.000,00", [](Retencion&, Percepcion& p) { p.baseImp = money("-100000000.00"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Retencion r = ret;
        Percepcion p = per;
        c.past(r, p);
        if (r != ret) {
            EXPECT_TRUE(agregoRetencion(ctx.appDb, contexto(retMensual), r).refusal);
        }
        if (p != per) {
            EXPECT_TRUE(agregoPercepcion(ctx.appDb, contexto(perMensual), p).refusal);
        }
    }
    const QDate hoy(2001, 6, 1);
    // The three payments are one day before the first date accepted, one cent below zero and one
    // cent above 9999999.99.
    for (const PagoCuenta& pago : {PagoCuenta{QDate(1991, 12, 31), money("1.00")}, PagoCuenta{hoy, money("-0.01")},
                                   PagoCuenta{hoy, money("10000000.00")}})
        EXPECT_TRUE(agregoPagoCuenta(ctx.appDb, retMensual, pago, hoy).refusal) << pago.importe.raw();
    // Every refused row was aimed at one of these declarations, so a single count per table at the
    // end covers all the cases.
    EXPECT_EQ(count("retenciones", retMensual), 0);
    EXPECT_EQ(count("percepciones", perMensual), 0);
    EXPECT_EQ(count("pagCuentas", retMensual), 0);
}

TEST_F(DetailRow, ColumnsNameTheirFieldsWithoutRegardToCaseAndNothingElse)
{
    // Names must match whole and belong to the kind: "importando" gives nothing though it starts
    // like importe, fechaPer gives nothing for a retention, and nroRet numbers the row without
    // being an entry field.
    const struct {
        bool ret;
        const char* columna;
        std::optional<CampoDetalle> campo;
    } cases[] = {
        {true, "IMPORTE", CampoDetalle::Importe},   {true, "cuitagret", CampoDetalle::Cuit},
        {true, "fechaPer", std::nullopt},           {true, "baseImp", std::nullopt},
        {true, "nroRet", std::nullopt},             {false, "CUITAGPER", CampoDetalle::Cuit},
        {false, "baseimp", CampoDetalle::BaseImp},  {false, "importando", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(campoDeColumna(c.ret, c.columna), c.campo) << c.columna;
    // Every field of a kind has one column, and reading the column gives the field again.
    for (bool ret : {true, false})
        for (const CampoDetalle campo : camposDetalle(ret))
            EXPECT_EQ(campoDeColumna(ret, columnaDetalle(ret, campo)), campo);
}
