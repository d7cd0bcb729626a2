/*
 * Gives two views of the welcome message: CMsgIni holds a copy of the first row, while the free
 * functions deal with Activo in the table directly. The setters change the object alone;
 * NoMostrarMas is the one member that writes to the database, and it stores only Activo.
 */
#include "shell/msg_ini.h"

#include "store/form_kit.h"

namespace kivar {

CMsgIni::CMsgIni(DataSession& systemDb) : db_(systemDb)
{
    const Recordset rs = db_.OpenRecordset(
        QStringLiteral("SELECT rowid AS fila, NombreAplicativo, Mensaje, Activo FROM MsgConfig ORDER BY rowid LIMIT 1"));
    if (rs.isEmpty()) return;
    // The rowid lets NoMostrarMas update this very row; with an empty table it stays -1 and no
    // update is run.
    rowid_ = rs.value(0, QStringLiteral("fila")).toLongLong();
    nombreAplicativo_ = rs.value(0, QStringLiteral("NombreAplicativo")).toString();
    mensaje_ = rs.value(0, QStringLiteral("Mensaje")).toString();
    activo_ = rs.value(0, QStringLiteral("Activo")).toBool();
}

void CMsgIni::NoMostrarMas()
{
    if (rowid_ >= 0)
        db_.Execute(QStringLiteral("UPDATE MsgConfig SET Activo=? WHERE rowid=?"), {false, rowid_});
    activo_ = false;
}

bool bienvenidaActiva(DataSession& systemDb)
{
    return FormKit::Lookup(systemDb, QStringLiteral("MsgConfig"), QStringLiteral("Activo"), Condition::all(), false)
        .toBool();
}

void guardarBienvenidaActiva(DataSession& systemDb, bool activo)
{
    FormKit::SetValue(systemDb, QStringLiteral("MsgConfig"), QStringLiteral("Activo"), Condition::all(), activo);
}

} // namespace kivar
