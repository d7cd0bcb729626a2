// The line reader over lines that lie in one block and lines that cross
// from one block of the file to the next, and the in-memory voucher set
// against a plain set of the same keys.

#include "import/import_lines.h"
#include "import/import_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace kivar;

namespace {

constexpr qsizetype kBloque = 1 << 20;  // what the reader reads at a time

struct Esperada {
    QString linea;
    qsizetype largo = -1;  // -1: cut, only "above what is kept" is known
};

// Lines of every length up to past the kept bytes, ASCII, ending in "\r\n"
// or "\n". At the first block boundary a "\r" is the last byte of the block
// and its "\n" the first of the next; at the second a line end is the last
// byte; past the third lines fall across the boundary as they come.
TEST(LectorLineas, LinesInsideABlockAndAcrossBlocksReadTheSame)
{
    constexpr int kGuardar = 80;  // 320 bytes kept
    std::mt19937 azar(7);
    QByteArray archivo;
    QList<Esperada> esperadas;
    auto agrego = [&](const QByteArray& texto, const char* fin) {
        archivo += texto + fin;
        const bool cortada = texto.size() > kGuardar * 4;
        esperadas.append({QString::fromLatin1(texto.left(kGuardar)), cortada ? -1 : texto.size()});
    };
    auto azarosa = [&] {
        QByteArray texto(int(azar() % 97 == 0 ? 300 + azar() % 900 : azar() % 260), 'x');
        for (auto& c : texto) c = char('0' + azar() % 43);
        return texto;
    };
    for (int limite = 1; limite <= 2; ++limite) {
        const qsizetype fin = limite * kBloque;
        while (fin - archivo.size() > 1400) agrego(azarosa(), azar() % 2 ? "\r\n" : "\n");
        while (fin - archivo.size() > 120) agrego(QByteArray(100, 'c'), "\n");
        if (limite == 1) agrego(QByteArray(int(fin - archivo.size() - 1), 'r'), "\r\n");
        else agrego(QByteArray(int(fin - archivo.size() - 1), 'n'), "\n");
        EXPECT_EQ(archivo.size(), limite == 1 ? fin + 1 : fin);
    }
    while (archivo.size() < 3 * kBloque + 5000) agrego(azarosa(), azar() % 2 ? "\r\n" : "\n");
    agrego("ultima sin fin de linea", "");

    QTemporaryDir dir;
    const QString path = dir.filePath("lineas.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(archivo);
    f.close();

    LectorLineas lector(kGuardar);
    QString error;
    ASSERT_TRUE(lector.abro(path, error)) << error.toStdString();
    for (qsizetype i = 0; i < esperadas.size(); ++i) {
        ASSERT_TRUE(lector.siguiente()) << "line " << i;
        ASSERT_EQ(lector.linea(), esperadas[i].linea) << "line " << i;
        if (esperadas[i].largo >= 0) {
            ASSERT_EQ(lector.largo(), esperadas[i].largo) << "line " << i;
        } else {
            ASSERT_GT(lector.largo(), kGuardar) << "line " << i;
        }
    }
    EXPECT_FALSE(lector.siguiente());
    EXPECT_TRUE(lector.error().isEmpty());
}

// A line outside ASCII after an ASCII one reuses the same buffer: each is
// decoded on its own (UTF-8, else Windows-1252), and an ASCII line after
// them is plain again.
TEST(LectorLineas, EachLineIsDecodedOnItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mezcla.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc\r\n\xC3\xB1" "and\xC3\xBA\n\xF1" "and\xFA\r\nxyz");
    f.close();
    LectorLineas lector(20);
    QString error;
    ASSERT_TRUE(lector.abro(path, error));
    for (const QString& esperada : {QStringLiteral("abc"), QStringLiteral("ñandú"), QStringLiteral("ñandú"),
                                    QStringLiteral("xyz")}) {
        ASSERT_TRUE(lector.siguiente());
        EXPECT_EQ(lector.linea(), esperada);
        EXPECT_EQ(lector.largo(), esperada.size());
    }
    EXPECT_FALSE(lector.siguiente());
}

// Runs of consecutive issue numbers in a few branches (the usual file),
// scattered keys, and keys that differ only in their second word.
TEST(ConjuntoComprobantes, AnswersAsAPlainSetWhateverTheOrderOfTheKeys)
{
    std::mt19937_64 azar(11);
    std::set<std::pair<uint64_t, uint64_t>> referencia;
    ConjuntoComprobantes conjunto;
    auto agrego = [&](uint64_t a, uint64_t b) {
        const bool nueva = referencia.insert({a, b}).second;
        ASSERT_EQ(conjunto.agrego(a, b), nueva) << a << " " << b;
    };
    for (uint64_t i = 0; i < 20000; ++i) agrego((uint64_t(1 + i % 4) << 32) | (1 + i / 4), 1);
    for (int i = 0; i < 20000; ++i) agrego(azar() % 50000, 1 + azar() % 3);
    for (uint64_t i = 0; i < 30000; ++i) agrego((uint64_t(2) << 32) | (7 + i), 1);  // half of them already there
    // Perception vouchers: type and letter in b, up to its 41st bit.
    for (uint64_t letra : {uint64_t('A'), uint64_t('B'), uint64_t(0xFFFF)})
        for (uint64_t i = 0; i < 3000; ++i)
            agrego((uint64_t(3) << 32) | i, (uint64_t(1) << 40) | (uint64_t(1) << 36) | (uint64_t(1) << 32) | ('F' << 16) | letra);
    EXPECT_EQ(conjunto.size(), referencia.size());
    for (int i = 0; i < 100000; ++i) {
        const uint64_t a = i % 2 ? (uint64_t(1 + azar() % 5) << 32) | (azar() % 40000) : azar() % 60000;
        const uint64_t b = 1 + azar() % 4;
        ASSERT_EQ(conjunto.contiene(a, b), referencia.count({a, b}) == 1) << a << " " << b;
    }
}

} // namespace
