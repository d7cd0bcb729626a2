// A detail row stored through its kind's rules comes back field for field
// through the row's column mapping, at both ends of every entry range.

#include "detail/detail_fixture.h"
#include "detail/payments_on_account.h"
#include "detail/perception_rules.h"
#include "detail/retention_rules.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct DetailRow : ::testing::Test, DetailFixture {
    // Stores `r` as a new row of `k` and reads it back by its number.
    template <class Fila>
    Fila storedAndRead(const DeclarationKey& k, const Fila& r)
    {
        const bool ret = std::is_same_v<Fila, Retencion>;
        Aceptacion a;
        if constexpr (std::is_same_v<Fila, Retencion>) a = agregoRetencion(ctx.appDb, contexto(k), r);
        else a = agregoPercepcion(ctx.appDb, contexto(k), r);
        EXPECT_FALSE(a.refusal) << a.refusal->text.toStdString();
        const std::optional<Record> row = filaDe(ctx.appDb, tablaDe(ret), k, a.nro);
        EXPECT_TRUE(row.has_value());
        if constexpr (std::is_same_v<Fila, Retencion>) return row ? retencionDe(*row) : Retencion{};
        else return row ? percepcionDe(*row) : Percepcion{};
    }
};

} // namespace

TEST_F(DetailRow, ARetentionComesBackAsStoredAtTheEndsOfItsRanges)
{
    // The two ends go to two declarations: together they would pass the total limit.
    const Retencion lowest{kOtroCuit, QDate(2001, 5, 1), kRangoSucursal.minimo, kRangoEmision.minimo,
                           kRangoImporteRetencion.minimo};
    const Retencion highest{kTercerCuit, QDate(2001, 5, 31), kRangoSucursal.maximo, kRangoEmision.maximo,
                            kRangoImporteRetencion.maximo};
    EXPECT_EQ(storedAndRead(retMensual, lowest), lowest);
    EXPECT_EQ(storedAndRead(retQ2, highest), highest);
}

TEST_F(DetailRow, APerceptionComesBackAsStoredAtTheEndsOfItsRanges)
{
    const Percepcion lowest{kOtroCuit, QDate(2001, 5, 1), "C", " ", kRangoSucursal.minimo, kRangoEmision.minimo,
                            kRangoBaseImponible.minimo, kRangoImportePercepcion.minimo};
    const Percepcion highest{kTercerCuit, QDate(2001, 5, 31), "F", "A", kRangoSucursal.maximo, kRangoEmision.maximo,
                             kRangoBaseImponible.maximo, kRangoImportePercepcion.maximo};
    EXPECT_EQ(storedAndRead(perMensual, lowest), lowest);
    EXPECT_EQ(storedAndRead(perQ2, highest), highest);
}

TEST_F(DetailRow, APaymentOnAccountComesBackAsStoredAtTheEndsOfItsRanges)
{
    const QDate hoy(2001, 6, 1);
    for (const auto& [k, pago] : {std::pair{retMensual, PagoCuenta{fechaMinimaDetalle(), kRangoPago.minimo}},
                                  std::pair{retQ2, PagoCuenta{hoy, kRangoPago.maximo}}}) {
        const Aceptacion a = agregoPagoCuenta(ctx.appDb, k, pago, hoy);
        ASSERT_FALSE(a.refusal) << a.refusal->text.toStdString();
        QList<PagoCuenta> back;
        recorroPagosCuenta(ctx.appDb, k, [&](const Record& r) { back << pagoCuentaDe(r); });
        EXPECT_EQ(back, QList<PagoCuenta>{pago});
    }
}

TEST_F(DetailRow, ColumnsNameTheirFieldsWithoutRegardToCaseAndNothingElse)
{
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
