// The insertion pass: each line becomes a row of the current declaration,
// checked as the detail forms check a row and numbered after the
// declaration's last row. The run is one transaction: a run that is cut
// stores nothing, so its rows are stored final (not flagged as importing),
// and the declaration's kept totals take what the run counted, once.

#include "import/import_fields.h"
#include "import/import_limits.h"
#include "import/import_run.h"
#include "import/import_store.h"
#include "import/import_texts.h"
#include "import/import_values.h"
#include "detail/perception_rules.h"
#include "detail/retention_rules.h"
#include "store/cuit.h"
#include "store/bulk_inserter.h"
#include "store/cursor.h"
#include "store/detail_sums.h"
#include "store/form_kit.h"
#include "store/transaction.h"
#include "store/working_memory.h"

#include <QVarLengthArray>
#include <limits>

namespace kivar {

struct FilaImportada {
    Retencion ret;
    Percepcion per;
    QDate fecha;
    int mes = 999999;  // year * 100 + month of the date; above every period without one
    QString cuit;
};

namespace {

using C = CampoDetalle;

struct Destino {
    int columna = -1;   // position in the insert; -1 no column, -2 a column the table does not have
    ColumnKind clase = ColumnKind::Text;
    int ancho = 0;
    std::optional<CampoDetalle> campo;  // the field of the row the column stores, when it stores one
};

// The texts of a line the checks read as strings. Each line's value is
// copied into the run's buffer and the line's FilaImportada shares it: once that
// is gone the buffer is the run's alone again and takes the next value in
// place, with no allocation per line.
struct Textos {
    QString cuit, tipo, letra;
};

const QString& copio(QStringView v, QString& buffer)
{
    buffer.resize(v.size());
    std::copy(v.begin(), v.end(), buffer.data());
    return buffer;
}

// Why a number (as read, when it reads as one) does not fit a column that
// keeps `escala` decimals.
QString motivoNumero(const std::optional<Decimal>& x, int escala)
{
    if (!x) return ImportText::noEsNumero;
    if (x->decimales() > escala)
        return escala == 0 ? ImportText::noEsEntero : ImportText::demasiadosDecimales(escala);
    return ImportText::demasiadoGrande;
}

// Converts `v` for a column of kind `clase` and binds it; the reason the
// column cannot hold it (the store would refuse it), empty when bound.
// `leido` is `v` already read as a number, when it was.
QString vinculo(BulkInserter& ins, const Destino& d, QStringView v, const std::optional<Decimal>& leido,
                Textos& textos, FilaImportada& fila)
{
    const auto numero = [&] { return leido ? leido : numeroLocal(v); };
    QString motivo;
    auto entero = [&](qint64 minimo, qint64 maximo) -> std::optional<qint64> {
        const auto x = numero();
        const auto u = x ? x->enUnidades(0) : std::nullopt;
        if (u && *u >= minimo && *u <= maximo) return u;
        motivo = x && x->decimales() == 0 ? ImportText::fueraDeRango(minimo, maximo) : motivoNumero(x, 0);
        return std::nullopt;
    };
    std::optional<qint64> entrado;
    switch (d.clase) {
    case ColumnKind::Text: {
        if (d.ancho > 0 && v.size() > d.ancho) return ImportText::demasiadoLargo(v.size(), d.ancho);
        // Only the values the checks read become strings of their own.
        if (d.campo == C::TipoComprobante) fila.per.tipoComprobante = copio(v, textos.tipo);
        if (d.campo == C::LetraComprobante) fila.per.letraComprobante = copio(v, textos.letra);
        if (d.campo == C::Cuit) fila.cuit = copio(v, textos.cuit);
        ins.setText(d.columna, v.isNull() ? QStringView(u"") : v);
        return {};
    }
    case ColumnKind::Int16: entrado = entero(-32768, 32767); break;
    case ColumnKind::Int32: entrado = entero(-2147483648LL, 2147483647LL); break;
    case ColumnKind::Int64: entrado = entero(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()); break;
    case ColumnKind::Money:
    case ColumnKind::Decimal8: {
        const auto x = numero();
        const int escala = d.clase == ColumnKind::Money ? Money::scale : Coefficient::scale;
        entrado = x ? x->enUnidades(escala) : std::nullopt;
        if (!entrado) motivo = motivoNumero(x, escala);
        if (entrado && d.clase == ColumnKind::Money) {
            if (d.campo == C::Importe) fila.ret.importe = fila.per.importe = Money::fromRaw(*entrado);
            if (d.campo == C::BaseImp) fila.per.baseImp = Money::fromRaw(*entrado);
        }
        break;
    }
    case ColumnKind::Bool: {
        const auto b = booleano(v);
        if (b) entrado = *b ? 1 : 0;
        else motivo = ImportText::noEsBooleano;
        break;
    }
    case ColumnKind::Date: {
        const auto f = fechaLeida(v);
        if (!f) return ImportText::noEsFecha;
        if (d.campo == C::Fecha) {
            fila.fecha = f->fecha();
            fila.mes = f->año * 100 + f->mes;
        }
        ins.setDate(d.columna, f->año, f->mes, f->dia);
        return {};
    }
    }
    if (!entrado) return motivo;
    if (d.campo == C::Sucursal) fila.ret.sucursal = fila.per.sucursal = *entrado;
    if (d.campo == C::Emision) fila.ret.emision = fila.per.emision = *entrado;
    ins.setInt(d.columna, *entrado);
    return {};
}

// A voucher packed for the set: branch and issue, and for perceptions the
// type and letter (b is never 0).
uint64_t parteA(qint64 sucursal, qint64 emision) { return (uint64_t(uint32_t(sucursal)) << 32) | uint32_t(emision); }
uint64_t parteB(QStringView tipo, QStringView letra)
{
    const uint64_t t = tipo.isEmpty() ? 0 : tipo.at(0).unicode();
    const uint64_t l = letra.isEmpty() ? 0 : letra.at(0).unicode();
    return (uint64_t(1) << 40) | (uint64_t(tipo.size()) << 36) | (uint64_t(letra.size()) << 32) | (t << 16) | l;
}

// The highest rowid of a table, which bounds the number of rows it holds.
qint64 ultimaFila(DataSession& db, const QString& tabla)
{
    Cursor c(db, QStringLiteral("SELECT max(rowid) FROM ") + tabla);
    return c.next() ? c.int64(0) : 0;
}

// The declaration's vouchers, kept in memory for the repeated-voucher check.
ConjuntoComprobantes comprobantesDeDDJJ(DataSession& db, bool retencion, const TablaDetalle& tabla,
                                        const DeclarationKey& key)
{
    ConjuntoComprobantes comprobantes;
    const Condition where = condicionDDJJ(key);
    const auto col = [&](CampoDetalle campo) { return columnaDetalle(retencion, campo); };
    const QString voucher = retencion ? QStringLiteral("%1, %2, '', ''").arg(col(C::Sucursal), col(C::Emision))
                                      : QStringLiteral("%1, %2, %3, %4")
                                            .arg(col(C::Sucursal), col(C::Emision), col(C::TipoComprobante),
                                                 col(C::LetraComprobante));
    Cursor c(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(voucher, tabla.tabla, where.sql), where.params);
    while (c.next())
        comprobantes.agrego(parteA(c.int64(0), c.int64(1)), retencion ? 1 : parteB(c.text(2), c.text(3)));
    return comprobantes;
}

// The page cache of the run (see WorkingMemory). A million rows and their
// indexes are about 100 MB on file: beyond the cache they are spilled and
// read back. 32 MB keeps a million-line import near 90 MB of memory at its
// peak; 48 MB saves a further tenth of the time and takes it to 120 MB.
constexpr int kMemoriaImportacionMb = 32;

} // namespace

// The table a run fills, its columns (the key and the number, then one per
// field) and where each imported field goes.
struct Corrida::Destinos {
    bool retencion = false;
    const TablaDetalle* tabla = nullptr;
    const TableDef* def = nullptr;
    QStringList columnas;
    int colNro = 0;
    QList<Destino> destinos;  // one per imported field, in the same order
};

// What the per-line insertion shares across a run's lines: the store's
// statement and the run's transaction, the voucher set and the totals the
// run counts, the period's limits, and the buffers each line reuses.
struct Corrida::Insercion {
    Insercion(const Destinos& d, const ContextoDetalle& contexto, BulkInserter& ins,
              ConjuntoComprobantes& comprobantes, SumasSuspendidas& sinDisparadores, Transaction& tx)
        : d(d), contexto(contexto), ins(ins), comprobantes(comprobantes), sinDisparadores(sinDisparadores), tx(tx)
    {
    }

