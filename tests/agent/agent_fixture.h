/*
 * Prepares a fresh installation for each test and gathers it in a run context. SetUp creates both
 * database files, fills the system one, opens the application one and links the regimes into it,
 * then completes ctx. The helper methods write and read through the sessions held in ctx, so they
 * can be called only once SetUp has opened them.
 */
#pragma once
// An installation with the application and system databases, Regimenes
// linked into the application database, a few regimes and document types.

#include "store/declaration_key.h"
#include "shell/run_context.h"
#include "store/data_session.h"
#include "support/scripted_notifier.h"
#include "support/temp_installation.h"

#include <gtest/gtest.h>

namespace kivar::test {

inline const QString kAgent = QStringLiteral("30500010912");

// Document types: 1 "CUIT" (controlCUIT, persons only), 2 "DNI" (8 digits).
inline constexpr int kTipoCuit = 1;
inline constexpr int kTipoDni = 2;

struct AgentFixture : ::testing::Test {
    // Declared first and so destroyed last: the sessions in ctx end before the installation that
    // holds their files.
    TempInstallation inst;
    RunContext ctx;
    ScriptedNotifier notifier;

    void SetUp() override
    {
        DataSession::Create(inst.path("kivar.db"), kPassword, DatabaseKind::App);
        DataSession::Create(inst.path("Sistema.db"), kPassword, DatabaseKind::System);
        // Open returns 0 on success. A failed ASSERT leaves SetUp at once, so nothing below runs
        // on a closed session.
        ASSERT_EQ(ctx.systemDb.Open(inst.path("Sistema.db"), kPassword, false, false), 0);
        // Perception list order by idReg: 2, 3, 4, 5 (accrual), 6 (cash), 12.
        addRegime(1, "Retenciones generales", true, false);
        // Regime 1 above is the only one with `per` false, which keeps it out of the perception
        // list; 3 and 12 have both flags and belong to either kind.
        addRegime(2, "Percepciones especiales", false, true);
        addRegime(3, "Régimen mixto", true, true);
        addRegime(4, "Percepciones bancarias", false, true);
        addRegime(5, "Percepción general devengado", false, true);
        addRegime(6, "Percepción general percibido", false, true);
        addRegime(12, "Retenciones de escribanos", true, true);
        ctx.systemDb.Insert("tipoDocumento", {{"idTipoDoc", kTipoCuit}, {"descrip", "CUIT"}, {"controlCUIT", true},
                                              {"nacPF", true}, {"nacPJ", false}, {"extPF", true}, {"extPJ", false},
                                              {"soloNumeros", true}, {"largoMaximo", 11}, {"mascara", ""}});
        ctx.systemDb.Insert("tipoDocumento", {{"idTipoDoc", kTipoDni}, {"descrip", "DNI"}, {"controlCUIT", false},
                                              {"nacPF", false}, {"nacPJ", false}, {"extPF", false}, {"extPJ", false},
                                              {"soloNumeros", true}, {"largoMaximo", 8}, {"mascara", "99999999"}});
        ASSERT_EQ(ctx.appDb.Open(inst.path("kivar.db"), kPassword, true, false), 0);
        ctx.appDb.LinkTable(ctx.systemDb, "Regimenes");
        ctx.agentCuit = kAgent;
        ctx.installDir = inst.dir();
        ctx.password = kPassword;
        // The context gets the address of the fixture's own notifier, so a test can look at
        // `notifier` for what the code under test said.
        ctx.notifier = &notifier;
    }

    void addRegime(int id, const char* descrip, bool ret, bool per)
    {
        // The descriptions hold accented letters as UTF-8 bytes, hence fromUtf8.
        ctx.systemDb.Insert("Regimenes", {{"idReg", id}, {"descrip", QString::fromUtf8(descrip)}, {"ret", ret},
                                          {"per", per}, {"mensual", true}, {"tributo", false}});
    }

    // The underscore is needed because `register` is a reserved word in C++.
    void register_(int id, bool retencion, const QString& cuit = kAgent)
    {
        ctx.appDb.Insert("regsInscripto", {{"cuit", cuit}, {"idReg", id}, {"retencion", retencion}});
    }

    void addDeclaration(int nroReg, bool retencion)
    {
        Record r;
        // The key writes its own columns into the record; `percibido` is set separately below.
        DeclarationKey{kAgent, 2001, 5, 0, 0, nroReg, retencion}.writeTo(r);
        r.setValue("percibido", false);
        ctx.appDb.Insert("ddjj", r);
    }

    // (idReg, retencion) of every registration of `cuit`, in a fixed order.
    QList<QPair<int, bool>> registrations(const QString& cuit = kAgent)
    {
        // True sorts before false here: registrations (3, false), (2, true) and (1, true) come
        // back as (1, true), (2, true), (3, false), whatever order they were inserted in.
        const Recordset rs = ctx.appDb.OpenRecordset(
            "SELECT idReg, retencion FROM regsInscripto WHERE cuit=? ORDER BY retencion DESC, idReg", {cuit});
        QList<QPair<int, bool>> out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out.append({rs.value(i, "idReg").toInt(), rs.value(i, "retencion").toBool()});
        return out;
    }
};

} // namespace kivar::test
