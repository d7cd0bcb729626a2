#pragma once
// Period kinds and the rules for adding a new declaration (agregoDDJJ).

#include "declarations/declaration_texts.h"
#include "store/declaration_kind.h"
#include "store/data_session.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kivar {

// The three kinds of period a declaration can have.
enum class PeriodKind {
    Monthly,      // 2000 on, monthly regime: quincena 0, not percibido
    Fortnightly,  // 2000 on, fortnightly regime: quincena 1 or 2, percibido
    Weekly,       // before 2000: quincena 0, 1 or 2 and an optional week
};

// Whether the regime declares by fortnight: Regimenes has its row with
// mensual false. A regime that is not found is not fortnightly.
bool esQuincenal(DataSession& db, int nroReg);
// percibido for a new declaration: the opposite of Regimenes.mensual, true
// when the regime is not found.
bool percibidoDe(DataSession& db, int nroReg);
// The first year declared by month or fortnight; earlier years are weekly.
constexpr int primerAñoSinSemanas = kPrimerAñoSinSemanas;
PeriodKind periodKind(int año, bool quincenal);
// Whether a declaration of `año` is of the weekly kind (its fortnight may be
// 0, 1 or 2, it may carry a week, and it has no detail of its own).
bool esPeriodoSemanal(int año);
// The fortnight choices the combo offers, in order ("2", "1" and "0" before 2000).
QStringList quincenasOfrecidas(int año, bool quincenal);

// What the user entered for a new declaration, as the controls show it.
struct NewDeclaration {
    QString cuit;
    int nroReg = 0;
    bool retencion = true;
    QString año;        // year text
    QString mes;        // month text
    QString secuencia;  // the chosen sequence code or the typed number
    QString quincena;   // text of the selected fortnight item; empty when none
    QString semana;     // text of the selected week item; empty when none
    QDate desde, hasta; // invalid when empty
};

struct AddResult {
    std::optional<Refusal> refusal;  // set when nothing was stored
    DeclarationKey key;
    bool percibido = false;
    Record criterion;  // finds the new row in the list
};

// The checks in order (required fields, week dates, month, ranges), then the
// insert. A duplicate key gives the "ya existe" warning; any other store
// failure an error with its description.
AddResult agregoDDJJ(DataSession& appDb, const NewDeclaration& in);

// The columns of a list position criterion: cuit, año, periodo, secuencia, quincena.
const QStringList& columnasPosicion();
Record criterioDe(const DeclarationKey& key);

} // namespace kivar
