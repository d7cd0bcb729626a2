#include "import/import_values.h"

#include <array>
#include <limits>

namespace kivar {

namespace {

constexpr int kMaxDigitos = 18;  // and at most as many decimals: comparisons fit 128 bits

bool blanco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// 10^n for the scales a comparison meets (0 to kMaxDigitos and a little
// beyond), from a table: comparisons run several times per field and line.
constexpr int kPotencias = 2 * kMaxDigitos + 2;
// Holds 10^0 to 10^37, which all fit, as 128 unsigned bits reach about 3.4 * 10^38.
constexpr std::array<unsigned __int128, kPotencias> kPotencia10 = [] {
    std::array<unsigned __int128, kPotencias> p{};
    p[0] = 1;
    for (int i = 1; i < kPotencias; ++i) p[size_t(i)] = p[size_t(i - 1)] * 10;
    return p;
}();

// n must not be negative; compara passes the larger scale minus one of the two, so the difference
// is 0 or more.
unsigned __int128 potencia10(int n)
{
    if (n < kPotencias) return kPotencia10[size_t(n)];
    unsigned __int128 p = kPotencia10[kPotencias - 1];
    for (int i = kPotencias - 1; i < n; ++i) p *= 10;
    return p;
}

// The digits of a number as they are read. At most kMaxDigitos of them are
// kept, so they fit 64 bits, which are cheaper to add to than the 128 of
// Decimal: this runs for every digit of every number of a file.
struct Cifras {
    // Stays below 10^18, because no digit is added once 18 significant ones are in.
    uint64_t valor = 0;
    int escala = 0;
    // Counted from the first digit that is not zero: 0,005 has one significant digit and a scale
    // of 3.
    int significativos = 0;
    bool enorme = false;
    bool decimalesPerdidos = false;

    // Adds one digit; past kMaxDigitos significant digits the value is marked
    // enormous (whole digits) or the extra decimals are dropped when they are zeros.
    void agrego(int cifra, bool decimal)
    {
        // Leading zeros of the whole part are skipped so that they use up none of the digits kept.
        if (significativos == 0 && cifra == 0 && !decimal) return;
        // The second limit is for small numbers: decimal zeros before the first significant digit
        // raise only the scale. A whole digit lost changes the magnitude, a decimal lost only the
        // exactness, hence the two separate marks.
        if (significativos >= kMaxDigitos || (decimal && escala >= kMaxDigitos)) {
            if (decimal) decimalesPerdidos = decimalesPerdidos || cifra != 0;
            else enorme = true;
            return;
        }
        if (significativos > 0 || cifra != 0) ++significativos;
        valor = valor * 10 + unsigned(cifra);
        if (decimal) ++escala;
    }

