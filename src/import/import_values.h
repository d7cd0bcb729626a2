#pragma once
// How the import reads the text of one field: numbers written with the
// program's separators ("," decimals, "." thousands), the leading number of
// a text, dates written day first, booleans and CUITs. Everything works on
// views of the line, without copying it.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace kivar {

// An exact decimal value: digits * 10^-escala, with its sign. `enorme` marks
// a value with more digits than are kept, which is beyond every bound the
// import knows.
struct Decimal {
    bool negativo = false;
    unsigned __int128 digitos = 0;
    int escala = 0;
    bool enorme = false;
    bool inexacto = false;  // decimals past the kept ones were dropped

    // -1, 0 or 1 as this value is below, equal to or above `otro`.
    int compara(const Decimal& otro) const;
    // The value in units of 10^-escala exactly, or nullopt when it has more
    // decimals than `escala` or does not fit 64 bits.
    std::optional<qint64> enUnidades(int escalaDestino) const;
    // How many decimals the value has, trailing zeros aside (more than are
    // kept for an inexact one).
    int decimales() const;
    // As the program shows a number: "," for decimals, no grouping, no
    // trailing zeros ("9999", "0,5", "-3").
    QString texto() const;
    static Decimal deUnidades(qint64 unidades, int escala);
};

// A text that contains no "," and contains a "." gets its first "." replaced by ",".
QString normalizoDecimal(QStringView v);
// The position of the "." that normalisation turns into ",", or -1 when it
// leaves the text as it is; one pass over the text.
qsizetype puntoNormalizado(QStringView v);

// Reads a number written with the program's separators, blanks around it
// allowed, "." grouping the whole part, "," before the decimals, an optional
// leading sign. nullopt when the text is not such a number (empty, blanks
// only, letters...).
std::optional<Decimal> numeroLocal(QStringView v);
// The same after decimal normalisation of `v`.
std::optional<Decimal> numeroNormalizado(QStringView v);

// The leading number of a text: read from the start, blanks ignored, "." as
// the decimal point, stopping at the first other character; 0 when there is
// none.
Decimal numeroInicial(QStringView v);

// A date written day first: dd/mm/aaaa, dd/mm/aa, dd-mm-aaaa or dd-mm-aa
// (one-digit days and months too), blanks around it allowed. A two-digit
// year 00 to 29 is 2000 to 2029, 30 to 99 is 1930 to 1999.
QDate fechaDiaPrimero(QStringView v);

// The same date as its calendar parts, for the passes that read one per
// line and need no QDate for it (building one and asking it for its year
// and month converts through the day number every time).
struct FechaLeida {
    int año = 0, mes = 0, dia = 0;
    QDate fecha() const { return QDate(año, mes, dia); }
};
// nullopt when the text is not such a date or the day does not exist.
std::optional<FechaLeida> fechaLeida(QStringView v);

// The texts a boolean field admits, trimmed and upper-cased; nullopt for any other.
std::optional<bool> booleano(QStringView v);

// The digits of a CUIT field, in order (other characters are not counted).
QString digitosCuit(QStringView v);
// The same into `destino`, whose buffer a run reuses line after line.
void digitosCuit(QStringView v, QString& destino);
// How many digits the text holds.
int cantidadDigitos(QStringView v);

} // namespace kivar
