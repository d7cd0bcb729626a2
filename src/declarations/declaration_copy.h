#pragma once
// Copying a declaration into another sequence of the same period.

#include "declarations/declaration_texts.h"
#include "store/declaration_key.h"
#include "store/data_session.h"

#include <QDate>
#include <optional>

namespace kivar {

// The week a declaration shows (only years before 2000 carry one).
struct SemanaDDJJ {
    bool conSemana = false;  // a week and both dates are stored
    bool tieneSemana = false;  // a week number is stored (week 0 needs no dates)
    int semana = 0;
    QDate desde, hasta;
};
SemanaDDJJ semanaDe(DataSession& appDb, const DeclarationKey& decl);

// Tables never copied, and with `incluirDetalle` false also the detail tables.
QStringList tablasExcluidas(bool incluirDetalle);

// chequeoDatos: a refusal when the destination sequence is missing or out of
// range, or when the destination declaration already exists (same key with
// the destination sequence and the origin's week).
std::optional<Refusal> chequeoDatos(DataSession& appDb, const DeclarationKey& origen, const QString& destino);

struct CopyResult {
    std::optional<Refusal> refusal;  // set when nothing was copied
    DeclarationKey destino;
    Record sentenciaPos;  // cuit, año, periodo, secuencia, quincena of the copy
};

// Copies the declaration row and (per `incluirDetalle`) its detail into the
// destination sequence, genero false, all in one transaction.
CopyResult copioDDJJ(DataSession& appDb, const DeclarationKey& origen, const QString& destino, bool incluirDetalle);

} // namespace kivar