    Decimal decimal(bool negativo) const
    {
        return Decimal{.negativo = negativo, .digitos = valor, .escala = escala, .enorme = enorme,
                       .inexacto = decimalesPerdidos};
    }
};

} // namespace

int Decimal::compara(const Decimal& otro) const
{
    // Zero gets no sign, so "-0" and "0" compare as equal.
    const bool ceroA = digitos == 0 && !enorme;
    const bool ceroB = otro.digitos == 0 && !otro.enorme;
    const int signoA = ceroA ? 0 : (negativo ? -1 : 1);
    const int signoB = ceroB ? 0 : (otro.negativo ? -1 : 1);
    if (signoA != signoB) return signoA < signoB ? -1 : 1;
    if (signoA == 0) return 0;
    int magnitud;
    if (enorme || otro.enorme) {
        // Two enormous values of the same sign count as equal, since the digits that would tell
        // them apart were not kept.
        magnitud = enorme == otro.enorme ? 0 : (enorme ? 1 : -1);
    } else {
        // Both sides are brought to the larger scale: 1,5 (15, scale 1) against 1,25 (125, scale
        // 2) becomes 150 against 125, so the result is 1.
        const int escala = std::max(this->escala, otro.escala);
        // At most kMaxDigitos digits times at most 10^kMaxDigitos: the
        // products fit 128 bits.
        const unsigned __int128 a = digitos * potencia10(escala - this->escala);
        const unsigned __int128 b = otro.digitos * potencia10(escala - otro.escala);
        magnitud = a == b ? 0 : (a < b ? -1 : 1);
    }
    // Among negative values the larger magnitude is the lower number.
    return signoA < 0 ? -magnitud : magnitud;
}

std::optional<qint64> Decimal::enUnidades(int escalaDestino) const
{
    constexpr auto kMaximo64 = static_cast<unsigned __int128>(std::numeric_limits<qint64>::max());
    if (enorme || inexacto) return std::nullopt;
    unsigned __int128 v = digitos;
    int e = escala;
    // Surplus decimals may go only while they are zeros: at a target scale of 2, 1,500 gives 150
    // and 1,505 gives nullopt.
    while (e > escalaDestino) {
        if (v % 10 != 0) return std::nullopt;
        v /= 10;
        --e;
    }
    while (e < escalaDestino) {
        v *= 10;
        ++e;
        // Checked at every step, so v stops long before it could overflow 128 bits, whatever the
        // target scale.
        if (v > kMaximo64) return std::nullopt;
    }
    if (v > kMaximo64) return std::nullopt;
    return negativo ? -qint64(v) : qint64(v);
}

namespace {
// The digits and scale of a value without its trailing decimal zeros.
void sinCerosFinales(unsigned __int128& v, int& e)
{
    while (e > 0 && v % 10 == 0) {
        v /= 10;
        --e;
    }
}
} // namespace

int Decimal::decimales() const
{
    unsigned __int128 v = digitos;
    int e = escala;
    sinCerosFinales(v, e);
    return inexacto ? e + 1 : e;
}

QString Decimal::texto() const
{
    unsigned __int128 v = digitos;
    int e = escala;
    sinCerosFinales(v, e);
    QString cifras;
    do {
        cifras.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    while (cifras.size() <= e) cifras.prepend(QLatin1Char('0'));
    if (e > 0) cifras.insert(cifras.size() - e, QLatin1Char(','));
    if (negativo && (digitos != 0)) cifras.prepend(QLatin1Char('-'));
    return cifras;
}

Decimal Decimal::deUnidades(qint64 unidades, int escala)
{
    Decimal d;
    d.negativo = unidades < 0;
    // Widened to 128 bits before the sign changes, because the lowest qint64 has no positive
    // counterpart in 64 bits.
    d.digitos = unidades < 0 ? (unsigned __int128)(-(__int128)unidades) : (unsigned __int128)unidades;
    d.escala = escala;
    return d;
}

QString normalizoDecimal(QStringView v)
{
    QString t = v.toString();
    if (!t.contains(QLatin1Char(','))) {
        // Only the first point changes: "1234.56" becomes "1234,56", but "1.234.567" becomes
        // "1,234.567", which numeroLocal refuses because a point follows the comma.
        const auto punto = t.indexOf(QLatin1Char('.'));
        if (punto >= 0) t[punto] = QLatin1Char(',');
    }
    return t;
}

qsizetype puntoNormalizado(QStringView v)
{
    qsizetype punto = -1;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // A comma anywhere, even after a point, leaves the text as it is, so the scan cannot stop
        // at the first point.
        if (v[i] == QLatin1Char(',')) return -1;
        if (v[i] == QLatin1Char('.') && punto < 0) punto = i;
    }
    return punto;
}

namespace {

// numeroLocal of `v` read as if the character at `comaEn` were a ","
// (decimal normalisation without a copy of the text); -1 for none.
std::optional<Decimal> leoNumero(QStringView v, qsizetype comaEn)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    while (i < n && blanco(v[i])) ++i;
    bool negativo = false;
    if (i < n && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) {
        negativo = v[i] == QLatin1Char('-');
        ++i;
        while (i < n && blanco(v[i])) ++i;
    }
    Cifras cifras;
    bool hayCifra = false, decimal = false;
    for (; i < n; ++i) {
        const QChar c = i == comaEn ? QLatin1Char(',') : v[i];
        if (digito(c)) {
            cifras.agrego(c.unicode() - u'0', decimal);
            hayCifra = true;
        } else if (c == QLatin1Char('.') && !decimal) {
            continue;  // grouping of the whole part
        } else if (c == QLatin1Char(',') && !decimal) {
            decimal = true;
        } else {
            // A second comma, a point after the comma, a letter or an inner blank ends the digits
            // here; only blanks may follow, or the check below refuses the text.
            break;
        }
    }
    while (i < n && blanco(v[i])) ++i;
    // hayCifra refuses texts such as "-" or ",", while ",5" and "5," are numbers.
    if (i != n || !hayCifra) return std::nullopt;
    return cifras.decimal(negativo);
}

} // namespace

