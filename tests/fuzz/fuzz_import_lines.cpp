// Text files handed to the import: whatever the bytes (any encoding, line
// ends, lengths, a mark at the start), the reader returns each line at most
// as long as it keeps, tells a cut line by its length, ends a line at "\r",
// "\n" or "\r\n", and consumes the file exactly once, in either character set.

#include "import/import_lines.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

using namespace kivar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // The first byte chooses how many characters of a line are kept.
    const int guardar = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const int fd = memfd_create("import", 0);
    if (fd < 0) return 0;
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) std::abort();
    LectorLineas lector(guardar, data[0] & 0x80 ? Codificacion::Windows1252 : Codificacion::Utf8);
    QString error;
    if (!lector.abro(QStringLiteral("/proc/self/fd/%1").arg(fd), error)) std::abort();

    qint64 lineas = 0, anterior = 0;
    while (lector.siguiente()) {
        ++lineas;
        if (lector.linea().size() > guardar) std::abort();
        if (lector.largo() < lector.linea().size()) std::abort();
        // A line is cut only when it is longer than what is kept.
        if (lector.largo() <= guardar && lector.largo() != lector.linea().size()) std::abort();
        if (lector.posicion() <= anterior || lector.posicion() > bytes.size()) std::abort();
        anterior = lector.posicion();
    }
    if (!lector.error().isEmpty()) std::abort();
    // Every byte was read, and a line was returned for every line end and
    // for a last line without one.
    if (lector.posicion() != bytes.size()) std::abort();
    if (!lector.agoto() || lector.leidos() != bytes.size()) std::abort();
    const QByteArray texto = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const qint64 fines = texto.count('\n') + texto.count('\r') - texto.count("\r\n");
    const bool ultimaSinFin = !texto.isEmpty() && !texto.endsWith('\n') && !texto.endsWith('\r');
    if (lineas != fines + (ultimaSinFin ? 1 : 0)) std::abort();
    ::close(fd);
    return 0;
}
