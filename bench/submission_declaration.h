/*
 * Constructing the struct does all the work: it creates the application, system and host databases
 * in a temporary folder, opens them through ctx, makes the key current there and then inserts the
 * rows. The key is written into the related records, which ties them to one declaration. A
 * database that does not open ends the constructor early, so callers must check ready before using
 * ctx.
 */
#pragma once
// The declaration the submission benchmarks write: a fresh installation with
// a liquidated monthly retention declaration of `rows` rows, its signer and
// its fiscal address, made the current declaration of `ctx` with the request
// of form 5012.

#include "presentation/submission_figures.h"
#include "shell/run_context.h"
#include "store/form_number.h"

#include <QDir>
#include <QTemporaryDir>

namespace kivar::bench {

struct SubmissionDeclaration {
    // Declared before ctx so that it is destroyed after it: the sessions in ctx go before the
    // folder with their files is removed.
    QTemporaryDir dir;
    RunContext ctx;
    const DeclarationKey key{"30500010912", 2001, 5, 0, 0, 1, true};
    // Set as the constructor's last step, so true means that the rows are in place too.
    bool ready = false;

    explicit SubmissionDeclaration(int rows)
    {
        const QString home = dir.filePath("kivar");
        QDir().mkpath(home);
        DataSession::Create(QDir(home).filePath("kivar.db"), "bench", DatabaseKind::App);
        DataSession::Create(QDir(home).filePath("Sistema.db"), "bench", DatabaseKind::System);
        DataSession::Create(dir.filePath("wexa.db"), "bench", DatabaseKind::Host);
        // The first failure stops the chain, and the later databases stay unopened.
        if (ctx.appDb.Open(QDir(home).filePath("kivar.db"), "bench", true, false) != 0 ||
            ctx.systemDb.Open(QDir(home).filePath("Sistema.db"), "bench", false, false) != 0 ||
            ctx.hostDb.Open(dir.filePath("wexa.db"), "bench", false, false) != 0)
            return;
        ctx.agentCuit = key.cuit;
        ctx.agentName = "Agente de prueba";
        ctx.agentNumber = 7;
        ctx.setCurrent(key, false);
        ctx.formNumber = FormNumber::PresentationWithoutDeposit;
        ctx.conceptCode = ConceptCode::tax;
        ctx.verificationNumber = 4512;
        ctx.fileStem = "genTmpAR";

        Record ddjj;
        key.writeTo(ddjj);
        ddjj.setValue("semana", 0);
        ctx.appDb.Insert("ddjj", ddjj);
        Record liq;
        key.writeTo(liq);
        liq.setValue("fchVenc", QDate(2001, 6, 15));
        liq.setValue("fchDep", QDate(2001, 6, 15));
        liq.setValue("coefInteres", QVariant::fromValue(Coefficient::fromInt(1)));
        ctx.appDb.Insert("liqImpuesto", liq);
        ctx.appDb.Insert("datosEmpresa", {{"cuit", key.cuit}, {"nomApe", "Firmante"}, {"caracterDe", "Presidente"},
                                          {"tipoDoc", 1}, {"nroDoc", "12345678"}});
        // ncontrib repeats ctx.agentNumber, which links the address to the agent; change both
        // together.
        ctx.hostDb.Insert("domicilio", {{"ncontrib", 7}, {"domFiscal", true}, {"calle", "Calle"}, {"codProv", 2}});
        // Small amounts so that the declaration's total fits its field.
        ctx.appDb.Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
            "INSERT INTO retenciones (cuit, año, periodo, secuencia, quincena, nroReg, retencion, nroRet, cuitAgRet, "
            "fechaRet, sucursal, emision, importe) "
            "SELECT ?, 2001, 5, 0, 0, 1, 1, i, '20123456786', printf('2001-05-%02d', 1 + i % 28), i % 10000, i, "
            "1 + i % 97 FROM n"),
            {rows, key.cuit});
        ctx.appDb.Execute(QStringLiteral("ANALYZE"));
        ready = true;
    }
};

} // namespace kivar::bench
