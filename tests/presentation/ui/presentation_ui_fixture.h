#pragma once
// A liquidated declaration of each kind, ready for the presentation options:
// the forms' report layouts in the installation, the verification library
// and the encoder found in the build tree.

#include "presentation/submission_fixture.h"

#include <QDirIterator>

namespace kivar::test {

struct PresentationUiFixture : SubmissionFixture {
    PresentationUiFixture()
    {
        qputenv("KIVAR_SYSDIR", KIVAR_BINARY_DIR);
        const QString source = QStringLiteral(KIVAR_SOURCE_DIR "/reports");
        for (QDirIterator it(source, {"r109*.html"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            const QString target = inst.path("reports/" + QDir(source).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
        ctx.systemDb.Insert("tipoDocumento", {{"idTipoDoc", 2}, {"descrip", "CUIT"}});
        ctx.agentName = QStringLiteral("Agente Peña SA");
    }

    // May 2001 of the monthly regime: two retentions (12.500,00), a payment
    // of 2.500,00, deposited 35 days late (15 %) with the coefficient 1,1.
    void mensual()
    {
        useDeclaration(key(2001, 5, 0, 0, kMensual, true));
        addDetail(decl, 1, QDate(2001, 5, 3), money("10000.00"));
        addDetail(decl, 2, QDate(2001, 5, 21), money("2500.00"));
        addPayment(decl, 1, money("2500.00"));
        storeLiquidation(QDate(2001, 6, 15), QDate(2001, 7, 20), "1.1");
    }
    // First fortnight of May 2001, regime 7: 4.000,00 typed, on time.
    void primeraQuincena()
    {
        useDeclaration(key(2001, 5, 0, 1, kQuincenal, true));
        storeLiquidation(QDate(2001, 5, 20), QDate(2001, 5, 20), "1", {{"totRetPer", QVariant::fromValue(money("4000.00"))}});
    }
    // Week 2 of May 1999, rectification 1: 3.000,00 less 500,00 typed.
    void anterior2000()
    {
        useDeclaration(key(1999, 5, 1, 2, kMensual, true));
        ctx.appDb.Execute("UPDATE ddjj SET semana=2, desde=?, hasta=?", {QDate(1999, 5, 8), QDate(1999, 5, 14)});
        storeLiquidation(QDate(1999, 6, 15), QDate(1999, 6, 15), "1",
                         {{"totRetPer", QVariant::fromValue(money("3000.00"))},
                          {"pagCuentas", QVariant::fromValue(money("500.00"))}});
    }
    // Second fortnight of May 2001, regime 7: 3.000,00 in days 1-15 of which
    // 1.000,00 was paid (2.000,00 owed at 1,05), 5.000,00 from day 16.
    void segundaQuincena()
    {
        useDeclaration(key(2001, 5, 0, 2, kQuincenal, true));
        addDetail(decl, 1, QDate(2001, 5, 5), money("3000.00"));
        addDetail(decl, 2, QDate(2001, 5, 20), money("5000.00"));
        setPagoQ1("1000.00");
        storeLiquidation(QDate(2001, 6, 5), QDate(2001, 6, 5), "1",
                         {{"fchVencQ1", QDate(2001, 5, 20)}, {"fchDepQ1", QDate(2001, 5, 20)},
                          {"vencManualQ1", false}, {"coefManualQ1", true}, {"coefInteresQ1", coef("1.05")}});
    }
};

} // namespace kivar::test
