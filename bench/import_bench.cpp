// Import benchmark: writes a retention file of N lines (default 1,000,000)
// as an agent's system writes it, imports it into a declaration with all
// four passes and the commit, and, in the same run, inserts the same rows
// with a plain prepared-insert loop in one transaction into a table of the
// same columns without any index: the floor the import is measured
// against; and the same loop into the program's retention table with its
// indexes, which shows what the indexes alone cost. Prints the times (elapsed
// and processor), the ratios and the import's peak memory.
// Run by hand: build/kivar_bench_import [lines] [folder for the files].
// KIVAR_BENCH_ARCHIVO=path keeps the file written there (bench/import_user_path.sh
// imports it with kivar-batch, as a user does, and prints this floor beside it).
// To weigh an index design: KIVAR_BENCH_SOLO_PISO=1 runs only the floor loop,
// after the statements in KIVAR_BENCH_INDICES (";"-separated, e.g.
// "CREATE INDEX a ON piso (periodo, nroRet)"); KIVAR_BENCH_SIN_PISO=1 runs
// only the import (for a profiler).

#include "import/import_engine.h"
#include "shell/reference_data.h"
#include "store/data_session.h"
#include "store/cursor.h"
#include "store/decimal.h"
#include "store/working_memory.h"

#include "bench_declaration.h"
#include "bench_stage.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

using namespace kivar;

namespace {

double seconds(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }
// Processor time of the process so far (user and system).
double cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

const DeclarationKey kKey{"30500010912", 2001, 5, 0, 0, 1, true};

// A CUIT with its check digit for a number of eight digits.
QByteArray cuit(int n)
{
    QByteArray d = "20" + QByteArray::number(10000000 + n % 89999999);
    static const int pesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int s = 0;
    for (int i = 0; i < 10; ++i) s += (d[i] - '0') * pesos[i];
    int dv = 11 - s % 11;
    if (dv == 11) dv = 0;
    if (dv == 10) return cuit(n + 1);
    return d + char('0' + dv);
}

struct Fila {
    QByteArray cuit;
    int dia, sucursal, emision;
    qint64 centavos;
};

// KIVAR_BENCH_VARIADO=1: a file as an agent's system writes it over a month
// of business: contributors, dates and vouchers in no order (every voucher
// still a different one). Otherwise an ordered file: four branches issuing
// in turn, numbers rising in each, dates rising through the file.
const bool gVariado = qEnvironmentVariableIsSet("KIVAR_BENCH_VARIADO");

// Amounts with a decimal point either way; 0,01 to 9,99, so that a million
// of them stay within what a declaration's total may reach.
Fila fila(int i)
{
    const qint64 centavos = 1 + (qint64(i) * 7919) % 999;
    if (!gVariado) return {cuit(i * 7), 1 + (i * 31 / 1000000) % 31, 1 + i % 4, 1 + i / 4, centavos};
    // i -> i * m mod p is one to one below the prime p: no voucher repeats.
    const qint64 mezcla = qint64(i + 1) * 2654435761LL % 99999989LL;
    return {cuit(int(mezcla % 5000000)), 1 + int(mezcla / 7 % 31), 1 + int(mezcla % 9999), 1 + int(mezcla), centavos};
}

bool genero(const QString& path, int lineas)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray bloque;
    for (int i = 0; i < lineas; ++i) {
        const Fila r = fila(i);
        char linea[64];
        std::snprintf(linea, sizeof linea, "%s%02d/05/2001%04d%08d%15s01\r\n", r.cuit.constData(), r.dia, r.sucursal,
                      r.emision,
                      QByteArray::number(r.centavos / 100).append('.').append(
                          QByteArray::number(r.centavos % 100).rightJustified(2, '0')).constData());
        bloque.append(linea);
        if (bloque.size() > (1 << 20)) {
            f.write(bloque);
            bloque.clear();
        }
    }
    f.write(bloque);
    return true;
}

// The retention table's own indexes, built on the floor's table after its
// load with the import's page cache: what SQLite alone needs to build the
// indexes the import builds at its end. Returns the processor seconds.
double indicesAlFinal(DataSession& db, qsizetype& n)
{
    QStringList sentencias;
    {
        Cursor c(db, "SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name='retenciones' AND sql IS NOT NULL");
        while (c.next())
            sentencias << c.text(0).replace("\"retenciones_", "\"piso_").replace("ON \"retenciones\"", "ON piso");
    }
    n = sentencias.size();
    const double c0 = cpu();
    WorkingMemory memoria(db, 32);
    db.Execute("BEGIN");
    for (const QString& s : sentencias) db.Execute(s);
    db.Execute("COMMIT");
    return cpu() - c0;
}

