#pragma once
// The filed copy of each generation, kept in `presentaciones`: the records
// the submission carried (before encoding) with the row number of each
// detail record, the delivered file's name and SHA-256, the form, when, the
// verification number, and the fingerprint of the declaration's state it
// was made from.
//
// Whole or nothing with the delivery: a row is first stored as pending
// (committed) with the path the file is going to; then the file is written
// (it appears whole under its name, or not at all); then one transaction
// makes the row delivered and marks the declaration generated. A stop in
// between leaves a pending row, which the next opening of the installation
// settles by the file itself: delivered when the file is at its path with
// its SHA-256, removed otherwise. Only delivered rows count as filed.

#include "presentation/record_line.h"
#include "shell/run_context.h"

#include <QDateTime>
#include <memory>
#include <optional>

namespace kivar {

struct CopiaPresentada {
    qint64 id = 0;
    FormNumber formulario = FormNumber::PresentationAndDeposit;
    // A declaration's key; for forms 5014 and 5015 the CUIT, the regime and
    // the liquidation's period and fortnight (no sequence, no kind).
    DeclarationKey key;
    QDateTime fechaHora;
    QString archivo;  // verificationNumber + "F" + form + ".dat"
    QString sha256;   // of the file as a folder receives it: its volume header (1 of 1), then the encoded file
    int verificador = 0;
    int cantReg = 0;
    RecordsCopy registros;
    QString huella;   // the declaration's fingerprint when filed
};

// The filed copy of the generation request of `ctx` just made: its records
// and the encoded file `encoded`.
std::shared_ptr<const CopiaPresentada> copiaDeGeneracion(RunContext& ctx, RecordsCopy registros, const QString& encoded,
                                                         int cantReg);
// The SHA-256 (hex) of the volume header of 1 of 1 for `cantReg`, then `encoded`.
QString sha256Entregado(const QString& encoded, int cantReg);

// The delivery's steps (see above). `destino`: the delivered file's path, or
// empty when it goes to removable volumes (a pending row of those is
// removed when settled).
qint64 reservoPresentacion(DataSession& db, const CopiaPresentada& c, const QString& destino);
void confirmoPresentacion(DataSession& db, qint64 id);
void descartoPresentacion(DataSession& db, qint64 id);
// Settles the pending rows a stopped delivery left; the number settled.
int completoPresentacionesPendientes(DataSession& db);
// Makes every opening of an installation settle them first (an opening step
// of the shell's start-up); both programs call it before they start.
void completoPresentacionesAlAbrir();

// The fingerprint of a declaration's state as its records depend on it:
// the kept count and totals of its detail, its payments on account, its
// totals row, its liquidation and its week. A few lookups, whatever the size
// of the declaration.
QString huellaDeclaracion(DataSession& db, const DeclarationKey& key);

// The last delivered filed copy of a declaration, with its records when
// `conRegistros`.
std::optional<CopiaPresentada> ultimaPresentacion(DataSession& db, const DeclarationKey& key, bool conRegistros);
// Every delivered filed copy of a declaration, oldest first, without records.
QList<CopiaPresentada> presentacionesDe(DataSession& db, const DeclarationKey& key);
// Whether the declaration changed since its last filed copy (false without one).
bool modificadaDesdePresentacion(DataSession& db, const DeclarationKey& key);

} // namespace kivar
