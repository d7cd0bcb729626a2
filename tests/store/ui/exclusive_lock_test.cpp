// The application database stays locked against every other process while
// the program runs: each form that reads it is opened and closed on the
// connection the program holds, and after each one another process (the
// sqlite3 shell) tries to read the file and to write into it.

#include "agent/ui/frm_datos_emp.h"
#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/frm_lista_ddjj.h"
#include "detail/detail_fixture.h"
#include "detail/ui/frm_p_cuentas.h"
#include "detail/ui/frm_per.h"
#include "detail/ui/frm_ret.h"
#include "import/ui/frm_importa.h"
#include "liquidation/ui/frm_liq_imp_q1.h"
#include "liquidation/ui/frm_liq_imp_q2.h"
#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/frm_liq_multa.h"
#include "presentation/ui/frm_opciones_presentacion.h"
#include "presentation/ui/frm_regs.h"
#include "store/bulk_inserter.h"

#include <QProcess>
#include <functional>

using namespace kivar;
using namespace kivar::test;

namespace {

struct ExclusiveLock : ::testing::Test, DetailFixture {
    void SetUp() override
    {
        // Two regimes times two kinds give four rows, in place before any form opens.
        for (int reg : {kMensual, kQuincenal})
            for (bool ret : {true, false})
                ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", reg}, {"retencion", ret}});
        // Enough rows for the detail forms to page through.
        for (const auto& k : {retQ2, perQ2}) {
            // The kind of declaration picks the table and its column names, so the two passes fill
            // the retention and the perception table with 3000 rows each.
            const TablaDetalle& t = tablaDe(k.retencion);
            // The key columns come first and setKey fills them; the four named here follow at
            // indexes 7 to 10. A change in the number of key columns would shift the indexes used
            // in the loop.
            BulkInserter ins(ctx.appDb, t.tabla, declarationKeyColumns() + QStringList{t.nro, t.cuit, t.fecha, "importe"});
            ins.setKey(k);
            for (int i = 1; i <= 3000; ++i) {
                ins.setInt(7, i);
                ins.setText(8, kOtroCuit);
                // The day runs from 1 to 30 and so always exists in May: row 29 gives 30 and row
                // 30 gives 1 again.
                ins.setDate(9, 2001, 5, 1 + i % 30);
                ins.setInt(10, i);
                ins.insert();
            }
            ins.commit();
        }
    }

    // Another process can neither read the file nor write into it.
    void probe(const std::string& after)
    {
        // Reading and writing are tried apart because a shared lock would stop the writer and
        // still let the reader through; only an exclusive one refuses both.
        for (const char* sql : {"SELECT count(*) FROM ddjj;", "INSERT INTO ddjj (cuit) VALUES ('1');"}) {
            QProcess p;
            p.start("sqlite3", {"-bail", inst.path("kivar.db"), QString::fromLatin1(sql)});
            // Also fails when the sqlite3 shell cannot be started, so a machine without it does
            // not pass unnoticed.
            ASSERT_TRUE(p.waitForFinished(20000)) << after;
            const QString err = QString::fromUtf8(p.readAllStandardError());
            EXPECT_NE(p.exitCode(), 0) << after << ": " << sql << " ran: " << p.readAllStandardOutput().toStdString();
            // A failing exit code alone could come from a missing file or a wrong statement; the
            // message has to say that the lock was the cause.
            EXPECT_TRUE(err.contains("locked")) << after << ": " << err.toStdString();
        }
    }

    // prepare makes the form load its data, so the probe follows real reads on the shared
    // connection. The label passed on names the form and whether it was open or closed.
    template <class Form>
    void openAndProbe(const char* name, const std::function<void(Form&)>& prepare)
    {
        {
            Form form(ctx);
            prepare(form);
            probe(std::string(name) + " open");
        }
        // The inner block has destroyed the form by now. Closing matters as much as opening: on
        // POSIX systems, closing any descriptor of a file drops the locks the process holds on it.
        probe(std::string(name) + " closed");
    }
};

} // namespace

TEST_F(ExclusiveLock, NoOtherProcessReadsOrWritesTheDatabaseWhileAnyFormHasReadIt)
{
    // Shows that the lock is there before any form opens, so a later failure points to the form
    // named in its label.
    probe("start");
    openAndProbe<frmDatosEmp>("frmDatosEmp", [](frmDatosEmp& f) { f.prepare(); });
    openAndProbe<frmRegs>("frmRegs", [](frmRegs& f) { f.prepare({"Selección régimen a declarar"}); });
    openAndProbe<frmListaDDJJ>("frmListaDDJJ", [](frmListaDDJJ& f) { f.prepare({kQuincenal, "Régimen quincenal", "ret"}); });
    for (const auto& k : {retQ2, perQ2, retMensual, perMensual}) {
        // The current declaration must be set before the forms are built, as they take it from the
        // context; the second argument is true for the fortnightly keys.
        ctx.setCurrent(k, k.quincena != 0);
        const std::string kind = k.retencion ? " ret" : " per";
        // The pointer from c_str() belongs to a temporary string that lives until the whole call
        // has ended, so it stays valid through both probes.
        openAndProbe<frmCopiarDDJJ>(("frmCopiarDDJJ" + kind).c_str(), [](frmCopiarDDJJ& f) { f.prepare({"Copia de declaración jurada"}); });
        if (k.retencion)
            openAndProbe<frmRet>("frmRet", [&](frmRet& f) { EXPECT_TRUE(f.prepare({"Retenciones", k.quincena == 0, true})); });
        else
            openAndProbe<frmPer>("frmPer", [&](frmPer& f) { EXPECT_TRUE(f.prepare({"Percepciones", k.quincena == 0, true})); });
        openAndProbe<frmPCuentas>(("frmPCuentas" + kind).c_str(), [](frmPCuentas& f) { f.prepare({"Pagos a cuenta", false, true}); });
        openAndProbe<frmImporta>(("frmImporta" + kind).c_str(), [&](frmImporta& f) { f.prepare({qint16(k.retencion ? 10 : 20)}); });
        // The second fortnight has a form of its own; the two monthly keys, whose quincena is 0,
        // take the other branch.
        if (k.quincena == 2)
            openAndProbe<frmLiqImpQ2>(("frmLiqImpQ2" + kind).c_str(), [](frmLiqImpQ2& f) { f.prepare({2, "Liquidación final"}); });
        else
            openAndProbe<frmLiqImpQ1>(("frmLiqImpQ1" + kind).c_str(), [](frmLiqImpQ1& f) { f.prepare({2, "Liquidación final mensuales"}); });
        openAndProbe<frmOpcionesPresentacion>(("frmOpcionesPresentacion" + kind).c_str(),
                                              [](frmOpcionesPresentacion& f) { f.prepare({2}); });
    }
    openAndProbe<frmLiqInt>("frmLiqInt", [](frmLiqInt& f) {
        f.prepare({"Liquidación de intereses y recargos", kMensual, "Régimen mensual", "ret", true});
    });
    openAndProbe<frmLiqMulta>("frmLiqMulta", [](frmLiqMulta& f) {
        f.prepare({"Liquidación de multas", kMensual, "Régimen mensual", "ret", true});
    });
    // The program's own connection still reads and writes as before.
    EXPECT_EQ(FormKit::Count(ctx.appDb, "retenciones", condicionDDJJ(retQ2)), 3000);
    // The numbers run from 1 to 3000, so exactly one row goes and 2999 stay.
    ctx.appDb.Execute("DELETE FROM retenciones WHERE nroRet=1");
    EXPECT_EQ(FormKit::Count(ctx.appDb, "retenciones", {}), 2999);
}
