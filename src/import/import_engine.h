#pragma once
// An import run: reads a fixed-position text file of one record type and
// adds its lines to the current declaration's retentions or perceptions, in
// four passes (counting, line structure, field values, insertion). The first
// three only write to the log; the fourth inserts, in one transaction, the
// lines that pass the declaration's checks. A failure, a cancellation or
// the end of the process before the commit leaves the declaration as it
// was: no row of a run is ever seen before its commit. Every pass
// must read the very bytes the first one read (size, modification time and
// a hash of the whole file): a file that changes during the run fails it,
// so what is committed is what was checked.

#include "import/import_log.h"
#include "store/declaration_key.h"
#include "store/data_session.h"

#include <QDateTime>
#include <atomic>

namespace kivar {

// What a run tells while it works. Called on the thread that runs it.
class Seguimiento {
public:
    virtual ~Seguimiento() = default;
    virtual void estado(const QString& texto) { Q_UNUSED(texto); }
    virtual void avance(qint64 valor, qint64 maximo) { Q_UNUSED(valor); Q_UNUSED(maximo); }
    // A message for a box of its own (a field type the program does not know).
    virtual void aviso(const QString& mensaje) { Q_UNUSED(mensaje); }
};

struct PedidoImportacion {
    QString archivo;
    int tipoDecla = 10;  // 10 retentions, 20 perceptions: the record type times 10
    QString agentCuit;
    DeclarationKey key;  // the current declaration
};

enum class FinImportacion { Exitosa, Cancelada, Fracasada };

struct ResultadoImportacion {
    FinImportacion fin = FinImportacion::Fracasada;
    qint64 importados = 0;  // rows committed
    qint64 lineas = 0;      // lines of the file, empty and discarded ones included
    LogImportacion log;     // with its result block
};

// Why `archivo` cannot be imported before a run starts, as the user is
// told: "No se pudo localizar el archivo especificado." when nothing lies
// there; what it is when it is not a regular file (a pipe, a folder, a
// device, a link, which is not followed); empty for a regular file.
QString archivoNoImportable(const QString& archivo);

// Runs an import. The layout comes from `systemDb`, the rows go to `appDb`.
// `cancelar` is read between lines; `ahora` dates the result block (the
// clock when not given).
ResultadoImportacion importo(DataSession& appDb, DataSession& systemDb, const PedidoImportacion& pedido,
                             const std::atomic_bool& cancelar, Seguimiento* seguimiento = nullptr,
                             const QDateTime& ahora = {});

// The result block written above the messages.
QString bloqueResultado(FinImportacion fin, qint64 importados, qint64 lineas, const QDateTime& cuando);

} // namespace kivar
