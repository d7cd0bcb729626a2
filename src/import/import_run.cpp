/*
 * Reads the file once per pass: cuento counts its lines and fixes the reference, verificoFormato
 * and verificoTipos check structure and values, and inserto follows only when verifico returned
 * true. A pass here opens with abro, loops on siguiente and ends with cierro, which compares what
 * was read with firma_ and huella_. The later passes rely on lineas, codificacion_ and that
 * reference, so cuento has to run first. Messages gather in the run's log, and importo turns a
 * normal end, a cancellation or a failure into one result.
 */
#include "import/import_run.h"

#include "import/import_fields.h"
#include "import/import_texts.h"
#include "store/regular_file.h"

#include <QDir>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace kivar {

namespace {
constexpr qint64 kCadaLineas = 4096;  // lines between two progress reports
}

// The request and the cancel flag are held by reference, so both must outlive the run. The order
// matters: the fields come from the type, and the imported fields, the line length and the value
// lists come from the fields.
Corrida::Corrida(DataSession& appDb, DataSession& systemDb, const PedidoImportacion& pedido,
                 const std::atomic_bool& cancelar, Seguimiento* seguimiento)
    : appDb_(appDb), systemDb_(systemDb), pedido_(pedido), cancelar_(cancelar), seguimiento_(seguimiento)
{
    // Integer division drops the last digit: 23 gives type 2, while 0 to 9 give type 0, which
    // verifico refuses.
    t_ = pedido.tipoDecla / 10;
    tipos_ = leoTiposRegistro(systemDb_);
    // A type out of range leaves campos_ empty here; verifico throws for it before tipos_ is
    // indexed.
    if (t_ > 0 && t_ < int(tipos_.size())) campos_ = leoCampos(systemDb_, t_);
    importados_ = camposImportados(campos_);
    largo_ = largoEsperado(campos_);
    // Fields may share an index; the contains test makes each list be read from the store once.
    for (const auto& c : importados_)
        if (c.esindice > 0 && !listas_.contains(c.esindice)) listas_.insert(c.esindice, leoIndice(systemDb_, c.esindice));
}

void Corrida::estado(const QString& texto)
{
    if (seguimiento_) seguimiento_->estado(texto);
}

void Corrida::punto(qint64 n, qint64 maximo)
{
    if (seguimiento_) seguimiento_->avance(n, maximo);
}

