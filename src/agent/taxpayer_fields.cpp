// The fields of a taxpayer of the register and the checks on them. Every
// width is read from the host tables' description.

#include "agent/taxpayer_register.h"

#include "store/cuit.h"
#include "store/schema.h"
#include "store/windows1252.h"

namespace kivar {

namespace {

// Holds the taxpayer's fields as a table of column names and labels and runs every lookup and
// check from it. taxpayerFields() joins that table once with the host schema to get the widths,
// and textoCampo() leads from a column name to the member of a Taxpayer that holds it.
// normalizado() and validarContribuyente() walk the same list, so a field's place in the table
// also sets which fault is reported first. A refusal carries the column name, by which a caller
// can find the entry at fault.
struct Described {
    const char* table;
    const char* column;
    const char* label;
};

constexpr Described kDescribed[] = {
    {"contribs", "cuit", "C.U.I.T."},
    {"contribs", "descrip", "Nombre o razón social"},
    {"contribs", "tipoPersona", "Tipo de persona"},
    {"domicilio", "calle", "Calle"},
    {"domicilio", "nro", "Número"},
    {"domicilio", "sector", "Sector"},
    {"domicilio", "torre", "Torre"},
    {"domicilio", "piso", "Piso"},
    {"domicilio", "Dtoofloc", "Departamento u oficina"},
    {"domicilio", "manzana", "Manzana"},
    {"domicilio", "barrio", "Barrio"},
    {"domicilio", "tipoBarrio", "Tipo de barrio"},
    {"domicilio", "localidad", "Localidad"},
    {"domicilio", "partido", "Partido"},
    {"domicilio", "codProv", "Código de provincia"},
    {"domicilio", "codPostal", "Código postal"},
};

// What record 13 cannot do without: the street, the town and the postcode
// (codProv is a number and always holds one).
bool required(const QString& column)
{
    // The other address texts may stay blank. cuit and tipoPersona are not named here because
    // validarContribuyente() checks them by rules of their own.
    return column == QLatin1String("descrip") || column == QLatin1String("calle") ||
           column == QLatin1String("localidad") || column == QLatin1String("codPostal");
}

// The one place that maps a text column onto its member, for `t` const or not.
template <typename T>
auto textOf(T& t, const QString& c) -> decltype(&t.cuit)
{
    auto& d = t.domicilio;
    if (c == QLatin1String("cuit")) return &t.cuit;
    if (c == QLatin1String("descrip")) return &t.descrip;
    if (c == QLatin1String("calle")) return &d.calle;
    if (c == QLatin1String("nro")) return &d.nro;
    if (c == QLatin1String("sector")) return &d.sector;
    if (c == QLatin1String("torre")) return &d.torre;
    if (c == QLatin1String("piso")) return &d.piso;
    if (c == QLatin1String("Dtoofloc")) return &d.Dtoofloc;
    if (c == QLatin1String("manzana")) return &d.manzana;
    if (c == QLatin1String("barrio")) return &d.barrio;
    if (c == QLatin1String("tipoBarrio")) return &d.tipoBarrio;
    if (c == QLatin1String("localidad")) return &d.localidad;
    if (c == QLatin1String("partido")) return &d.partido;
    if (c == QLatin1String("codPostal")) return &d.codPostal;
    // tipoPersona and codProv end here, as does an unknown name. Callers read the null as "not a
    // text" and then handle the numbers themselves.
    return nullptr;
}

Refusal refusal(const QString& text, const QString& column) { return Refusal(MessageKind::Warning, text, column); }

// A text of field `f`: typed when required, printable, every character one
// the submission file carries, and no wider than its column.
std::optional<Refusal> checkText(const QString& text, const TaxpayerField& f)
{
    const QString column = QString::fromLatin1(f.column);
    const QString label = QString::fromUtf8(f.label);
    if (required(column) && text.trimmed().isEmpty())
        return refusal(QStringLiteral("Debe ingresar el campo %1.").arg(label), column);
    // Walked by code points, not by QChar: a character outside the basic plane is two units in the
    // QString, and the message has to show it whole.
    for (const char32_t u : text.toUcs4()) {
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            return refusal(QStringLiteral("El campo %1 contiene caracteres de control (salto de línea, tabulación...), "
                                          "que no se admiten.")
                               .arg(label),
                           column);
        // '?' is the answer taken to mean that a character has no place in the encoding, so a real
        // '?' in the text is let through before the comparison.
        if (u != U'?' && toWindows1252(u) == '?')
            return refusal(QStringLiteral("El campo %1 contiene el carácter «%2», que el archivo de presentación no "
                                          "puede llevar.")
                               .arg(label, QString::fromUcs4(&u, 1)),
                           column);
    }
    // Every character the file carries is one unit of the text.
    if (text.size() > f.width)
        return refusal(QStringLiteral("El campo %1 admite como máximo %2 caracteres.").arg(label).arg(f.width), column);
    return std::nullopt;
}

} // namespace

const QList<TaxpayerField>& taxpayerFields()
{
    // Built on the first call and kept for the life of the program, so references to the list and
    // its entries stay valid.
    static const QList<TaxpayerField> fields = [] {
        QList<TaxpayerField> out;
        for (const Described& d : kDescribed) {
            const ColumnDef* c = findColumn(QString::fromLatin1(d.table), QString::fromLatin1(d.column));
            // A column that the description lacks, or that is not a text, gets width 0, which the
            // window takes as the sign of a number.
            out.append({d.column, d.label, c && c->kind == ColumnKind::Text ? c->width : 0});
        }
        return out;
    }();
    return fields;
}

QString* textoCampo(Taxpayer& t, const QString& column) { return textOf(t, column); }
const QString* textoCampo(const Taxpayer& t, const QString& column) { return textOf(t, column); }

QString valorCampo(const Taxpayer& t, const QString& column)
{
    // Texts come first and the two numbers after them: Fisica gives "1", a codProv of 5 gives "5"
    // without padding, and an unknown column gives an empty string.
    if (const QString* text = textoCampo(t, column)) return *text;
    if (column == QLatin1String("tipoPersona")) return QString::number(int(t.tipoPersona));
    if (column == QLatin1String("codProv")) return QString::number(t.domicilio.codProv);
    return {};
}

TipoPersona tipoPersonaPorCuit(const QString& cuit)
{
    const CuitKinds persons{true, false, true, false};
    // Only the first two digits decide: 20 gives Fisica, 30 gives Juridica. The check digit is not
    // looked at.
    return persons.accepts(cuitDigits(cuit).left(2)) ? TipoPersona::Fisica : TipoPersona::Juridica;
}

Taxpayer normalizado(const Taxpayer& t)
{
    Taxpayer n = t;
    // A CUIT that is not valid stays as it was given, so the check that follows refuses it.
    if (cuitValida(t.cuit)) n.cuit = cuitDigits(t.cuit);
    for (const TaxpayerField& f : taxpayerFields())
        if (QString* text = textoCampo(n, QString::fromLatin1(f.column)))
            *text = text->normalized(QString::NormalizationForm_C);
    return n;
}

std::optional<Refusal> validarContribuyente(const Taxpayer& given)
{
    // Checked in the form that would be stored: "n" plus a combining tilde counts as one character
    // against the width, not two. The caller's taxpayer is left as it was, so a caller that stores
    // it has to normalise it too.
    const Taxpayer t = normalizado(given);
    for (const TaxpayerField& f : taxpayerFields()) {
        const QString column = QString::fromLatin1(f.column);
        const QString label = QString::fromUtf8(f.label);
        if (column == QLatin1String("cuit")) {
            if (!cuitValida(t.cuit)) return refusal(QStringLiteral("La C.U.I.T. ingresada no es válida."), column);
        } else if (column == QLatin1String("tipoPersona")) {
            // The value may come from a cast of whatever a combo or a row held, so it can be a
            // number that the enum does not name, such as 0.
            const int tipo = int(t.tipoPersona);
            if (tipo != int(TipoPersona::Fisica) && tipo != int(TipoPersona::Juridica))
                return refusal(QStringLiteral("El campo %1 admite 1 (persona física) o 2 (persona jurídica).").arg(label),
                               column);
        } else if (column == QLatin1String("codProv")) {
            if (t.domicilio.codProv < 0 || t.domicilio.codProv > 99)
                return refusal(QStringLiteral("El campo %1 admite un número entre 0 y 99.").arg(label), column);
        } else if (auto r = checkText(*textoCampo(t, column), f)) {
            return r;
        }
    }
    return std::nullopt;
}

} // namespace kivar
