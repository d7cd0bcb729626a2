#pragma once
// An installation ready for the long verbs of a filing: a monthly retention
// declaration with its detail and a stored liquidation, the installed import
// layouts, and a file of retention lines to import. Its databases are closed
// once built, so programs can be run on it (or on copies of it).

#include "import/import_fixture.h"
#include "presentation/submission_fixture.h"

#include <QTemporaryDir>

namespace kivar::test {

constexpr int kImportLines = 100000;

// A monthly declaration with its detail and a stored liquidation, the
// installed import layouts, and a file of 100,000 retention lines.
struct Filing : SubmissionFixture {
    QTemporaryDir files;
    QString importFile = files.filePath("retenciones.txt");

    explicit Filing(int importLines = kImportLines)
    {
        useDeclaration(decl);
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kMensual}, {"retencion", true}});
        for (int i = 1; i <= 500; ++i) addDetail(decl, i, QDate(2001, 5, 1 + i % 28), Money::fromRaw(100 + i));
        storeLiquidation(QDate(2001, 6, 15), QDate(2001, 7, 1), "1.01234567");
        // A liquidation stored today needs the rates of its months.
        ctx.systemDb.Insert("Interes", {{"fechaIni", QDate(1997, 5, 1)}, {"fechaFin", QDate(2099, 12, 31)},
                                        {"interes", QVariant::fromValue(Coefficient())}});
        const QString data = QStringLiteral(KIVAR_SOURCE_DIR "/data/");
        for (const char* t : {"TipoRegistro", "importacion", "Tindices"})
            loadCsvIntoTable(ctx.systemDb, QString::fromLatin1(t), data + QString::fromLatin1(t) + ".csv");
        ctx.appDb.Close();
        ctx.systemDb.Close();
        ctx.hostDb.Close();

        QFile f(importFile);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("import file");
        for (int i = 1; i <= importLines; ++i)
            f.write(lineaRet(kOtroCuit, "10/05/2001", QString::number(2000 + i % 97), QString::number(i), "10.00").toLatin1() + "\r\n");
    }
    QString root() const { return QFileInfo(inst.dir()).absolutePath(); }
    QStringList keyArgs(const char* verb) const
    {
        return {verb, kCuit, "--reg", QString::number(kMensual), "--kind", "ret", "--year", "2001", "--month", "5",
                "--seq", "0"};
    }
};

} // namespace kivar::test
