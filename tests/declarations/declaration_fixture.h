/*
 * Builds the state the declaration tests start from: two new databases in a temporary
 * installation, opened into a RunContext and seeded with regimes and sequences. The helpers then
 * insert rows through the open appDb, each carrying the columns its DeclarationKey writes, and
 * those shared columns tie details and payments to their declaration. Messages and form launches
 * go to test doubles that a test can script beforehand and read afterwards.
 */
#pragma once
// A fresh installation with two regimes (3 monthly, 7 by fortnight), the
// eleven sequences, and Regimenes linked into the application database.

#include "store/declaration_key.h"
#include "support/money_text.h"
#include "support/recording_launcher.h"
#include "shell/run_context.h"
#include "store/data_session.h"
#include "store/form_kit.h"
#include "support/scripted_notifier.h"
#include "support/temp_installation.h"

#include <gtest/gtest.h>

namespace kivar::test {

inline const QString kCuit = QStringLiteral("30500010912");
constexpr int kMensual = 3;
constexpr int kQuincenal = 7;

struct DeclarationFixture {
    // Declared first and so destroyed last: the sessions inside ctx are gone before the
    // installation that holds their files.
    TempInstallation inst;
    RunContext ctx;
    ScriptedNotifier notifier;
    RecordingLauncher launcher;

    DeclarationFixture()
    {
        DataSession::Create(inst.path("kivar.db"), kPassword, DatabaseKind::App);
        DataSession::Create(inst.path("Sistema.db"), kPassword, DatabaseKind::System);
        ctx.agentCuit = kCuit;
        ctx.installDir = inst.dir();
        // The context keeps addresses of members of this same object, so a copied fixture would
        // still point at the notifier and launcher of the first one.
        ctx.notifier = &notifier;
        ctx.launcher = &launcher;
        // Open returns 0 on success. A constructor cannot use gtest's fatal assertions, so a
        // failure is thrown to stop the test here.
        if (ctx.systemDb.Open(inst.path("Sistema.db"), kPassword, false, false) != 0) throw std::runtime_error("system db");
        if (ctx.appDb.Open(inst.path("kivar.db"), kPassword, true, false) != 0) throw std::runtime_error("app db");
        ctx.systemDb.Insert("Regimenes", {{"idReg", kMensual}, {"descrip", "Régimen mensual"}, {"ret", true},
                                          {"per", true}, {"mensual", true}, {"tributo", false}});
        ctx.systemDb.Insert("Regimenes", {{"idReg", kQuincenal}, {"descrip", "Régimen quincenal"}, {"ret", true},
                                          {"per", true}, {"mensual", false}, {"tributo", false}});
        ctx.systemDb.Insert("secuencias", {{"codigo", 0}, {"descrip", "Original"}});
        for (int i = 1; i <= 9; ++i)
            ctx.systemDb.Insert("secuencias", {{"codigo", i}, {"descrip", QStringLiteral("Rectificativa %1").arg(i)}});
        ctx.systemDb.Insert("secuencias", {{"codigo", 10}, {"descrip", "Rectificativa Nº"}});
        ctx.appDb.LinkTable(ctx.systemDb, "Regimenes");
    }

    static DeclarationKey key(int año, int periodo, int secuencia, int quincena, int nroReg, bool retencion)
    {
        return {kCuit, año, periodo, secuencia, quincena, nroReg, retencion};
    }
    void addDeclaration(const DeclarationKey& k, bool percibido = false, bool genero = false)
    {
        Record r;
        k.writeTo(r);
        // The week is fixed at 0; a test that needs a real week stores its row through addRow.
        r.setValue("semana", 0);
        r.setValue("percibido", percibido);
        r.setValue("genero", genero);
        ctx.appDb.Insert("ddjj", r);
    }
    // A detail row: retenciones or percepciones by the key's kind.
    void addDetail(const DeclarationKey& k, int n, const QDate& fecha, Money importe)
    {
        Record r;
        k.writeTo(r);
        // The key's kind picks number column, date column and table together: a retention with n =
        // 1 becomes nroRet 1 in retenciones.
        r.setValue(k.retencion ? "nroRet" : "nroPer", n);
        r.setValue(k.retencion ? "fechaRet" : "fechaPer", fecha);
        r.setValue("sucursal", 1);
        // The row number doubles as the voucher number, so rows with different n are different
        // vouchers too.
        r.setValue("emision", n);
        r.setValue("importe", QVariant::fromValue(importe));
        ctx.appDb.Insert(k.retencion ? "retenciones" : "percepciones", r);
    }
    void addPayment(const DeclarationKey& k, int n, Money importe)
    {
        Record r;
        k.writeTo(r);
        r.setValue("nroPCuenta", n);
        // Dated the 10th of the declaration's own month, so periodo must be 1 to 12.
        r.setValue("fecha", QDate(k.año, k.periodo, 10));
        r.setValue("importe", QVariant::fromValue(importe));
        ctx.appDb.Insert("pagCuentas", r);
    }
    void addRow(const QString& table, const DeclarationKey& k, const Record& extra = {})
    {
        Record r;
        k.writeTo(r);
        for (int i = 0; i < extra.count(); ++i) r.setValue(extra.name(i), extra.value(i));
        ctx.appDb.Insert(table, r);
    }
    int count(const QString& table, const DeclarationKey& k) { return FormKit::Count(ctx.appDb, table, condicionDDJJ(k)); }
};

} // namespace kivar::test
