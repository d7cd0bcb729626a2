#pragma once
// The fine of one regime (form 5015): one row of liqMulta per agent and
// regime, the entry rules of its six-part file number (expediente), the
// checks of Acep, storing, and the verification number. The window and
// kivar-batch's multa verbs call these.

#include "store/data_session.h"
#include "store/decimal.h"
#include "store/refusal.h"

#include <QDate>
#include <array>
#include <optional>

namespace kivar {

namespace MultaText {
inline const QString sinAño = QStringLiteral("No ingresó el año.");
inline const QString expedienteIncorrecto = QStringLiteral("El nro de expediente no es correcto.");
inline const QString sinMulta = QStringLiteral("Debe ingresar la información para la liquidación de la multa.");
inline const QString encabezadoExpediente = QStringLiteral("Caract   Tipo   Número      Año       Alc      Doble");
} // namespace MultaText

// The kinds of fine, numbered 1 to 3.
QString textoTipoMulta(int tipo);  // "A los deberes formales", "Por omisión", "Por defraudación"

// One part of the file number as its entry takes it.
struct ParteExpediente {
    const char* control;  // the entry's name
    const char* nombre;   // as the user reads it
    int largo;            // the most characters it takes
    int minimo, maximo;   // the range of a numeric part
};
constexpr int kPartesExpediente = 6;
// The fine's amount is entered with one decimal, up to 9.999.999,9.
constexpr int kDecimalesMulta = 1;
inline const Money kMultaMaximo = Money::fromRaw(999999990);
// File number pieces 1 to 5 are whole numbers; piece 6 ("doble") up to two letters or digits.
const std::array<ParteExpediente, kPartesExpediente>& partesExpediente();
// True when `c` may be typed into part 6: A–Z, a–z or 0–9.
bool caracterDoble(QChar c);
// nullopt when `text` is a value part `index` (0-based) accepts (empty is accepted).
std::optional<Refusal> validarParteExpediente(int index, const QString& text);

// A fine as stored, or as the window holds it.
struct Multa {
    int tipo = 1;  // 1 to 3; 0 when no kind is set
    std::optional<int> año, mes, quincena;
    QString nroRes;  // the resolution number's digits; empty when none
    std::array<QString, kPartesExpediente> expediente;  // each part as typed; empty when none
    std::optional<QDate> fechaPago;
    std::optional<Money> importe;
    bool operator==(const Multa&) const = default;
};

// The stored fine of the agent in the regime; nullopt when none. Without a
// file number (nroExp null) the six parts are empty; a blank "doble" reads empty.
std::optional<Multa> leerMulta(DataSession& appDb, const QString& cuit, int nroReg);

// The viewing state: 2 when the amount is 0, else 0.
int estadoMulta(const Multa& m);

// The file number rule: all parts empty, or parts 1, 3 and 4 all numbers.
bool expedienteCompleto(const Multa& m);

// Acep: the required entries, the year, the file number, then the row stored
// (added or overwritten) in one transaction: a numeric part that holds no
// number is stored null, an empty "doble" as a single blank. nullopt when stored.
std::optional<Refusal> aceptarMulta(DataSession& appDb, const QString& cuit, int nroReg, const Multa& m);

// Printing or generating needs a stored fine; nullopt when there is one.
std::optional<Refusal> puedeEmitirMulta(DataSession& appDb, const QString& cuit, int nroReg);

// The digits of the period operand: month (2), year (4), regime (2), kind (as
// is) and fortnight (4).
qint64 operandoPeriodoMulta(const Multa& stored, int nroReg);
// The verification number of form 5015 for the stored fine.
int verificadorMulta(const QString& cuit, int nroReg, const Multa& stored);

} // namespace kivar
