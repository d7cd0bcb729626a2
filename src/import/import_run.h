#pragma once
// The state of one import run, shared by its passes (internal to the engine).

#include "import/import_engine.h"
#include "import/import_layout.h"
#include "import/import_lines.h"


namespace kivar {

// Why a run stops before its end: cancelled by the user, or failed with
// its reason already in the log.
struct Interrumpida {};
struct Fracaso {};

// What tells one version of a file from another: where it lies, its size
// and modification time, and the hash of the bytes a pass read.
struct FirmaArchivo {
    quint64 dispositivo = 0, nodo = 0;
    qint64 tamaño = -1;
    qint64 modificadoNs = 0;
    bool operator==(const FirmaArchivo&) const = default;
};

// One line of the insertion as it will be stored (import_insert.cpp).
struct FilaImportada;

class Corrida {
public:
    Corrida(DataSession& appDb, DataSession& systemDb, const PedidoImportacion& pedido,
            const std::atomic_bool& cancelar, Seguimiento* seguimiento);
    // Runs the passes; false when a pass failed (its messages are logged).
    // Throws Interrumpida when cancelled, Error on a failure of the store.
    bool verifico();
    // The insertion and its commit; the rows imported.
    qint64 inserto();

    LogImportacion log;
    qint64 lineas = 0;

private:
    bool cuento();
    bool verificoFormato();
    bool verificoTipos();
    // Opens the file for a pass; throws Error when it cannot be read, and
    // Fracaso when it is no longer the file the first pass read.
    void abro(LectorLineas& lector);
    // Ends a pass: reads the rest of the file and proves that the pass read
    // the very bytes the first pass read (the first pass takes them as the
    // reference, and the character set of the whole file). Throws as abro.
    void cierro(LectorLineas& lector);
    [[noreturn]] void cambio();
    bool siguiente(LectorLineas& lector, qint64& n);
    void punto(qint64 n, qint64 maximo);
    void estado(const QString& texto);

    // The insertion's steps (import_insert.cpp): the table, its columns and
    // where each field goes; one line read, checked and stored; the close
    // of the run with its totals and indexes.
    struct Destinos;
    struct Insercion;
    Destinos preparoDestinos() const;
    void insertoLinea(Insercion& r, const QString& linea, qint64 n);
    bool vinculoCampos(Insercion& r, const QString& linea, qint64 n, FilaImportada& fila);
    bool filaAdmitida(Insercion& r, qint64 n, FilaImportada& fila);
    qint64 cierroInsercion(Insercion& r, qint64 primerNro, bool indicesAlFinal);

    DataSession& appDb_;
    DataSession& systemDb_;
    const PedidoImportacion& pedido_;
    const std::atomic_bool& cancelar_;
    Seguimiento* seguimiento_;

    int t_ = 0;  // the record type
    TiposRegistro tipos_;
    QList<CampoImportacion> campos_;     // all fields of type t
    QList<CampoImportacion> importados_;  // those read, checked and stored
    QHash<int, QList<ValorIndice>> listas_;
    int largo_ = 0;  // the expected length of a line
    // The file as the first pass read it.
    FirmaArchivo firma_;
    QByteArray huella_;
    Codificacion codificacion_ = Codificacion::Utf8;
};

// The data of a line of the run's type is read (and the line kept) up to
// the expected length plus one character.
inline int caracteresGuardados(int largo) { return largo + 1; }

} // namespace kivar
