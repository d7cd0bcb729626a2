// The file an import reads, as the agents' systems and the users leave it:
// any line end, one character set for the whole file, and a file that
// changes while the run reads it, which fails the run and stores nothing.

#include "import/import_fixture.h"
#include "import/import_texts.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace kivar;
using namespace kivar::test;

namespace {

struct ImportFile : ::testing::Test, ImportFixture {
    QByteArray ret(int emision, const QByteArray& codigo = "01")
    {
        return lineaRet(kOtroCuit, "10/05/2001", "1", QString::number(emision), "1.00").left(48).toLatin1() + codigo;
    }
};

TEST_F(ImportFile, CrLfAndCrLfEachEndALine)
{
    const QByteArray a = ret(1), b = ret(2), c = ret(3), d = ret(4);
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        int lineas;
    };
    const QList<Caso> casos{
        {"CR", a + "\r" + b + "\r" + c + "\r", 3},
        {"LF", a + "\n" + b + "\n" + c, 3},
        {"CRLF", a + "\r\n" + b + "\r\n" + c + "\r\n", 3},
        {"mixed", a + "\r" + b + "\n" + c + "\r\n" + d, 4},
        {"mixed, ending in CR", a + "\n" + b + "\r\n" + c + "\r" + d + "\r", 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ctx.appDb.Execute("DELETE FROM retenciones");
        const auto r = importo(archivo(c.bytes), retMensual);
        EXPECT_EQ(r.fin, FinImportacion::Exitosa) << r.log.texto().toStdString();
        EXPECT_EQ(r.lineas, c.lineas);
        EXPECT_EQ(r.importados, c.lineas);
        EXPECT_EQ(count("retenciones", retMensual), c.lineas);
    }
    // Two line ends in a row leave an empty line between them, whichever they are.
    const auto vacia = importo(archivo(a + "\n\r" + b), retMensual);
    EXPECT_EQ(vacia.fin, FinImportacion::Fracasada);
    EXPECT_TRUE(vacia.log.texto().contains("Error en línea 2: la línea no contiene datos.\n"));
}

TEST_F(ImportFile, OneCharacterSetForTheWholeFile)
{
    // "Ñº" in Windows-1252 (D1 BA) is also a valid UTF-8 character: read on
    // its own the line would be 49 characters. Another line of the file is
    // not UTF-8, so the whole file is Windows-1252 and both lines are 50.
    const QByteArray lineas = ret(1, "\xD1\xBA") + "\r\n" + ret(2, "\xF1 ") + "\r\n";
    const auto r = importo(archivo(lineas), retMensual);
    EXPECT_EQ(r.fin, FinImportacion::Exitosa) << r.log.texto().toStdString();
    EXPECT_EQ(r.importados, 2);

    // A file that is valid UTF-8 throughout is read as UTF-8: "ñº" is two characters.
    const auto utf8 = importo(archivo(ret(3, "\xC3\xB1\xC2\xBA") + "\n" + ret(4, "\xC3\xB1 ")), retMensual);
    EXPECT_EQ(utf8.fin, FinImportacion::Exitosa) << utf8.log.texto().toStdString();
    EXPECT_EQ(utf8.importados, 2);
}

// The file of `lineas` retention lines; line `n` (from 1) starts at (n - 1) * 52.
QByteArray lineasRet(int lineas)
{
    QByteArray b;
    b.reserve(lineas * 52);
    for (int i = 1; i <= lineas; ++i)
        b += lineaRet(kOtroCuit, "10/05/2001", "1", QString::number(i), "1.00").toLatin1() + "\r\n";
    return b;
}

// Writes `bytes` at `offset` of the file in place, and gives the file back
// its modification time when `mismaFecha`.
void reescribo(const QString& path, qint64 offset, const QByteArray& bytes, bool mismaFecha)
{
    struct stat antes {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &antes), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    if (mismaFecha) {
        const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), tiempos, 0), 0);
    }
}

// Rewrites the file once, when the run enters a pass or at the pass's
// first progress report (by then the pass has read the file's first block).
struct ReescriboEn : Seguimiento {
    QString pasada;
    bool aMitad = false;
    std::function<void()> cambio;
    QString actual;
    bool hecho = false;
    void estado(const QString& texto) override
    {
        actual = texto;
        if (!aMitad && texto == pasada) hago();
    }
    void avance(qint64, qint64) override
    {
        if (aMitad && actual == pasada) hago();
    }
    void hago()
    {
        if (hecho) return;
        hecho = true;
        cambio();
    }
};

