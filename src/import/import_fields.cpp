/*
 * Checks one field's text cut from an imported line, logging each failure and changing no data.
 * verificoCampo runs up to three checks in turn: the value list, the bounds and the data type.
 * They report through one shared Fallas, so a field can log several messages and still give a
 * single verdict. The bounds and the whole-number types also share one lazily read leading number.
 */
#include "import/import_fields.h"

#include "import/import_texts.h"
#include "import/import_values.h"

namespace kivar {

namespace {

Decimal entero(qint64 v) { return Decimal::deUnidades(v, 0); }

bool entre(const Decimal& x, qint64 minimo, qint64 maximo)
{
    // Both ends are included.
    return x.compara(entero(minimo)) >= 0 && x.compara(entero(maximo)) <= 0;
}

QString textoLimite(const Coefficient& c) { return Decimal::deUnidades(c.raw(), Coefficient::scale).texto(); }

} // namespace

QStringView textoCampo(const QString& linea, int desde, int hasta)
{
    // For positions 3 to 5, "ABCDEFG" gives "CDE", "ABCD" gives "CD", and "AB" gives an empty view
    // because the line ends before the field starts. The result points into linea, which must stay
    // alive and unchanged while it is used.
    if (desde < 1 || hasta < desde || desde > linea.size()) return {};
    return QStringView(linea).mid(desde - 1, std::min<qsizetype>(hasta - desde + 1, linea.size() - desde + 1));
}

Decimal numeroInicialNormalizado(QStringView v)
{
    // Normalisation turns the first "." into "," when there is no ",": the
    // leading number then stops there.
    const auto punto = puntoNormalizado(v);
    // "12.50" has its point turned into a comma, so only "12" is read. With a comma already
    // present, as in "1.234,56", the whole text goes to numeroInicial.
    return numeroInicial(punto >= 0 ? v.left(punto) : v);
}

const Decimal& maximoDoble()
{
    // Built once and kept for the whole program, so callers may hold the reference.
    static const Decimal maximo = Decimal::deUnidades(999999999999999, 2);
    return maximo;
}

namespace {

// Logs a field's failures, each under the line's and the field's prefix.
struct Fallas {
    // The references are borrowed for one verificoCampo call. The struct is filled by position
    // there, so the order of these members matters.
    const CampoImportacion& c;
    qint64 n;
    const QString& nombre;
    LogImportacion& log;
    bool ok = true;