// The floor: the same rows, one prepared insert bound by position, one
// transaction, a table of the same columns without any index.
double piso(const QString& path, int lineas, double& procesador, bool conIndices = false)
{
    DataSession::Create(path, "bench", DatabaseKind::App);
    DataSession db;
    if (db.Open(path, "bench", true, false) != 0) return -1;
    if (conIndices) db.Execute("CREATE VIEW piso_ AS SELECT 1");
    else db.Execute("CREATE TABLE piso (cuit TEXT, \"año\" INTEGER, periodo INTEGER, secuencia INTEGER, quincena INTEGER, "
               "nroReg INTEGER, retencion INTEGER, nroRet INTEGER, cuitAgRet TEXT, fechaRet TEXT, sucursal INTEGER, "
               "emision INTEGER, importe INTEGER)");
    for (const QString& ix : qEnvironmentVariable("KIVAR_BENCH_INDICES").split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!conIndices) db.Execute(ix);
    std::vector<Fila> filas;
    filas.reserve(size_t(lineas));
    for (int i = 0; i < lineas; ++i) filas.push_back(fila(i));
    QElapsedTimer t;
    t.start();
    const double c0 = cpu();
    sqlite3* h = db.Handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       conIndices ? "INSERT INTO retenciones (cuit, \"año\", periodo, secuencia, quincena, nroReg, "
                                    "retencion, nroRet, cuitAgRet, fechaRet, sucursal, emision, importe) "
                                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"
                                  : "INSERT INTO piso VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "30500010912", -1, SQLITE_STATIC);
    const int clave[] = {2001, 5, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) sqlite3_bind_int(st, 2 + i, clave[i]);
    for (int i = 0; i < lineas; ++i) {
        const Fila& r = filas[size_t(i)];
        char fecha[11];
        std::snprintf(fecha, sizeof fecha, "2001-05-%02d", r.dia);
        sqlite3_bind_int(st, 8, i + 1);
        sqlite3_bind_text(st, 9, r.cuit.constData(), int(r.cuit.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 10, fecha, 10, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 11, r.sucursal);
        sqlite3_bind_int(st, 12, r.emision);
        sqlite3_bind_int64(st, 13, r.centavos);
        if (sqlite3_step(st) != SQLITE_DONE) return -1;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    procesador = cpu() - c0;
    return seconds(t);
}

// Prints the time each pass of the import took.
struct Pasos : Seguimiento {
    QElapsedTimer t;
    double c = cpu();
    QString actual;
    Pasos() { t.start(); }
    void estado(const QString& texto) override
    {
        if (!actual.isEmpty())
            std::printf("  %-46s %8.2f s   %8.2f s\n", qPrintable(actual), seconds(t), cpu() - c);
        actual = texto;
        t.restart();
        c = cpu();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lineas = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir tmp(argc > 2 ? QString::fromLocal8Bit(argv[2]) + "/kivar-bench-XXXXXX" : QString());
    const QString archivo =
        qEnvironmentVariableIsSet("KIVAR_BENCH_ARCHIVO") ? qEnvironmentVariable("KIVAR_BENCH_ARCHIVO") : tmp.filePath("retenciones.txt");
    if (!genero(archivo, lineas)) return 1;
    std::printf("%s file of %d lines: %s\n", gVariado ? "varied" : "ordered", lineas, qPrintable(archivo));

    const QString appPath = tmp.filePath("kivar.db"), sysPath = tmp.filePath("Sistema.db");
    DataSession::Create(appPath, "bench", DatabaseKind::App);
    DataSession::Create(sysPath, "bench", DatabaseKind::System);
    DataSession appDb, systemDb;
    if (appDb.Open(appPath, "bench", true, false) != 0 || systemDb.Open(sysPath, "bench", false, false) != 0) return 1;
    bench::traceSlowStatements(appDb.Handle());
    const QString datos = QStringLiteral(KIVAR_SOURCE_DIR) + "/data/";
    for (const char* t : {"TipoRegistro", "importacion", "Tindices"})
        loadCsvIntoTable(systemDb, t, datos + t + ".csv");
    bench::addDeclarationRow(appDb, kKey);

    if (qEnvironmentVariableIsSet("KIVAR_BENCH_SOLO_PISO")) {
        double c = 0;
        const double w = piso(tmp.filePath("piso.db"), lineas, c);
        std::printf("floor with [%s]: %.2f s, %.2f s processor\n", qPrintable(qEnvironmentVariable("KIVAR_BENCH_INDICES")), w, c);
        DataSession db;
        if (db.Open(tmp.filePath("piso.db"), "bench", true, false) != 0) return 1;
        qsizetype n = 0;
        const double ci = indicesAlFinal(db, n);
        std::printf("the detail table's %lld indexes built after that load: %.2f s processor; floor with them %.2f s\n",
                    qlonglong(n), ci, c + ci);
        return 0;
    }
    const long antes = peakKb();
    std::atomic_bool nunca{false};
    QElapsedTimer t;
    t.start();
    const double c0 = cpu();
    Pasos pasos;
    const auto r = importo(appDb, systemDb, {archivo, 10, "30500010912", kKey}, nunca, &pasos);
    const double importacion = seconds(t);
    const double cpuImportacion = cpu() - c0;
    const long pico = peakKb();
    if (r.fin != FinImportacion::Exitosa || r.importados != lineas) {
        std::fprintf(stderr, "%s\n", qPrintable(r.log.texto().left(2000)));
        return 1;
    }
    appDb.Close();
    if (qEnvironmentVariableIsSet("KIVAR_BENCH_SIN_PISO")) {
        std::printf("import %.2f s, %.2f s processor, peak %.1f MB\n", importacion, cpuImportacion, double(pico) / 1024);
        return 0;
    }
    double cpuSuelo = 0;
    const double suelo = piso(tmp.filePath("piso.db"), lineas, cpuSuelo);
    double cpuIndices = 0;
    const double indices = piso(tmp.filePath("indices.db"), lineas, cpuIndices, true);
    std::printf("lines %d\n"
                "                                   elapsed    processor\n"
                "import (4 passes + commit)      %8.2f s   %8.2f s\n"
                "plain insert loop, no index     %8.2f s   %8.2f s\n"
                "same loop into retenciones      %8.2f s   %8.2f s\n"
                "ratio import / no index         %8.2f     %8.2f\n"
                "ratio retenciones / no index    %8.2f     %8.2f\n"
                "peak memory %.1f MB (before the import %.1f MB)\n",
                lineas, importacion, cpuImportacion, suelo, cpuSuelo, indices, cpuIndices, importacion / suelo,
                cpuImportacion / cpuSuelo, indices / suelo, cpuIndices / cpuSuelo, double(pico) / 1024,
                double(antes) / 1024);
    return 0;
}
