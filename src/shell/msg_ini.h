#pragma once
// The welcome message: its title line, body and whether it is shown at
// start-up, kept in the one row of MsgConfig of the system database.

#include "store/data_session.h"

#include <QString>

namespace kivar {

class CMsgIni {
public:
    // Reads the first row of MsgConfig. Without a row the message is empty
    // and not active. Database failures are thrown.
    explicit CMsgIni(DataSession& systemDb);

    const QString& NombreAplicativo() const { return nombreAplicativo_; }
    const QString& Mensaje() const { return mensaje_; }
    bool Activo() const { return activo_; }

    // Stores Activo false in the row read and in this object.
    void NoMostrarMas();

    bool HasRow() const { return rowid_ >= 0; }

private:
    DataSession& db_;
    qint64 rowid_ = -1;
    QString nombreAplicativo_;
    QString mensaje_;
    bool activo_ = false;
};

// Whether the welcome window is shown at start-up: Activo of the rows of
// MsgConfig, false when there is none.
bool bienvenidaActiva(DataSession& systemDb);
// Sets Activo of every row of MsgConfig.
void guardarBienvenidaActiva(DataSession& systemDb, bool activo);

} // namespace kivar
