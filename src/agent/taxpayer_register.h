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
// the submission file carries it. The width of each text is its column's in
// the host tables' description (see taxpayerFields()).
struct FiscalAddress {
    QString calle;
    QString nro;
    QString sector;
    QString torre;
    QString piso;
    QString Dtoofloc;
    QString manzana;
    QString barrio;
    QString tipoBarrio;
    QString localidad;
    QString partido;
    int codProv = 0;  // two digits, 0–99
    QString codPostal;
};

// tipoPersona as contribs keeps it.
enum class TipoPersona { Fisica = 1, Juridica = 2 };

struct Taxpayer {
    QString cuit;      // 11 digits, check digit correct
    QString descrip;   // name or company name, as wide as record 01 carries it
    int nContrib = 0;  // the host's taxpayer number; given by the register on add
    TipoPersona tipoPersona = TipoPersona::Juridica;
    FiscalAddress domicilio;  // the row with domFiscal true
    bool tieneDomicilio = false;  // false for a taxpayer registered without one (read back only)
};

// One field of the register: its column, the label the window shows and
// its width (0 for the numbers tipoPersona and codProv).
struct TaxpayerField {
    const char* column;
    const char* label;
    int width;
};
// The fields of a taxpayer in the order the window and the batch show them:
// cuit, descrip, tipoPersona, then every domicilio field.
const QList<TaxpayerField>& taxpayerFields();

// The text of `t` a text column holds (cuit, descrip, a field of the
// address); null for the numbers and for a column that is none of these.
QString* textoCampo(Taxpayer& t, const QString& column);
const QString* textoCampo(const Taxpayer& t, const QString& column);
// Any field of `t` as text, as the batch shows it (numbers in digits).
QString valorCampo(const Taxpayer& t, const QString& column);

// What the register stores of `t`: the CUIT's digits (when it is valid)
// and each text in its composed form (an "ñ" typed as "n" and a combining
// tilde is one character, as the submission file carries it).
Taxpayer normalizado(const Taxpayer& t);

// The kind of person a CUIT is for, by its first two digits: 20, 23, 24,
// 27, 50 and 51 are persons, any other a company.
TipoPersona tipoPersonaPorCuit(const QString& cuit);

// A refusal names the field (its column, e.g. "calle") and says why in
// Spanish: a CUIT that is not valid, a blank name, a blank calle, localidad
// or codPostal, a text wider than its field (never cut), a control character
// or one the submission file cannot carry, a tipoPersona other than 1 or 2,
// a codProv outside 0–99. The fields alone: whether the CUIT is registered
// is told by the changes below.
std::optional<Refusal> validarContribuyente(const Taxpayer& t);

// The folder of the installation whose host database is meant: wexa.db sits
// in its parent folder; the instance lock is taken on the installation.
struct HostPlace {
    QString installationDir;
    QString password;
};

// "No hay ningún contribuyente registrado con la C.U.I.T. …": why a CUIT
// is refused where a registered one is needed.
QString contribuyenteNoRegistrado(const QString& cuit);

// Every taxpayer, in CUIT order, with its fiscal address. A missing host
// database reads as no taxpayer. Throws Error when it cannot be read.
QList<Taxpayer> listarContribuyentes(const HostPlace& place);
std::optional<Taxpayer> buscarContribuyente(const HostPlace& place, const QString& cuit);

// Adds a taxpayer with its fiscal address (creating wexa.db, owner-only,
// when it does not exist yet): refused when the CUIT is registered already;
// on success `t` holds the CUIT's digits and the nContrib given (the largest
// so far + 1). Changes the one with the CUIT of `t`: its name, tipoPersona
// and fiscal address (added when it had none; its other addresses and its
// nContrib stay); refused when the CUIT is not registered. Both check as
// validarContribuyente and are durable when they return. A refusal is
// returned; a failure of the store (the program in use on the
// installation: InUse; a wrong password, a file not ours, a folder that
// cannot be written) is thrown as Error and nothing changes.
std::optional<Refusal> agregarContribuyente(const HostPlace& place, Taxpayer& t);
std::optional<Refusal> modificarContribuyente(const HostPlace& place, const Taxpayer& t);

// Removes a taxpayer and its addresses, refused while the installation
// holds any declaration of that CUIT (or the CUIT is not registered).
// Durable when it returns; failures thrown as above.
std::optional<Refusal> eliminarContribuyente(const HostPlace& place, const QString& cuit);

} // namespace kivar