TEST_F(ImportFile, AFileRewrittenDuringAnyPassFailsTheRunAndStoresNothing)
{
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));
    const QStringList antes = filas(retMensual);
    // Two blocks of the reader: a pass's first progress report comes while
    // the second block is still unread.
    constexpr int kLineas = 30000;
    const QByteArray original = lineasRet(kLineas);
    // Line 29,000 gets issue number 0, which the field checks refuse; line 2
    // lies in the block every pass reads first.
    const qint64 tardia = qint64(29000 - 1) * 52 + 25, temprana = 52 + 25;
    struct Caso {
        QString pasada;
        bool aMitad;
        qint64 donde;
        bool mismaFecha;
    };
    QList<Caso> casos;
    for (const QString& pasada : {ImportText::leyendo, ImportText::verificandoFormato, ImportText::verificandoTipos,
                                  ImportText::insertando})
        for (const bool mismaFecha : {false, true}) {
            casos << Caso{pasada, true, temprana, mismaFecha};
            if (pasada != ImportText::leyendo) {
                casos << Caso{pasada, false, tardia, mismaFecha};
                casos << Caso{pasada, true, tardia, mismaFecha};
            }
        }
    const QString path = files.filePath("cambia.txt");
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 at %3%4")
                         .arg(c.pasada, c.aMitad ? "half way" : "at its start")
                         .arg(c.donde)
                         .arg(c.mismaFecha ? ", same date" : "")
                         .toStdString());
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(original), original.size());
        }
        ReescriboEn seguimiento;
        seguimiento.pasada = c.pasada;
        seguimiento.aMitad = c.aMitad;
        seguimiento.cambio = [&] { reescribo(path, c.donde, "00000000", c.mismaFecha); };
        const auto r = importo(path, retMensual, &seguimiento);
        ASSERT_TRUE(seguimiento.hecho);
        // A line the insertion had already read, changed behind it without
        // a trace in the file's date: what is stored is what was checked.
        if (c.pasada == ImportText::insertando && c.donde == temprana && c.mismaFecha) {
            EXPECT_EQ(r.fin, FinImportacion::Exitosa) << r.log.texto().left(600).toStdString();
            EXPECT_EQ(r.importados, kLineas - 1);  // line 1 repeats the voucher of the stored row
            EXPECT_EQ(FormKit::Count(ctx.appDb, "retenciones", condicionDDJJ(retMensual) && Condition{"emision=0", {}}), 0);
            ctx.appDb.Execute("DELETE FROM retenciones WHERE nroRet > 1");
            continue;
        }
        EXPECT_EQ(r.fin, FinImportacion::Fracasada);
        EXPECT_TRUE(r.log.texto().contains(ImportText::archivoCambiado(path))) << r.log.texto().left(600).toStdString();
        EXPECT_EQ(filas(retMensual), antes);
    }
}

TEST_F(ImportFile, WhatLiesWhereTheFileWasChosenIsSaidBeforeARun)
{
    const QString comun = archivo(QByteArray("x\r\n"), "comun.txt");
    const QString fifo = files.filePath("tuberia");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString enlace = files.filePath("enlace.txt");
    ASSERT_TRUE(QFile::link(comun, enlace));
    const QString roto = files.filePath("roto.txt");
    ASSERT_TRUE(QFile::link(files.filePath("nada"), roto));
    const struct {
        QString path;
        QString said;
    } cases[] = {
        {comun, ""},
        {files.filePath("nada"), "No se pudo localizar el archivo especificado."},
        {"", "No se pudo localizar el archivo especificado."},
        {fifo, "El archivo " + fifo + " no es un archivo común: es una tubería (FIFO). No se puede importar."},
        {files.path(), "El archivo " + files.path() + " no es un archivo común: es una carpeta. No se puede importar."},
        {"/dev/null", "El archivo /dev/null no es un archivo común: es un dispositivo. No se puede importar."},
        {enlace, "El archivo " + enlace + " no es un archivo común: es un enlace simbólico, que no se sigue. No se "
                                          "puede importar."},
        {roto, "El archivo " + roto + " no es un archivo común: es un enlace simbólico, que no se sigue. No se "
                                      "puede importar."},
    };
    for (const auto& c : cases) EXPECT_EQ(archivoNoImportable(c.path), c.said) << c.path.toStdString();
}

} // namespace
