#pragma once
// The count and totals of each declaration's detail rows (retentions,
// perceptions), kept in a table of their own as rows are stored, changed or
// deleted, as a ledger keeps an account's balance: reading them is one
// lookup, whatever the size of the declaration.
//
// Triggers on the detail table keep them, inside the statement that changes
// a row, so every writer (a form, a verb, a copy, a delete) keeps them
// without knowing. A load of many rows suspends the triggers for its
// transaction and adds what it counted itself (see SumasSuspendidas).

#include "store/declaration_key.h"
#include "store/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kivar {

class DataSession;

// The fortnight rule, in one place: rows of the declared month dated on the
// days up to this one belong to the first fortnight, the rest to the second.
constexpr int kUltimoDiaPrimeraQuincena = 15;
constexpr bool esPrimeraQuincena(int dia) { return dia <= kUltimoDiaPrimeraQuincena; }

struct TotalesDetalle {
    int filas = 0;
    Money total;   // every row of the declaration
    Money q1, q2;  // rows of the declared month, by fortnight; others count in neither
    // The sum over the rows of a digest of each row's own fields (what its
    // detail record carries): a row changed in any of them changes it, the
    // order of the rows does not, and a change undone gives it back. Kept by
    // the store alone (the triggers, a recount); cuento() leaves it.
    qint64 huella = 0;
    // Moves the totals by one row of `importe` dated `fecha` (`sign` -1 takes it out).
    void cuento(const DeclarationKey& d, const QDate& fecha, Money importe, int sign);
    void suma(const TotalesDetalle& otros);
    // The same count and amounts, whatever the digest.
    bool mismasCifras(const TotalesDetalle& o) const
    {
        return filas == o.filas && total == o.total && q1 == o.q1 && q2 == o.q2;
    }
    bool operator==(const TotalesDetalle&) const = default;
};

// One field of a detail row that goes into the row's digest, by how it is read.
struct CampoHuella {
    enum Tipo { Numero, Cuit, Fecha, Letra };
    QString columna;
    Tipo tipo;
};

// A detail table and the table that keeps its totals.
struct DetalleSumado {
    QString tabla;   // "retenciones"
    QString fecha;   // "fechaRet"
    QString sumas;   // "sumasRet"
    QString nro;     // "nroRet"
    QList<CampoHuella> huella;  // the row's own fields, the key's aside
};
const QList<DetalleSumado>& detallesSumados();
// The entry of `tabla`; an Error when it keeps no totals.
const DetalleSumado& detalleSumado(const QString& tabla);

// The kept totals of declaration `d` (zero when it has no row).
TotalesDetalle sumasGuardadas(DataSession& db, const DetalleSumado& t, const DeclarationKey& d);
// The totals counted again from the rows themselves (the whole declaration).
TotalesDetalle recuento(DataSession& db, const DetalleSumado& t, const DeclarationKey& d);
// The sum of the digests of the rows of `d` numbered `desde` to `hasta`:
// what a load that suspended the triggers adds to the kept digest.
qint64 huellaDeFilas(DataSession& db, const DetalleSumado& t, const DeclarationKey& d, qint64 desde, qint64 hasta);
// Adds `delta` to the kept totals of `d`, in the caller's transaction.
void agregoASumas(DataSession& db, const DetalleSumado& t, const DeclarationKey& d, const TotalesDetalle& delta);

// One declaration whose kept totals differ from a recount.
struct DiferenciaSumas {
    QString tabla;
    DeclarationKey key;
    TotalesDetalle guardadas, contadas;
};
// Recounts every declaration of the agent `cuit` in both detail tables and
// returns where the kept totals differ. `reparo`: the kept totals take the
// recounted values, in one transaction.
QList<DiferenciaSumas> verificoSumas(DataSession& db, const QString& cuit, bool reparo);

// The schema's part: the triggers of every detail table, and the totals of
// an existing file counted once (an upgrade).
void creoDisparadoresSumas(DataSession& db);
void llenoSumas(DataSession& db);
// True when every declaration's kept totals are what its rows give.
bool sumasCoincidenConFilas(DataSession& db);
// When a trigger of the kept totals is missing (dropped by hand, a file
// mended with another tool), builds them all again and recounts every
// declaration's totals, in one transaction; true when it did.
bool reparoDisparadoresSumas(DataSession& db);

// Inside a transaction (refused outside one), the triggers of one detail table are dropped while
// this lives and built again by restablezco(), which the caller calls before
// its commit (or, when it is left without, by the destructor); the caller
// keeps the totals of what it writes meanwhile.
class SumasSuspendidas {
public:
    SumasSuspendidas(DataSession& db, const DetalleSumado& t);
    ~SumasSuspendidas();
    SumasSuspendidas(const SumasSuspendidas&) = delete;
    SumasSuspendidas& operator=(const SumasSuspendidas&) = delete;
    void restablezco();

private:
    DataSession& db_;
    const DetalleSumado& t_;
    bool restablecidas_ = false;
};

} // namespace kivar
