// The text of one field of an imported line: every reader of numbers, dates,
// booleans and CUITs gives a value or a refusal, a number reads back as
// itself, and the field check of every data type (with and without bounds
// and a value list) ends with a verdict and its messages.

#include "import/import_fields.h"

#include <cstdlib>

using namespace kivar;

namespace {

void numberReadsBack(QStringView v)
{
    const auto d = numeroLocal(v);
    if (!d) return;
    if (d->enorme || d->inexacto) return;
    const auto again = numeroLocal(d->texto());
    if (!again || again->compara(*d) != 0 || d->compara(*again) != 0) std::abort();
    if (const auto u = d->enUnidades(d->escala)) {
        if (Decimal::deUnidades(*u, d->escala).compara(*d) != 0) std::abort();
    }
}

QList<CampoImportacion> campos()
{
    QList<CampoImportacion> out;
    const TipoDato tipos[] = {TipoDato::EnteroLargo, TipoDato::Entero, TipoDato::Doble,    TipoDato::Texto,
                              TipoDato::Numero,      TipoDato::Booleano, TipoDato::Fecha, TipoDato::Cuit};
    for (TipoDato t : tipos) {
        CampoImportacion c;
        c.concepto = QStringLiteral("Importe");
        c.clase = t;
        c.longitud = 5;
        c.desde = 3;
        c.hasta = 12;
        out << c;
        c.valorMi = Coefficient::fromRaw(-250000000);
        c.valorMa = Coefficient::fromRaw(999999999999);
        c.esindice = 1;
        out << c;
        c.valorMi.reset();
        out << c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString linea = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QList<CampoImportacion> todos = campos();
    static const QList<ValorIndice> lista{{QStringLiteral("1"), QStringLiteral("Uno")},
                                          {QStringLiteral("02"), QStringLiteral("Dos")}};

    for (const QStringView v : {QStringView(linea), textoCampo(linea, 3, 12), textoCampo(linea, 1, 1)}) {
        numberReadsBack(v);
        if (const auto n = numeroNormalizado(v)) (void)n->texto();
        const Decimal inicial = numeroInicial(v);
        if (inicial.compara(inicial) != 0) std::abort();
        (void)numeroInicialNormalizado(v).texto();
        (void)normalizoDecimal(v);
        const QDate fecha = fechaDiaPrimero(v);
        if (fecha.isValid() && fechaDiaPrimero(fecha.toString(QStringLiteral("dd/MM/yyyy"))) != fecha) std::abort();
        (void)booleano(v);
        if (digitosCuit(v).size() != cantidadDigitos(v)) std::abort();
    }
    LogImportacion log;
    for (const CampoImportacion& c : todos) {
        const QStringView v = textoCampo(linea, c.desde, c.hasta);
        const bool ok = verificoCampo(v, c, lista, 7, QStringLiteral("Retenciones"), log);
        if (ok && c.clase == TipoDato::Cuit && cantidadDigitos(v) != 11) std::abort();
    }
    (void)log.texto();
    return 0;
}
