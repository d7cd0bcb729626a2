#pragma once
// The state of one import run, shared by its passes (internal to the engine).

#include "import/import_engine.h"
#include "import/import_layout.h"
#include "import/import_lines.h"

#include <QFileInfo>

namespace kivar {

// Why a run stops before its end.
struct Interrumpida {};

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
    // Opens the file for another pass; throws Error when it cannot be read
    // or changed since the first pass.
    void abro(LectorLineas& lector);
    bool siguiente(LectorLineas& lector, qint64& n);
    void punto(qint64 n, qint64 maximo);
    void estado(const QString& texto);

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
    QFileInfo archivo_;
    QDateTime modificado_;
    qint64 tamaño_ = 0;
};

// The data of a line of the run's type is read (and the line kept) up to
// the expected length plus one character.
inline int caracteresGuardados(int largo) { return largo + 1; }

} // namespace kivar
