/*
 * Maps print error numbers to the Spanish text the user reads. PrintError's constructor looks its
 * number up here to fill the base Error, so each number thrown needs its entry in this table for
 * the user to see a text. The keys are written as plain numbers and are not tied by the compiler
 * to the constants in PrintErrorNumber, so a change to one side has to be made by hand on the
 * other.
 */
#include "printing/print_errors.h"

#include <QHash>

namespace kivar {

namespace {

// Shared by the eight numbers that tell the user nothing more specific, among them 20501 and
// 20999. What really failed travels in PrintError's detail, not in this text.
const QString kInternal = QStringLiteral("Error interno.");
const QString kBadDll = QStringLiteral("La DLL de la base de datos está dañada.");

// The table is built on the first call and then kept for the life of the program; C++ guarantees
// that two threads calling at once build it only once. It copies kInternal and kBadDll while being
// built, so the first call must come after this file's globals are initialised, not from another
// file's static initialiser.
const QHash<int, QString>& messages()
{
    // Give each number one entry: with a repeated key the later text replaces the earlier one
    // without warning. Order does not matter, which is why numbers sharing a text are grouped
    // together. Gaps such as 20516 or 20523 simply have no message.
    static const QHash<int, QString> table{
        {20500, QStringLiteral("No hay memoria disponible para completar la llamada.")},
        {20501, kInternal}, {20503, kInternal}, {20508, kInternal}, {20511, kInternal},
        {20512, kInternal}, {20517, kInternal}, {20538, kInternal}, {20999, kInternal},
        {20502, QStringLiteral("Ha especificado un controlador de ventana no válido o ha especificado un "
                               "formulario MDI como primario de la ventana de impresión.")},
        {20504, QStringLiteral("Ha especificado un informe que no existe.")},
        {20505, QStringLiteral("La propiedad Destination debe tener el valor 0, 1 ó 2. Ha especificado un "
                               "valor de destino diferente.")},
        {20506, QStringLiteral("Ha intentado establecer un nombre de archivo Nth, y éste se encuentra fuera de "
                               "rango:     0< =  archivoN < N archivos.")},
        {20507, QStringLiteral("El archivo especificado es incorrecto.")},
        {20509, QStringLiteral("Ha especificado un campo de la base de datos no válido como campo de ordenación. "
                               "El programa no puede agregar el campo de ordenación especificado.")},
        {20510, QStringLiteral("El nombre del fórmula especificado no es válido o no existe.")},
        {20513, QStringLiteral("No se encuentra el controlador de impresora que ha especificado.")},
        {20514, QStringLiteral("El nombre especificado para la impresión a archivo ya existe. Debe eliminar el "
                               "archivo e imprimir otra vez o especificar otro diferente.")},
        {20515, QStringLiteral("Hay un error en el texto reemplazado en la fórmula. Revise la sintaxis y repítala.")},
        {20520, QStringLiteral("Está intentando iniciar un trabajo de impresión que ya está iniciado. Esto puede "
                               "suceder si el usuario comienza una impresión e intenta iniciar otra antes de que "
                               "la actual haya terminado.")},
        {20521, QStringLiteral("El campo de resumen especificado como campo de orden de grupo no es válido o no "
                               "existe.")},
        {20522, QStringLiteral("No quedan recursos del sistema en Windows para procesar la función.")},
        {20524, QStringLiteral("Ha intentado iniciar una impresión mientras el servicio de impresión todavía está "
                               "imprimiendo otro trabajo. Espere a que termine e intente otra vez.")},
        {20525, QStringLiteral("Error al intentar abrir el informe.")},
        {20526, QStringLiteral("No hay ninguna impresora instalada en este equipo. Agregue una en la configuración "
                               "de impresoras del escritorio (CUPS), o guarde el informe como PDF.")},
        {20527, QStringLiteral("Ha ocurrido un problema al conectarse con el servidor SQL.")},
        {20529, QStringLiteral("Cuando se imprime a archivo o al ordenar, el programa requiere más espacio libre en "
                               "disco.")},
        {20530, QStringLiteral("Al intentar imprimir a archivo, el programa ha encontrado un problema además del "
                               "disco lleno.")},
        {20531, QStringLiteral("La contraseña especificada es incorrecta.")},
        {20532, kBadDll}, {20534, kBadDll},
        {20533, QStringLiteral("Algo ha ido mal con la base de datos que ha especificado. Necesita verificarla con "
                               "el comando Base de datos|Verificar.")},
        {20535, QStringLiteral("Ha intentado conectarse utilizando parámetros de sesión incompletos o "
                               "incorrectos.")},
        {20536, QStringLiteral("Ha intentado conectarse utilizando parámetros de inicio de sesión incompletos o "
                               "incorrectos.")},
        {20537, QStringLiteral("La tabla especificada no se encuentra.")},
    };
    return table;
}

} // namespace

// value() returns an empty QString for a missing number and adds nothing to the table, so any int
// may be passed.
QString printErrorMessage(int number) { return messages().value(number); }

} // namespace kivar