    void falla(const QString& resto)
    {
        log.agrego(ImportText::prefijo(n, nombre) + resto + QLatin1Char('\n'));
        // Never set back to true, so one failure decides the result even when later checks pass.
        ok = false;
    }
    void delConcepto(const QString& resto) { falla(ImportText::losDatos + c.concepto + resto); }
    QString posiciones() const { return ImportText::noCoincide(c.desde, c.hasta); }
};

// The leading number of a value, read once: the bounds and the whole types read it.
struct NumeroAlInicio {
    QStringView v;
    // Empty until first asked for; a text field without bounds never pays for the reading.
    std::optional<Decimal> inicial;
    const Decimal& operator()()
    {
        if (!inicial) inicial = numeroInicial(v);
        return *inicial;
    }
};

// A field with a list of values holds one of them; the failure lists them all.
void verificoLista(QStringView v, const QList<ValorIndice>& lista, Fallas& f)
{
    bool esta = false;
    // The comparison is exact, so "01" or " 1" does not match a listed "1". An empty list refuses
    // every value.
    for (const auto& x : lista) esta = esta || v == x.valor;
    if (esta) return;
    QString m = ImportText::indices + QLatin1Char('\n');
    for (const auto& x : lista)
        m += QStringLiteral(" - (") + x.valor + QStringLiteral(" = '") + x.descripcion + QStringLiteral("')\n");
    f.delConcepto(m);
}

// The leading number within the field's minimum and maximum, when it has them.
void verificoLimites(QStringView v, const CampoImportacion& c, NumeroAlInicio& numeroAlInicio, Fallas& f)
{
    // At least one bound must be present: the last branch reads the maximum without testing it.
    // Only the leading number counts here; whether the whole text is a number is left to
    // verificoTipo.
    const Decimal& x = numeroAlInicio();
    // Built only for a failure: most values pass.
    const auto vale = [&] { return QStringLiteral("el concepto '") + c.concepto + QStringLiteral("' vale ") + v.toString(); };
    // The raw bound counts units of eight decimals: 150000000 is 1.5.
    const std::optional<Decimal> mi = c.valorMi ? std::optional(Decimal::deUnidades(c.valorMi->raw(), 8)) : std::nullopt;
    const std::optional<Decimal> ma = c.valorMa ? std::optional(Decimal::deUnidades(c.valorMa->raw(), 8)) : std::nullopt;
    if (mi && ma) {
        // A value equal to a bound passes: with 1 and 12, 12 is accepted and 13 is not.
        if (x.compara(*mi) < 0 || x.compara(*ma) > 0)
            f.falla(vale() + QStringLiteral(", y debe estar en el rango (") + textoLimite(*c.valorMi) + QStringLiteral("..")
                    + textoLimite(*c.valorMa) + QLatin1Char(')'));
    } else if (mi) {
        if (x.compara(*mi) < 0) f.falla(vale() + QStringLiteral(", y debe ser mayor que ") + textoLimite(*c.valorMi));
    } else if (x.compara(*ma) > 0) {
        f.falla(vale() + QStringLiteral(", y debe ser menor que ") + textoLimite(*c.valorMa));
    }
}

// The value reads as the field's type.
void verificoTipo(QStringView v, const CampoImportacion& c, NumeroAlInicio& numeroAlInicio, Fallas& f)
{
    switch (c.clase) {
    case TipoDato::EnteroLargo:
        // Normalisation changes the leading number only when it turns a "." into ",".
        if (!numeroNormalizado(v)
            || !entre(puntoNormalizado(v) >= 0 ? numeroInicialNormalizado(v) : numeroAlInicio(), -2147483648LL,
                      2147483647LL))
            f.delConcepto(QStringLiteral("' debe ser de tipo Numerico(Entero Largo) ") + f.posiciones());
        break;
    case TipoDato::Entero:
        // Reads the text without decimal normalisation, unlike the long integer above; 32767
        // passes and 32768 fails.
        if (!numeroLocal(v) || !entre(numeroAlInicio(), -32768, 32767))
            f.delConcepto(QStringLiteral("' debe ser de tipo Numerico(Entero) ") + f.posiciones());
        break;
    case TipoDato::Doble: {
        const auto x = numeroNormalizado(v);
        if (!x) f.delConcepto(QStringLiteral("' debe ser de tipo Numerico(Doble) ") + f.posiciones());
        else if (x->compara(maximoDoble()) > 0) f.delConcepto(ImportText::superaMaximo);
        break;
    }
    case TipoDato::Texto:
        // Catches lines that end early: a field of 11 characters on a line with only 8 of them
        // left arrives with 8.
        if (v.size() < c.longitud)
            f.delConcepto(QStringLiteral("' deben tener una longitud de %1 caracteres, ").arg(c.longitud) + f.posiciones());
        break;
    case TipoDato::Numero:
        // Length comes first, so a short value logs only that message, even if it is not a number
        // either.
        if (v.size() < c.longitud)
            f.delConcepto(QStringLiteral("' deben tener una longitud de %1 caracteres, ").arg(c.longitud) + f.posiciones());
        else if (!numeroNormalizado(v))
            f.delConcepto(QStringLiteral("' debe ser un número de longitud %1 ").arg(c.longitud) + f.posiciones());
        break;
    case TipoDato::Booleano:
        if (!booleano(v)) f.delConcepto(ImportText::booleano);
        break;
    case TipoDato::Fecha:
        if (!fechaLeida(v)) f.delConcepto(ImportText::fecha);
        break;
    case TipoDato::Cuit:
        // Only the digits are counted, so a text with separators such as "99-99999999-9" passes
        // with its 11. Whether the CUIT is valid is decided by cuitValida during insertion.
        if (cantidadDigitos(v) != 11) f.delConcepto(ImportText::cuit);
        break;
    case TipoDato::Desconocido:
        break;
    }
}

} // namespace

bool verificoCampo(QStringView v, const CampoImportacion& c, const QList<ValorIndice>& lista, qint64 n,
                   const QString& nombre, LogImportacion& log)
{
    Fallas f{c, n, nombre, log, true};
    if (c.esindice > 0) verificoLista(v, lista, f);
    // Passed to both checks below, so the bounds and the type work from the same reading of v.
    NumeroAlInicio numeroAlInicio{v, std::nullopt};
    if (c.valorMi || c.valorMa) verificoLimites(v, c, numeroAlInicio, f);
    verificoTipo(v, c, numeroAlInicio, f);
    return f.ok;
}

} // namespace kivar
