/*
 * Translates SQLite result codes and system errno values into Spanish sentences for the user,
 * paired with a DbErrorNumber the program can branch on. engineFailure picks the case by result
 * code and, when a write or an open failed, asks writeFailureCause for the reason. A missing table
 * is recognised by the engine's text, and that text is shown when nothing else matches.
 */
#include "store/engine_error.h"

#include "store/db_error.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <sqlite3.h>

namespace kivar {

// The result is a lower-case phrase without a full stop, since engineFailure puts it after a colon
// inside its own sentence.
QString writeFailureCause(int systemErrno)
{
    switch (systemErrno) {
    case ENOSPC: return QStringLiteral("el disco está lleno");
    case EDQUOT: return QStringLiteral("se agotó la cuota de disco del usuario");
    case EFBIG: return QStringLiteral("el archivo alcanzó el tamaño máximo permitido");
    case EROFS: return QStringLiteral("el sistema de archivos es de solo lectura");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para escribir el archivo o su carpeta");
    case EIO: return QStringLiteral("falló la lectura o escritura del disco");
    case ENOENT: return QStringLiteral("la carpeta no existe");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("es una carpeta");
    // This is what open() reports when O_NOFOLLOW is given and the last part of the path is a
    // link.
    case ELOOP: return QStringLiteral("la ruta es un enlace simbólico");
    // No system error was recorded; without this case the text would end in "error del sistema 0",
    // which explains nothing.
    case 0: return QStringLiteral("falló la lectura o escritura del disco");
    default: break;
    }
    return QStringLiteral("falló la lectura o escritura del disco (error del sistema %1)").arg(systemErrno);
}

EngineFailure engineFailure(int rc, int extended, int systemErrno, const QString& engineText, const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    const auto write = [&](const QString& cause) {
        return QStringLiteral("No se pudo escribir en la base de datos %1: %2.").arg(file, cause);
    };
    // The low byte is the primary code, so an extended one finds its case too: SQLITE_IOERR_WRITE
    // is 778, and 778 & 0xff is 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
            return {DbErrorNumber::DuplicateKey,
                    QStringLiteral("Ya existe un registro con la misma clave en la base de datos %1.").arg(file)};
        // A trigger's refusal carries the text its author wrote for the user.
        if (extended == SQLITE_CONSTRAINT_TRIGGER) return {DbErrorNumber::General, engineText};
        return {DbErrorNumber::General,
                QStringLiteral("La base de datos %1 rechazó el registro (%2).").arg(file, engineText)};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {DbErrorNumber::InUse, QStringLiteral("La base de datos %1 está en uso por otro proceso.").arg(file)};
    case SQLITE_READONLY:
        return {DbErrorNumber::General, write(QStringLiteral("el archivo o su carpeta son de solo lectura"))};
    case SQLITE_FULL:
        // The engine has already said there is no room, so the system error only refines the
        // reason to a size limit or a quota; any other value, 0 included, reads as a full disk.
        return {DbErrorNumber::General,
                write(writeFailureCause(systemErrno == EFBIG || systemErrno == EDQUOT ? systemErrno : ENOSPC))};
    case SQLITE_IOERR: return {DbErrorNumber::General, write(writeFailureCause(systemErrno))};
    case SQLITE_CANTOPEN:
        return {DbErrorNumber::General,
                QStringLiteral("No se pudo abrir la base de datos %1 o su archivo de diario: %2.")
                    .arg(file, systemErrno ? writeFailureCause(systemErrno)
                                           : QStringLiteral("la carpeta no admite escritura"))};
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return {DbErrorNumber::General, QStringLiteral("No hay permiso para usar la base de datos %1.").arg(file)};
    case SQLITE_CORRUPT:
        return {DbErrorNumber::General, QStringLiteral("La base de datos %1 está dañada.").arg(file)};
    case SQLITE_NOTADB:
        return {DbErrorNumber::BadFormat,
                QStringLiteral("El archivo %1 no es una base de datos del sistema.").arg(file)};
    case SQLITE_NOMEM:
        return {DbErrorNumber::General,
                QStringLiteral("No hay memoria suficiente para trabajar con la base de datos %1.").arg(file)};
    case SQLITE_TOOBIG:
        return {DbErrorNumber::General,
                QStringLiteral("Un valor es demasiado grande para la base de datos %1.").arg(file)};
    default: break;
    }
    // A missing table comes with the general SQLITE_ERROR code, so the message is the only sign of
    // it: "no such table: retenciones" captures "retenciones".
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.*)$"));
    if (const auto m = noTable.match(engineText); m.hasMatch())
        return {DbErrorNumber::NoTable,
                QStringLiteral("La base de datos %1 no tiene la tabla %2.").arg(file, m.captured(1))};
    return {DbErrorNumber::General, QStringLiteral("Error de la base de datos %1: %2").arg(file, engineText)};
}

} // namespace kivar