std::optional<Decimal> numeroLocal(QStringView v) { return leoNumero(v, -1); }

std::optional<Decimal> numeroNormalizado(QStringView v) { return leoNumero(v, puntoNormalizado(v)); }

// A comma ends the number and blanks between digits do not: "12 34.5x" gives 1234,5 and "1,5"
// gives 1.
Decimal numeroInicial(QStringView v)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    auto salteoBlancos = [&] {
        while (i < n && (blanco(v[i]) || v[i] == QLatin1Char('\n') || v[i] == QLatin1Char('\r'))) ++i;
    };
    salteoBlancos();
    bool negativo = false;
    if (i < n && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) {
        negativo = v[i] == QLatin1Char('-');
        ++i;
    }
    Cifras cifras;
    bool decimal = false;
    for (; i < n; ++i) {
        salteoBlancos();
        // Skipping blanks moves i inside the loop, so the end has to be checked again before
        // reading.
        if (i >= n) break;
        const QChar c = v[i];
        if (digito(c)) cifras.agrego(c.unicode() - u'0', decimal);
        else if (c == QLatin1Char('.') && !decimal) decimal = true;
        else break;
    }
    return cifras.decimal(negativo);
}

std::optional<FechaLeida> fechaLeida(QStringView v)
{
    const QStringView t = v.trimmed();
    // Null until the first separator is seen; the second must be the same one, so "01/02-2024" is
    // refused.
    QChar separador;
    int partes[3] = {0, 0, 0};
    int cifras[3] = {0, 0, 0};
    int parte = 0;
    for (const QChar c : t) {
        if (digito(c)) {
            // Four digits at most per part, which also keeps a long run of digits from overflowing
            // the int.
            if (++cifras[parte] > 4) return {};
            partes[parte] = partes[parte] * 10 + (c.unicode() - u'0');
        } else if ((c == QLatin1Char('/') || c == QLatin1Char('-')) && parte < 2
                   && (separador.isNull() || separador == c)) {
            separador = c;
            ++parte;
        } else {
            return {};
        }
    }
    if (parte != 2 || cifras[0] < 1 || cifras[0] > 2 || cifras[1] < 1 || cifras[1] > 2
        || (cifras[2] != 2 && cifras[2] != 4))
        return {};
    FechaLeida f{partes[2], partes[1], partes[0]};
    // Decided by the digits written, not by the value: "24" becomes 2024 and "85" becomes 1985,
    // but "0024" stays year 24.
    if (cifras[2] == 2) f.año += f.año < 30 ? 2000 : 1900;
    if (!QDate::isValid(f.año, f.mes, f.dia)) return std::nullopt;
    return f;
}

QDate fechaDiaPrimero(QStringView v)
{
    const auto f = fechaLeida(v);
    return f ? f->fecha() : QDate();
}

std::optional<bool> booleano(QStringView v)
{
    const QString t = v.trimmed().toString().toUpper();
    static const QStringList falsos{"0", "FALSE", "FALSO", "F", "NO", "N"};
    static const QStringList verdaderos{"1", "VERDADERO", "VERDAD", "TRUE", "V", "T", "SI", "S"};
    if (falsos.contains(t)) return false;
    if (verdaderos.contains(t)) return true;
    // Neither list has the text, which callers can tell apart from a plain false.
    return std::nullopt;
}

int cantidadDigitos(QStringView v)
{
    int n = 0;
    for (const QChar c : v) n += digito(c) ? 1 : 0;
    return n;
}

void digitosCuit(QStringView v, QString& destino)
{
    // resize keeps the buffer of a string nobody else shares: no allocation
    // once the run's buffer has room for a CUIT.
    destino.resize(v.size());
    QChar* d = destino.data();
    qsizetype n = 0;
    for (const QChar c : v)
        if (digito(c)) d[n++] = c;
    // The buffer was sized for the case where every character is a digit; this cuts it to those
    // written.
    destino.truncate(n);
}

QString digitosCuit(QStringView v)
{
    QString d;
    // Room for the 11 digits of a CUIT, not a limit: a longer text makes the buffer grow.
    d.reserve(11);
    digitosCuit(v, d);
    return d;
}

} // namespace kivar
