#pragma once
// The signer's document types (tipoDocumento of the system database) and the
// check of a document number against its type.

#include "store/cuit.h"
#include "store/data_session.h"
#include "store/refusal.h"

#include <QString>
#include <optional>

namespace kivar {

struct TipoDocumento {
    int idTipoDoc = 0;
    QString descrip;
    bool controlCUIT = false;  // the number is a CUIT
    CuitKinds kinds;           // kinds of CUIT accepted when controlCUIT
    bool soloNumeros = false;
    int largoMaximo = 0;
    QString mascara;
};

// The query that fills the document-type combo: every type in descrip order.
QString tipoDocumentoListSql();

// The type with `idTipoDoc`, or nullopt when there is none. Throws DbError.
std::optional<TipoDocumento> leerTipoDocumento(DataSession& systemDb, int idTipoDoc);

// The largest number a plain entry of `largoMaximo` digits takes: that many
// nines (8 gives 99999999); 0 when no length is set.
qlonglong nroMaximo(int largoMaximo);

// Checks a document number against its type: a CUIT of an accepted kind when
// the type asks for one, otherwise digits only when soloNumeros and no longer
// than largoMaximo (and than the 15 characters of the stored field).
// Returns the message to show, or nullopt when the number is acceptable.
std::optional<QString> validarNroDoc(const TipoDocumento& type, const QString& number);

// The checks that the signer frame's entries make, for any signer: every
// field present and within its stored width, a known document type, and a
// number that its type accepts. The refusal names the entry at fault
// (txtNombre, txtCaracter, cboTipoDoc, txtNroDoc). Throws DbError.
std::optional<Refusal> validarFirmante(DataSession& systemDb, const Record& values);

// A signer that validarFirmante accepted, as it is stored: the texts
// trimmed, a CUIT as its 11 digits, every other number as given (leading
// zeros kept).
Record firmanteNormalizado(DataSession& systemDb, const Record& values);

} // namespace kivar
