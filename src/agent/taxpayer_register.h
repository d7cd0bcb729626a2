#pragma once
// The taxpayers' register: the taxpayers of the installation (contribs) and
// their fiscal addresses (domicilio) in the host database wexa.db beside the
// installation. The program proper only reads that database during a
// session; the register writes it outside one, holding the installation's
// instance lock for the whole change, so the two never meet.

#include "store/refusal.h"

#include <QList>
#include <QString>
#include <optional>

namespace kivar {

// The fiscal address, field by field as domicilio keeps it and record 13 of
// the submission file carries it.
struct FiscalAddress {
    QString calle;       // 20
    QString nro;         // 6
    QString sector;      // 5
    QString torre;       // 5
    QString piso;        // 5
    QString Dtoofloc;    // 5
    QString manzana;     // 5
    QString barrio;      // 20
    QString tipoBarrio;  // 1
    QString localidad;   // 15
    QString partido;     // 50
    int codProv = 0;     // two digits, 0–99
    QString codPostal;   // 8
};

// tipoPersona as contribs keeps it.
enum class TipoPersona { Fisica = 1, Juridica = 2 };

struct Taxpayer {
    QString cuit;      // 11 digits, check digit correct
    QString descrip;   // name or company name, at most 50 characters (record 01 carries 50)
    int nContrib = 0;  // the host's taxpayer number; given by the register on add
    TipoPersona tipoPersona = TipoPersona::Juridica;
    FiscalAddress domicilio;  // the row with domFiscal true
    bool tieneDomicilio = false;  // false for a taxpayer registered without one (read back only)
};

// One field of the register: its column, the label the window shows and
// its width (0 for codProv, a number).
struct TaxpayerField {
    const char* column;
    const char* label;
    int width;
};
// The fields of a taxpayer in the order the window and the batch show them:
// cuit, descrip, tipoPersona, then every domicilio field.
const QList<TaxpayerField>& taxpayerFields();

// A refusal names the field (its column, e.g. "calle") and says why in
// Spanish: a CUIT that is not valid, a text wider than its field (never cut),
// a character the submission file cannot carry, a codProv outside 0–99, a
// CUIT already registered (on add) or not registered (on change).
std::optional<Refusal> validarContribuyente(const Taxpayer& t);

// The folder of the installation whose host database is meant: wexa.db sits
// in its parent folder; the instance lock is taken on the installation.
struct HostPlace {
    QString installationDir;
    QString password;
};

// Every taxpayer, in CUIT order, with its fiscal address. A missing host
// database reads as no taxpayer. Throws Error when it cannot be read.
QList<Taxpayer> listarContribuyentes(const HostPlace& place);
std::optional<Taxpayer> buscarContribuyente(const HostPlace& place, const QString& cuit);

// Adds a taxpayer with its fiscal address (creating wexa.db, owner-only,
// when it does not exist yet), or changes the one with the same CUIT (its
// nContrib stays). Checks as validarContribuyente; durable when it returns.
// A refusal is returned; a failure of the store (the program in use on the
// installation: InUse) is thrown as Error and nothing changes.
std::optional<Refusal> agregarContribuyente(const HostPlace& place, Taxpayer& t);
std::optional<Refusal> modificarContribuyente(const HostPlace& place, const Taxpayer& t);

// Removes a taxpayer and its addresses, refused while the installation
// holds any declaration of that CUIT.
std::optional<Refusal> eliminarContribuyente(const HostPlace& place, const QString& cuit);

} // namespace kivar