namespace {
// What the system tells of the open file; nullopt when it cannot.
std::optional<FirmaArchivo> firmaDe(int descriptor)
{
    struct stat st {};
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0) return std::nullopt;
    // Seconds and nanoseconds are joined in one number, 2 s and 5 ns giving 2000000005, so two
    // writes within the same second can still differ.
    return FirmaArchivo{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
} // namespace

// Fracaso carries no text, so the reason has to be logged before the throw; importo adds nothing
// to it.
void Corrida::cambio()
{
    log.agrego(ImportText::archivoCambiado(pedido_.archivo));
    throw Fracaso{};
}

void Corrida::abro(LectorLineas& lector)
{
    QString error;
    if (!lector.abro(pedido_.archivo, error))
        throw Error(DbErrorNumber::General, ImportText::archivoIlegible(pedido_.archivo, error).trimmed());
    const auto ahora = firmaDe(lector.descriptor());
    if (!ahora)
        throw Error(DbErrorNumber::General,
                    ImportText::archivoIlegible(pedido_.archivo, QString::fromLocal8Bit(std::strerror(errno))).trimmed());
    // A size of -1 means that no pass has opened the file yet: the first one sets the signature,
    // the later ones must match it.
    if (firma_.tamaño < 0) firma_ = *ahora;
    else if (*ahora != firma_) cambio();
}

void Corrida::cierro(LectorLineas& lector)
{
    if (!lector.agoto())
        throw Error(DbErrorNumber::General, ImportText::archivoIlegible(pedido_.archivo, lector.error()).trimmed());
    // The signature is taken again after the reading, because the file may have changed since
    // abro. The byte count must also equal the size first seen.
    const auto ahora = firmaDe(lector.descriptor());
    if (!ahora || *ahora != firma_ || lector.leidos() != firma_.tamaño) cambio();
    // An empty hash marks the first pass, which sets the reference. Later passes compare with it,
    // so changed content is noticed even when size and time are the same.
    if (huella_.isEmpty()) {
        huella_ = lector.huella();
        codificacion_ = lector.codificacionDelArchivo();
    } else if (lector.huella() != huella_) {
        cambio();
    }
}

// `n` counts the lines already read and grows only when a line was obtained, so inside the
// caller's loop it is the number of the current line, from 1.
bool Corrida::siguiente(LectorLineas& lector, qint64& n)
{
    // Checked before each line, so a cancellation waits for one line at most. Relaxed order is
    // enough because the flag guards no other data.
    if (cancelar_.load(std::memory_order_relaxed)) throw Interrumpida{};
    // While cuento runs lineas is 0 and sets no limit; afterwards no pass goes beyond the counted
    // lines.
    if (lineas > 0 && n >= lineas) return false;
    if (!lector.siguiente()) {
        if (!lector.error().isEmpty())
            throw Error(DbErrorNumber::General, ImportText::archivoIlegible(pedido_.archivo, lector.error()).trimmed());
        return false;
    }
    ++n;
    // The first pass does not know the total yet and reports bytes of the file size; later ones
    // report lines. With 10000 lines the reports come at 4096 and 8192.
    if (n % kCadaLineas == 0) punto(lineas > 0 ? n : lector.posicion(), lineas > 0 ? lineas : firma_.tamaño);
    return true;
}

bool Corrida::cuento()
{
    estado(ImportText::leyendo);
    LectorLineas lector(1);
    abro(lector);
    qint64 n = 0;
    while (siguiente(lector, n)) {}
    lineas = n;
    // Catches a cancellation that arrived after the last line was asked for, before cierro does
    // its work.
    if (cancelar_.load()) throw Interrumpida{};
    cierro(lector);

    estado(ImportText::verificandoCarga);
    // An empty file passes here; verificoFormato refuses it when its type is a necessary one.
    if (lineas == 0) return true;
    int sinDelimitar = 0;
    for (const auto& c : importados_)
        if (c.desde <= 0 || c.hasta <= 0) ++sinDelimitar;
    // One message covers the whole type, however many fields lack a start or an end.
    if (sinDelimitar > 0) {
        log.agrego(ImportText::sinDelimitar(tipos_[size_t(t_)].nombre));
        return false;
    }
    return true;
}

bool Corrida::verificoFormato()
{
    estado(ImportText::verificandoFormato);
    const TipoRegistro& tipo = tipos_[size_t(t_)];
    bool ok = true;
    LectorLineas lector(caracteresGuardados(largo_), codificacion_);
    abro(lector);
    qint64 n = 0;
    while (siguiente(lector, n)) {
        const qsizetype largo = lector.largo();
        // The checks below still run, so an empty line of an existing type is also reported as
        // short when a length is expected.
        if (largo == 0) {
            log.agrego(ImportText::lineaVacia(n));
            ok = false;
        }
        // Only a warning: ok stays as it was and the import may go on.
        if (largo > largo_) log.agrego(ImportText::lineaLarga(n, largo_));
        if (tipo.existe) {
            if (largo < largo_) {
                log.agrego(ImportText::lineaCorta(n, largo, largo_));
                ok = false;
            }
            // Each line gets the message: three lines of a non-repeatable type give three.
            if (lineas > 1 && !tipo.repetible) {
                log.agrego(ImportText::tipoUnico(n, tipo.nombre));
                ok = false;
            }
        } else {
            log.agrego(ImportText::tipoInexistente(n));
            ok = false;
        }
    }
    cierro(lector);
    estado(ImportText::verificandoIndices);
    for (int i = 1; i < int(tipos_.size()); ++i) {
        if (cancelar_.load()) throw Interrumpida{};
        const TipoRegistro& otro = tipos_[size_t(i)];
        // The whole file counts as lines of type t_, so another existing type marked necessary has
        // none and makes the check fail.
        const qint64 suyas = i == t_ ? lineas : 0;
        if (otro.existe && otro.necesario && suyas == 0) {
            log.agrego(ImportText::tipoNecesario(otro.nombre));
            ok = false;
        }
    }
    return ok;
}

bool Corrida::verificoTipos()
{
    estado(ImportText::verificandoTipos);
    const QString nombre = tipos_[size_t(t_)].nombre;
    QSet<int> avisados;
    bool ok = true;
    LectorLineas lector(caracteresGuardados(largo_), codificacion_);
    abro(lector);
    qint64 n = 0;
    static const QList<ValorIndice> sinLista;
    // Each field's value list, looked up once for the whole file.
    std::vector<const QList<ValorIndice>*> listas;
    // The pointers stay valid because listas_ is not modified during the pass; a field without a
    // list points to the shared empty one.
    for (const auto& c : importados_) {
        const auto lista = listas_.constFind(c.esindice);
        listas.push_back(lista == listas_.cend() ? &sinLista : &*lista);
    }
    try {
        while (siguiente(lector, n)) {
            for (int i = 0; i < importados_.size(); ++i) {
                const CampoImportacion& c = importados_[i];
                if (c.clase == TipoDato::Desconocido) {
                    // Told once per field, not once per line.
                    if (!avisados.contains(i) && seguimiento_) seguimiento_->aviso(ImportText::tipoDesconocido(c.tipo));
                    avisados.insert(i);
                    continue;
                }
                // No early exit on a bad field, so one run reports the errors of all fields and
                // lines.
                if (!verificoCampo(textoCampo(lector.linea(), c.desde, c.hasta), c, *listas[size_t(i)], n, nombre, log))
                    ok = false;
            }
        }
        cierro(lector);
    } catch (const Interrumpida&) {
        // Passed on so that importo reports a cancellation. Fracaso does not derive from
        // std::exception and also goes through, its reason being logged already.
        throw;
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const Error*>(&e);
        log.agrego(ImportText::errorVerificando(error ? error->description() : QString::fromLocal8Bit(e.what())));
        return false;
    }
    return ok;
}

bool Corrida::verifico()
{
    if (t_ < 1 || t_ >= int(tipos_.size()))
        throw Error(DbErrorNumber::General, QStringLiteral("Tipo de registro %1 inválido.").arg(t_));
    // The short circuit keeps the order and stops at the first pass that fails.
    return cuento() && verificoFormato() && verificoTipos();
}

QString bloqueResultado(FinImportacion fin, qint64 importados, qint64 lineas, const QDateTime& cuando)
{
    QString b = QStringLiteral("- Día: ") + cuando.toString(QStringLiteral("dd/MM/yyyy"))
                + QStringLiteral(" - - - - - - - - Hora:") + cuando.toString(QStringLiteral("hh:mm"))
                + QStringLiteral("\n\n");
    switch (fin) {
    case FinImportacion::Exitosa: b += ImportText::exitosa + QLatin1Char('\n') + ImportText::importados(importados, lineas); break;
    case FinImportacion::Cancelada: b += ImportText::cancelada; break;
    case FinImportacion::Fracasada: b += ImportText::fracasada; break;
    }
    return b + QStringLiteral("\n\n");
}

// An empty result means that no objection was found; otherwise it is the message for the user.
QString archivoNoImportable(const QString& archivo)
{
    if (archivo.isEmpty() || nothingAt(archivo)) return ImportText::noSeLocaliza;
    const QString nombre = QDir::toNativeSeparators(archivo);
    if (const QString clase = irregularKind(archivo); !clase.isEmpty()) return ImportText::noComun(nombre, clase);
    // Neither a regular file nor anything else that can be looked at.
    const QString que = irregularEntry(archivo);
    return que.isEmpty() ? QString() : ImportText::noImportable(nombre, que);
}

ResultadoImportacion importo(DataSession& appDb, DataSession& systemDb, const PedidoImportacion& pedido,
                             const std::atomic_bool& cancelar, Seguimiento* seguimiento, const QDateTime& ahora)
{
    ResultadoImportacion r;
    std::optional<Corrida> corrida;
    try {
        corrida.emplace(appDb, systemDb, pedido, cancelar, seguimiento);
        if (corrida->verifico()) {
            r.importados = corrida->inserto();
            r.fin = FinImportacion::Exitosa;
        }
    } catch (const Interrumpida&) {
        r.fin = FinImportacion::Cancelada;
    } catch (const Fracaso&) {
        // The reason is in the log.
    } catch (const Error& e) {
        // If the constructor threw, there is no run and no run log, so the message goes to the
        // result's own log.
        if (corrida) corrida->log.agrego(ImportText::errorInterno(e.description()));
        else r.log.agrego(ImportText::errorInterno(e.description()));
    } catch (const std::exception& e) {
        const QString d = QString::fromLocal8Bit(e.what());
        if (corrida) corrida->log.agrego(ImportText::errorInterno(d));
        else r.log.agrego(ImportText::errorInterno(d));
    }
    if (corrida) {
        r.log = std::move(corrida->log);
        r.lineas = corrida->lineas;
    }
    if (r.fin != FinImportacion::Exitosa) r.importados = 0;
    // Set after the move above, which replaces r.log whole and would discard an earlier heading.
    r.log.encabezado(bloqueResultado(r.fin, r.importados, r.lineas, ahora.isValid() ? ahora : QDateTime::currentDateTime()));
    if (seguimiento) {
        // Sent on success, cancellation and failure alike, so the observer ends with a blank
        // status and full progress.
        seguimiento->estado(QString());
        seguimiento->avance(100, 100);
    }
    return r;
}

} // namespace kivar
