// kivar-batch verbs for the taxpayers' register of the installation.

#include "agent/taxpayer_register.h"
#include "batch/batch_support.h"
#include "batch/verbs.h"
#include "shell/installation.h"

#include <cstdio>

namespace kivar::batch {

namespace {

// Each option and the field of the register it sets.
struct Option {
    const char* name;
    const char* column;
};
constexpr Option kOptions[] = {
    {"nombre", "descrip"},     {"tipo-persona", "tipoPersona"}, {"calle", "calle"},     {"nro", "nro"},
    {"sector", "sector"},      {"torre", "torre"},              {"piso", "piso"},       {"dto", "Dtoofloc"},
    {"manzana", "manzana"},    {"barrio", "barrio"},            {"tipo-barrio", "tipoBarrio"},
    {"localidad", "localidad"}, {"partido", "partido"},          {"cod-prov", "codProv"}, {"cod-postal", "codPostal"},
};

QStringList optionNames()
{
    QStringList out;
    for (const Option& o : kOptions) out << QString::fromLatin1(o.name);
    return out;
}

const char* kAddUsage =
    "host-add CUIT --nombre NOMBRE [--tipo-persona 1|2] --calle CALLE --localidad LOCALIDAD --cod-prov N "
    "--cod-postal CP [--nro --sector --torre --piso --dto --manzana --barrio --tipo-barrio --partido]   "
    "registra un contribuyente con su domicilio fiscal (tipo de persona: 1 física, 2 jurídica; sin "
    "--tipo-persona, el que indica la C.U.I.T.)";
const char* kChangeUsage =
    "host-change CUIT [las opciones de host-add]   cambia el nombre, el tipo de persona o el domicilio fiscal de "
    "un contribuyente; lo que no se da queda como está";
const char* kListUsage = "host-list   lista los contribuyentes registrados: C.U.I.T., número, nombre y localidad";
const char* kShowUsage = "host-show CUIT   muestra los datos y el domicilio fiscal de un contribuyente";
const char* kRemoveUsage = "host-remove CUIT   elimina un contribuyente que no tiene declaraciones juradas";

HostPlace place() { return {installationDir(), databasePassword()}; }

// Sets on `t` every field an option of `inv` gives.
void apply(const Invocation& inv, Taxpayer& t)
{
    for (const Option& o : kOptions) {
        const QString name = QString::fromLatin1(o.name);
        if (!inv.options.contains(name)) continue;
        const QString value = inv.options.value(name);
        const QString column = QString::fromLatin1(o.column);
        if (QString* text = textoCampo(t, column)) *text = value;
        else if (column == QLatin1String("tipoPersona")) t.tipoPersona = TipoPersona(*number(value));
        else t.domicilio.codProv = *number(value);
    }
}

bool numbersValid(const Invocation& inv) { return wholeNumbers(inv, {{"tipo-persona", Whole::Int16}, {"cod-prov", Whole::Int16}}); }

int runAdd(const QStringList& args)
{
    const auto inv = parse(args, optionNames(), {"nombre", "calle", "localidad", "cod-prov", "cod-postal"});
    if (!inv || !numbersValid(*inv)) return usageError(kAddUsage);
    Taxpayer t;
    t.cuit = inv->cuit;
    t.tipoPersona = tipoPersonaPorCuit(inv->cuit);
    apply(*inv, t);
    try {
        if (auto r = agregarContribuyente(place(), t)) return refuse(*r);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    out(QStringLiteral("Contribuyente %1 registrado con el número %2.").arg(t.cuit).arg(t.nContrib));
    return 0;
}

int runChange(const QStringList& args)
{
    const auto inv = parse(args, optionNames());
    if (!inv || !numbersValid(*inv)) return usageError(kChangeUsage);
    if (inv->options.isEmpty()) {
        std::fprintf(stderr, "kivar-batch: no se indicó ningún dato a cambiar.\n");
        return usageError(kChangeUsage);
    }
    try {
        std::optional<Taxpayer> t = buscarContribuyente(place(), inv->cuit);
        if (!t) return refuse(Refusal(MessageKind::Warning, contribuyenteNoRegistrado(inv->cuit), QStringLiteral("cuit")));
        apply(*inv, *t);
        if (auto r = modificarContribuyente(place(), *t)) return refuse(*r);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

int runList(const QStringList& args)
{
    if (!args.isEmpty()) return usageError(kListUsage);
    try {
        for (const Taxpayer& t : listarContribuyentes(place()))
            out(QStringLiteral("%1\t%2\t%3\t%4").arg(t.cuit).arg(t.nContrib).arg(t.descrip, t.domicilio.localidad));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

int runShow(const QStringList& args)
{
    const auto inv = parse(args, {});
    if (!inv) return usageError(kShowUsage);
    try {
        const std::optional<Taxpayer> t = buscarContribuyente(place(), inv->cuit);
        if (!t) return refuse(Refusal(MessageKind::Warning, contribuyenteNoRegistrado(inv->cuit), QStringLiteral("cuit")));
        for (const TaxpayerField& f : taxpayerFields()) {
            const QString column = QString::fromLatin1(f.column);
            out(column + QStringLiteral(": ") + valorCampo(*t, column));
            if (column == QLatin1String("descrip")) out(QStringLiteral("nContrib: %1").arg(t->nContrib));
        }
        out(QStringLiteral("domFiscal: %1").arg(t->tieneDomicilio ? QStringLiteral("sí") : QStringLiteral("no")));
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

int runRemove(const QStringList& args)
{
    const auto inv = parse(args, {});
    if (!inv) return usageError(kRemoveUsage);
    try {
        if (auto r = eliminarContribuyente(place(), inv->cuit)) return refuse(*r);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    return 0;
}

const VerbRegistration addVerb({"host-add", kAddUsage, runAdd});
const VerbRegistration changeVerb({"host-change", kChangeUsage, runChange});
const VerbRegistration listVerb({"host-list", kListUsage, runList});
const VerbRegistration showVerb({"host-show", kShowUsage, runShow});
const VerbRegistration removeVerb({"host-remove", kRemoveUsage, runRemove});

} // namespace

} // namespace kivar::batch
