#pragma once
// The detail fixture's declarations with the installed import layouts, and
// files of lines written the way the agents' systems write them.

#include "detail/detail_fixture.h"
#include "import/import_print.h"
#include "import/import_engine.h"
#include "shell/reference_data.h"

#include <QFile>
#include <QTemporaryDir>

namespace kivar::test {

// A retention line of the installed layout (50 characters).
inline QString lineaRet(const QString& cuit, const QString& fecha, const QString& suc, const QString& em,
                        const QString& importe, const QString& codigo = QStringLiteral("01"))
{
    return cuit.leftJustified(11) + fecha.leftJustified(10) + suc.rightJustified(4, QLatin1Char('0'))
           + em.rightJustified(8, QLatin1Char('0')) + importe.rightJustified(15) + codigo.leftJustified(2);
}
// A perception line of the installed layout (65 characters).
inline QString lineaPer(const QString& cuit, const QString& fecha, const QString& tipo, const QString& letra,
                        const QString& suc, const QString& em, const QString& base, const QString& importe)
{
    return cuit.leftJustified(11) + fecha.leftJustified(10) + tipo.leftJustified(1) + letra.leftJustified(1)
           + suc.rightJustified(4, QLatin1Char('0')) + em.rightJustified(8, QLatin1Char('0')) + base.rightJustified(15)
           + importe.rightJustified(15);
}

struct ImportFixture : DetailFixture {
    QTemporaryDir files;
    std::atomic_bool cancelar{false};

    ImportFixture()
    {
        const QString dir = QStringLiteral(KIVAR_SOURCE_DIR) + QStringLiteral("/data/");
        for (const char* t : {"TipoRegistro", "importacion", "Tindices"})
            loadCsvIntoTable(ctx.systemDb, QString::fromLatin1(t), dir + QString::fromLatin1(t) + ".csv");
    }

    // Writes `bytes` as a file and returns its path.
    QString archivo(const QByteArray& bytes, const QString& nombre = QStringLiteral("origen.txt"))
    {
        const QString path = files.filePath(nombre);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // The lines, each ended by "\r\n" as the agents' systems write them.
    QString archivo(const QStringList& lineas)
    {
        QByteArray b;
        for (const auto& l : lineas) b += l.toUtf8() + "\r\n";
        return archivo(b);
    }

    ResultadoImportacion importo(const QString& path, const DeclarationKey& k,
                                         Seguimiento* seguimiento = nullptr)
    {
        PedidoImportacion p{path, k.retencion ? 10 : 20, kCuit, k};
        return kivar::importo(ctx.appDb, ctx.systemDb, p, cancelar, seguimiento, QDateTime(QDate(2001, 6, 3), QTime(9, 5)));
    }

    // The rows of a declaration as text, in number order, for comparing before and after.
    QStringList filas(const DeclarationKey& k)
    {
        QStringList out;
        recorroFilas(ctx.appDb, tablaDe(k.retencion), k, [&](const Record& r) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i) v << r.name(i) + "=" + r.value(i).toString();
            out << v.join(QLatin1Char('|'));
        });
        return out;
    }
};

} // namespace kivar::test