    const Destinos& d;
    const ContextoDetalle& contexto;
    BulkInserter& ins;
    ConjuntoComprobantes& comprobantes;
    SumasSuspendidas& sinDisparadores;
    Transaction& tx;
    qint64 siguienteNro = 0;
    TotalesDetalle sumas;

    QDate primerDia;
    QDate ultimoDia;  // the latest date the period accepts
    int periodo = 0;
    const Decimal& maximo = maximoDoble();
    RetencionRepetida retRepetida = [this](const Retencion& r) {
        return comprobantes.contiene(parteA(r.sucursal, r.emision), 1);
    };
    PercepcionRepetida perRepetida = [this](const Percepcion& p) {
        return comprobantes.contiene(parteA(p.sucursal, p.emision),
                                     parteB(QStringView(p.tipoComprobante).left(1), p.letraComprobante));
    };

    QString msg, campoError;
    QVarLengthArray<QChar, 64> normalizado;
    Textos textos;
    QString digitos;  // the run's buffer for what a CUIT entry keeps of the text
};

Corrida::Destinos Corrida::preparoDestinos() const
{
    const TipoRegistro& tipo = tipos_[size_t(t_)];
    Destinos r;
    r.retencion = tipo.tabla.compare(QStringLiteral("retenciones"), Qt::CaseInsensitive) == 0;
    if (!r.retencion && tipo.tabla.compare(QStringLiteral("percepciones"), Qt::CaseInsensitive) != 0)
        throw Error(DbErrorNumber::NoTable,
                    QStringLiteral("El tipo de registro %1 no carga retenciones ni percepciones (tabla %2).")
                        .arg(tipo.nombre, tipo.tabla));
    const TablaDetalle& tabla = tablaDe(r.retencion);
    r.tabla = &tabla;
    for (const auto& t : tablesOf(DatabaseKind::App))
        if (t.name == tabla.tabla) r.def = &t;

    r.columnas = declarationKeyColumns();
    r.colNro = int(r.columnas.size());
    r.columnas << tabla.nro;
    for (const auto& c : importados_) {
        Destino d;
        const ColumnDef* col = c.campo.isEmpty() ? nullptr : r.def->column(c.campo);
        const bool propia = col && !declarationKeyColumns().contains(col->name, Qt::CaseInsensitive)
                            && col->name != tabla.nro;
        if (c.campo.isEmpty()) d.columna = -1;
        else if (!propia) d.columna = -2;
        else {
            d.columna = int(r.columnas.indexOf(col->name));
            if (d.columna < 0) {
                d.columna = int(r.columnas.size());
                r.columnas << col->name;
            }
            d.clase = col->kind;
            d.ancho = col->width;
            d.campo = campoDeColumna(r.retencion, col->name);
        }
        r.destinos << d;
    }
    return r;
}

qint64 Corrida::inserto()
{
    estado(ImportText::insertando);
    const Destinos destinos = preparoDestinos();
    const QString& tabla = destinos.def->name;
    const DeclarationKey& key = pedido_.key;
    const ContextoDetalle contexto{pedido_.agentCuit, key};

    WorkingMemory memoria(appDb_, kMemoriaImportacionMb);
    Transaction tx(appDb_);
    const qint64 primerNro = siguienteNumero(appDb_, *destinos.tabla, key);
    // A file with more lines than the table has rows (the rowids bound them)
    // is loaded without the table's indexes, which are built again at the end.
    const bool indicesAlFinal = ultimaFila(appDb_, tabla) < lineas;
    ConjuntoComprobantes comprobantes = comprobantesDeDDJJ(appDb_, destinos.retencion, *destinos.tabla, key);
    if (indicesAlFinal) dropIndexes(appDb_, DatabaseKind::App, tabla);
    // The run counts its rows itself instead of a trigger per row.
    SumasSuspendidas sinDisparadores(appDb_, detalleSumado(tabla));
    BulkInserter ins(appDb_, tabla, destinos.columnas);
    ins.setKey(key);  // the key never changes during a run: bound once

    Insercion r(destinos, contexto, ins, comprobantes, sinDisparadores, tx);
    r.siguienteNro = primerNro;
    r.primerDia = contexto.primerDia();
    r.ultimoDia = contexto.ultimoDia();
    r.periodo = key.año * 100 + key.periodo;
    r.digitos.reserve(16);
    LectorLineas lector(caracteresGuardados(largo_), codificacion_);
    abro(lector);
    qint64 n = 0;
    while (siguiente(lector, n))
        insertoLinea(r, lector.linea(), n);

    if (cancelar_.load()) throw Interrumpida{};
    cierro(lector);
    return cierroInsercion(r, primerNro, indicesAlFinal);
}

// One line: its fields read and bound, the row checked as the detail form
// checks it, then stored with the next number and counted. A line refused
// leaves its reason in the log and takes no number.
void Corrida::insertoLinea(Insercion& r, const QString& linea, qint64 n)
{
    FilaImportada fila;
    if (!vinculoCampos(r, linea, n, fila) || !filaAdmitida(r, n, fila)) return;
    r.ins.setInt(r.d.colNro, r.siguienteNro);
    try {
        r.ins.insert();
    } catch (const DbError& e) {
        if (e.number() != DbErrorNumber::DuplicateKey) throw;
        log.agrego(ImportText::registroExistente(n));
        return;
    }
    ++r.siguienteNro;
    r.sumas.cuento(r.contexto.key, fila.fecha, r.d.retencion ? fila.ret.importe : fila.per.importe, 1);
    if (r.d.retencion) r.comprobantes.agrego(parteA(fila.ret.sucursal, fila.ret.emision), 1);
    else r.comprobantes.agrego(parteA(fila.per.sucursal, fila.per.emision),
                               parteB(QStringView(fila.per.tipoComprobante).left(1), fila.per.letraComprobante));
}

// Reads each imported field of the line and binds it to its column; false
// (the reason logged) when a value is not accepted and the line is discarded.
bool Corrida::vinculoCampos(Insercion& r, const QString& linea, qint64 n, FilaImportada& fila)
{
    const QString& tabla = r.d.tabla->tabla;
    for (int i = 0; i < importados_.size(); ++i) {
        const CampoImportacion& c = importados_[i];
        const Destino& d = r.d.destinos[i];
        QStringView v = textoCampo(linea, c.desde, c.hasta);
        std::optional<Decimal> leido;  // v read as a number, for the binding
        if (c.clase == TipoDato::Numero || c.clase == TipoDato::Doble || c.clase == TipoDato::EnteroLargo) {
            const auto punto = puntoNormalizado(v);
            if (punto >= 0) {
                // Decimal normalisation, in a buffer of the run's: no string per value.
                r.normalizado.clear();
                r.normalizado.append(v.data(), v.size());
                r.normalizado[punto] = QLatin1Char(',');
                v = QStringView(r.normalizado.data(), r.normalizado.size());
            }
            if (c.clase != TipoDato::Numero) {
                leido = numeroLocal(v);
                if (!leido || leido->compara(Decimal{}) < 0 || leido->compara(r.maximo) > 0) {
                    log.agrego(ImportText::valorNoAceptado(n, tabla, c.campo, v.toString()));
                    return false;
                }
            }
        }
        if (d.campo == C::Cuit) {
            digitosCuit(v, r.digitos);  // what a CUIT entry keeps of the text
            v = r.digitos;
            leido.reset();
        }
        if (d.columna == -1) continue;
        const QString motivo = d.columna == -2 ? ImportText::columnaAjena : vinculo(r.ins, d, v, leido, r.textos, fila);
        if (!motivo.isEmpty()) {
            // Storing a row without the value would lose it: the line is discarded.
            log.agrego(ImportText::valorRechazado(n, tabla, c.campo, v.toString(), motivo));
            return false;
        }
    }
    return true;
}

// The checks of a row whose fields all bound: its date within the period,
// its CUIT, what the detail form's entries admit, then the form's own check
// of the row. False (the reason logged) when the row is refused.
bool Corrida::filaAdmitida(Insercion& r, qint64 n, FilaImportada& fila)
{
    const auto prefijo = [n] { return ImportText::linea(n); };
    if (fila.mes > r.periodo) {
        log.agrego(prefijo() + ImportText::fechaPosterior);
        return false;
    }
    if (fila.fecha < r.primerDia) {
        log.agrego(prefijo() + ImportText::fechaMinima);
        return false;
    }
    if (fila.fecha > r.ultimoDia) {
        log.agrego(prefijo() + ImportText::fechaMaxima);
        return false;
    }
    if (!cuitValida(fila.cuit)) {
        log.agrego(prefijo() + ImportText::cuitInvalido(r.d.retencion));
        return false;
    }
    if (r.d.retencion) {
        fila.ret.cuitAgRet = fila.cuit;
        fila.ret.fechaRet = fila.fecha;
        if (const auto entrada = controlesRetencion(fila.ret)) {
            log.agrego(prefijo() + ImportText::reglaDetalle(entrada->text));
            return false;
        }
        retencionCorrecta(r.contexto, fila.ret, r.retRepetida, r.msg, r.campoError);
    } else {
        fila.per.cuitAgPer = fila.cuit;
        fila.per.fechaPer = fila.fecha;
        if (const auto entrada = controlesPercepcion(fila.per)) {
            log.agrego(prefijo() + ImportText::reglaDetalle(entrada->text));
            return false;
        }
        percepcionCorrecta(r.contexto, fila.per, r.perRepetida, r.msg, r.campoError);
    }
    if (!r.msg.isEmpty()) {
        log.agrego(prefijo() + ImportText::reglaDetalle(r.msg));
        return false;
    }
    return true;
}

// The close of a run: the declaration's total checked with the run's rows,
// the rows committed to the statement, the kept totals and the triggers
// back, the indexes built again when the run dropped them, and the commit.
qint64 Corrida::cierroInsercion(Insercion& r, qint64 primerNro, bool indicesAlFinal)
{
    const QString& tabla = r.d.def->name;
    const DeclarationKey& key = r.contexto.key;
    // The declaration's total, with the run's rows, must stay within what
    // the detail forms allow.
    if (const auto exceso =
            excesoDeTotal(r.d.retencion, sumasGuardadas(appDb_, detalleSumado(tabla), key).total + r.sumas.total)) {
        log.agrego(*exceso);
        throw Fracaso{};
    }
    r.ins.commit();
    estado(ImportText::cerrando);
    punto(0, 100);
    const qint64 importados = r.sumas.filas;
    // The rows' digest is the store's: read back from the rows just numbered.
    r.sumas.huella = huellaDeFilas(appDb_, detalleSumado(tabla), key, primerNro, r.siguienteNro - 1);
    agregoASumas(appDb_, detalleSumado(tabla), key, r.sumas);
    r.sinDisparadores.restablezco();
    // The vouchers' memory goes back before the indexes are sorted (a
    // million scattered vouchers hold 32 MB, the sort takes the cache's size
    // again beside the cache).
    r.comprobantes = ConjuntoComprobantes{};
    if (indicesAlFinal) createIndexes(appDb_, DatabaseKind::App, tabla);
    r.tx.commit();
    punto(100, 100);
    return importados;
}

} // namespace kivar
