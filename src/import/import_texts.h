/*
 * Builds the Spanish texts that the import passes send to the progress observer, the log and the
 * result block. Fixed texts are shared inline constants, and those with data are functions
 * returning a new string. Some are whole messages ending in a newline; others are pieces that rely
 * on the text joined before or after them, so punctuation, quotes and newlines at their edges must
 * be kept. Names, paths and values are joined with + and not passed through arg, so a percent sign
 * in them is never taken for a placeholder.
 */
#pragma once
// The messages of an import run and its log, as the user reads them (the
// odd spellings and spacing are the program's own).

#include <QString>

namespace kivar::ImportText {

// Status texts of the passes
inline const QString leyendo = QStringLiteral("Leyendo registros ...");
// Shown through Corrida::estado while a pass works; status texts are not written to the log and
// need no newline.
inline const QString verificandoCarga = QStringLiteral("Verificando carga...");
inline const QString verificandoFormato = QStringLiteral("Verificando formato...");
inline const QString verificandoIndices = QStringLiteral("Verificando índices...");
inline const QString verificandoTipos = QStringLiteral("Verificando tipos...");
inline const QString insertando = QStringLiteral("Insertando registros en la base de datos...");
inline const QString cerrando = QStringLiteral("Cerrando...");

// Counting
inline QString sinDelimitar(const QString& nombre)
{
    // Names the type and not the fields, since cuento logs it once for all of them.
    return QStringLiteral("Error: El tipo de registro ") + nombre + QStringLiteral(" no tiene delimintados los campos.\n");
}

// Line structure
inline QString lineaVacia(qint64 n)
{
    return QStringLiteral("Error en línea %1: la línea no contiene datos.\n").arg(n);
}
// `largo` is the expected length, not that of the line: with 80, the text says that only the first
// 80 characters count.
inline QString lineaLarga(qint64 n, int largo)
{
    return QStringLiteral("Advertencia en línea %1: el largo de la línea supera el esperado. Se tomará en cuenta "
                          "únicamente la información contenida dentro de los %2 caracteres iniciales.\n")
        .arg(n)
        .arg(largo);
}
// After the program's message, the line's length and the length expected.
inline QString lineaCorta(qint64 n, qint64 largo, int esperado)
{
    return QStringLiteral("Error en línea %1: los campos delimitados exceden el largo de la línea. La línea tiene "
                          "%2 caracteres y se esperan %3.\n")
        .arg(n)
        .arg(largo)
        .arg(esperado);
}
inline QString tipoUnico(qint64 n, const QString& nombre)
{
    // arg runs on the first piece alone, before the name is added; applied to the joined text, it
    // could replace a %1 inside the name.
    return QStringLiteral("Error en línea %1: el tipo de registro ").arg(n) + nombre + QStringLiteral(" ")
           + QStringLiteral("es de carácter único y se ha encontrado varias veces.\n");
}
inline QString tipoInexistente(qint64 n)
{
    return QStringLiteral("Error en línea %1: no hay un índice de tipo de registro válido.\n").arg(n);
}
// Has no line number, because it tells of a type that no line of the file has.
inline QString tipoNecesario(const QString& nombre)
{
    return QStringLiteral("Error: el tipo de registro ") + nombre
           + QStringLiteral(" es de carácter necesario y no se ha encontrado.\n");
}

// Field values: every message starts with this prefix (two spaces after the colon).
inline QString prefijo(qint64 n, const QString& nombre)
{
    // Leaves the sentence open after a comma and adds no newline; the text of the fault has to
    // follow.
    return QStringLiteral("Error en linea %1: ").arg(n) + QStringLiteral(" Tipo de registro '") + nombre
           + QStringLiteral("', ");
}
// Ends with an opening quote. The concept's name goes next, and the pieces below that begin with a
// quote close it: "los datos del concepto 'X' superan el valor máximo permitido."
inline const QString losDatos = QStringLiteral("los datos del concepto '");
inline const QString indices = QStringLiteral("' debe ser uno de los siguientes indices: ");
inline QString noCoincide(int desde, int hasta)
{
    // The two numbers are shown as a range, so 5 and 9 give "(5..9)".
    return QStringLiteral("y no coincide con (%1..%2).").arg(desde).arg(hasta);
}
inline const QString superaMaximo = QStringLiteral("' superan el valor máximo permitido.");
inline const QString booleano = QStringLiteral("' deben ser booleano ('0' ó '1')");
inline const QString fecha = QStringLiteral("' deben ser fecha ('dd/mm/aaaa' ó 'dd/mm/aa' ó 'dd-mm-aaaa' ó 'dd-mm-aa')");
inline const QString cuit = QStringLiteral("' deben ser CUIT ('99-99999999-9' ó '99 99999999 9' ó '99999999999')");
// Goes to the observer's aviso and not to the log, hence no newline.
inline QString tipoDesconocido(const QString& tipo)
{
    return QStringLiteral("SE DEBE ACTUALIZAR EL CODIGO FUENTE PARA QUE ACEPTE EL TIPO DE DATOS ") + tipo;
}
// Used by verificoTipos for an exception caught while it reads and checks lines; that pass then
// returns false.
inline QString errorVerificando(const QString& descripcion)
{
    return QStringLiteral("Error verificando datos: ") + descripcion + QStringLiteral("\n");
}

// Insertion
// A value the insertion cannot store as it stands: its line, where it was
// to go, why, and that the line was discarded.
inline QString valorRechazado(qint64 n, const QString& tabla, const QString& campo, const QString& v,
                              const QString& motivo)
{
    // Only the line number goes through arg. The value comes from the file and is joined
    // afterwards, trimmed, so its padding does not show and a "%1" in it stays as read.
    return QStringLiteral("Error: Línea %1: tabla(").arg(n) + tabla + QStringLiteral(") campo(") + campo
           + QStringLiteral(") = ") + v.trimmed() + QStringLiteral(": ") + motivo
           + QStringLiteral(". La línea fue descartada.\n");
}
// The same message as valorRechazado with a fixed reason, so both keep one layout.
inline QString valorNoAceptado(qint64 n, const QString& tabla, const QString& campo, const QString& v)
{
    return valorRechazado(n, tabla, campo, v,
                          QStringLiteral("NO se acepta dicho valor para el campo, que debe ser un número de 0 a "
                                         "9.999.999.999.999,99"));
}
// Why a value does not fit its column.
inline const QString noEsNumero = QStringLiteral("no es un número");
// These reasons start in lower case and have no final period, because valorRechazado puts a colon
// before them and a period after.
inline const QString noEsEntero = QStringLiteral("no es un número entero");
inline QString fueraDeRango(qint64 minimo, qint64 maximo)
{
    // For limits 0 and 255 it reads "debe ser un número entero de 0 a 255".
    return QStringLiteral("debe ser un número entero de %1 a %2").arg(minimo).arg(maximo);
}
inline QString demasiadosDecimales(int decimales)
{
    return QStringLiteral("tiene más de %1 decimales").arg(decimales);
}
inline const QString demasiadoGrande = QStringLiteral("es más grande de lo que el campo guarda");
// The actual length comes first and the column's width second: 35 and 30 give "tiene 35 caracteres
// y el campo guarda 30".
inline QString demasiadoLargo(qsizetype largo, int ancho)
{
    return QStringLiteral("tiene %1 caracteres y el campo guarda %2").arg(largo).arg(ancho);
}
inline const QString noEsBooleano = QStringLiteral("no es booleano ('0' ó '1')");
inline const QString noEsFecha = QStringLiteral("no es una fecha válida");
inline const QString columnaAjena = QStringLiteral("el campo no es una columna que la importación cargue en la tabla");
// An opening without an end: the texts that begin with a colon continue it, as in "Error: Línea 7:
// La fecha no es válida, supera el máximo permitido."
inline QString linea(qint64 n) { return QStringLiteral("Error: Línea %1").arg(n); }
inline const QString fechaPosterior = QStringLiteral(": La fecha no puede superar el período de la DDJJ. La línea fue descartada.\n");
// Unlike the text for a date past the period, this one and the next do not say that the line was
// discarded.
inline const QString fechaMinima = QStringLiteral(": La fecha no es válida, no alcanza el mínimo requerido.\n");
inline const QString fechaMaxima = QStringLiteral(": La fecha no es válida, supera el máximo permitido.\n");
// The flag chooses one word: true gives "retención", false "percepción".
inline QString cuitInvalido(bool retencion)
{
    return QStringLiteral(": El CUIT del agente de ")
           + (retencion ? QStringLiteral("retención") : QStringLiteral("percepción"))
           + QStringLiteral(" no verifica como CUIT válido. La línea fue descartada.\n");
}
// A reason of the detail form's checks; one that ends its own sentence gets
// no second period.
inline QString reglaDetalle(const QString& motivo)
{
    // "Falta el dato" and "Falta el dato." both give ": Falta el dato. La línea fue descartada."
    return QStringLiteral(": ") + motivo + (motivo.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."))
           + QStringLiteral(" La línea fue descartada.\n");
}
inline QString registroExistente(qint64 n)
{
    return QStringLiteral("Error importando datos: Línea %1 - El registro ya existe en la base de datos.\n").arg(n);
}
// importo logs this for an Error or another standard exception that reaches it; a cancellation or
// a Fracaso does not use it.
inline QString errorInterno(const QString& descripcion)
{
    return QStringLiteral("Error interno en funcion ImportarF: ") + descripcion + QStringLiteral("\n");
}

// The result block and the closing line
inline const QString exitosa = QStringLiteral(" - RESULTADO: La importación ha sido exitosa.");
// The first number is the rows stored and the second the lines counted. bloqueResultado adds it
// only to a successful result.
inline QString importados(qint64 filas, qint64 lineas)
{
    return QStringLiteral(" -                      Se han importado %1 de %2 registro(s).").arg(filas).arg(lineas);
}
inline const QString cancelada = QStringLiteral(" - RESULTADO: La importación ha sido cancelada por el usuario.");
inline const QString fracasada = QStringLiteral(" - RESULTADO: La importación ha fracasado, ningun registro se ha importado.");
inline const QString fin = QStringLiteral("- - - - - - - - - - - - -   FIN   - - - - - - - - - - - - -");

// The file chosen: nothing there, or something that is not a regular file
inline const QString noSeLocaliza = QStringLiteral("No se pudo localizar el archivo especificado.");
// `clase` completes "es", so it has to be a noun phrase; in noImportable, `que` follows the file's
// name directly and must bring its own verb.
inline QString noComun(const QString& archivo, const QString& clase)
{
    return QStringLiteral("El archivo ") + archivo + QStringLiteral(" no es un archivo común: es ") + clase
           + QStringLiteral(". No se puede importar.");
}
inline QString noImportable(const QString& archivo, const QString& que)
{
    return QStringLiteral("El archivo ") + archivo + QLatin1Char(' ') + que + QStringLiteral(". No se puede importar.");
}

// What the program adds: a file it cannot read
inline QString archivoIlegible(const QString& archivo, const QString& causa)
{
    // Callers that throw it as an Error trim the final newline, since errorInterno adds one when
    // the description is logged.
    return QStringLiteral("Error: no se pudo leer el archivo ") + archivo + QStringLiteral(": ") + causa
           + QStringLiteral("\n");
}

// A file that is no longer the one the first pass read
inline QString archivoCambiado(const QString& archivo)
{
    // Logged by Corrida::cambio just before it throws Fracaso, so it keeps its newline.
    return QStringLiteral("Error: el archivo ") + archivo
           + QStringLiteral(" cambió durante la importación: su contenido ya no es el que se verificó.\n");
}

// A log that cannot be kept on disk while the run goes on
inline QString logSinLugar(const QString& archivo, const QString& causa)
{
    // `causa` is followed by a period here, so it should come without one.
    return QStringLiteral("Error: no se pudo seguir guardando el registro de la importación en ") + archivo
           + QStringLiteral(": ") + causa + QStringLiteral(". Los mensajes siguientes no se conservan.\n");
}
inline QString omitidos(qint64 mensajes)
{
    // Gives the reader the number of messages that were dropped: 12 reads "(12 mensaje(s) más no
    // se conservaron.)".
    return QStringLiteral("(%1 mensaje(s) más no se conservaron.)\n").arg(mensajes);
}

} // namespace kivar::ImportText
