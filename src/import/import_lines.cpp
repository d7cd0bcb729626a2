#include "import/import_lines.h"

#include <cstring>

namespace kivar {

namespace {
constexpr qsizetype kBloque = 1 << 20;
}

LectorLineas::LectorLineas(int guardar) : guardar_(std::max(guardar, 1))
{
    windows_ = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
}

bool LectorLineas::abro(const QString& path, QString& error)
{
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        error = file_.errorString();
        return false;
    }
    return true;
}

bool LectorLineas::lleno()
{
    buffer_.resize(kBloque);
    const qint64 n = file_.read(buffer_.data(), kBloque);
    if (n < 0) {
        error_ = file_.errorString();
        buffer_.clear();
        return false;
    }
    buffer_.resize(n);
    pos_ = 0;
    if (primera_ && n > 0) {
        primera_ = false;
        if (buffer_.startsWith("\xEF\xBB\xBF")) pos_ = 3;  // a UTF-8 mark before the first line
    }
    return n > 0;
}

bool LectorLineas::siguiente()
{
    cortada_ = false;
    // Bytes kept: enough for `guardar_` characters in any encoding.
    const qsizetype guardarBytes = qsizetype(guardar_) * 4;
    // Most lines lie whole, line end included, in the block already read:
    // they are decoded from it without a copy.
    if (pos_ < buffer_.size()) {
        const char* inicio = buffer_.constData() + pos_;
        if (const void* fin = std::memchr(inicio, '\n', size_t(buffer_.size() - pos_))) {
            const qsizetype n = static_cast<const char*>(fin) - inicio;
            pos_ += n + 1;
            cortada_ = n > guardarBytes;
            termino(inicio, std::min(n, guardarBytes));
            return true;
        }
    }
    resto_.resize(0);  // keeps its buffer for the next line that crosses a block
    bool leida = false;  // some byte of this line, or its line end, was read
    for (;;) {
        if (pos_ >= buffer_.size()) {
            if (!lleno()) {
                if (!error_.isEmpty() || !leida) return false;
                break;  // a last line without a line end
            }
            if (pos_ >= buffer_.size()) continue;  // a block that held only the mark
        }
        leida = true;
        const char* inicio = buffer_.constData() + pos_;
        const qsizetype disponible = buffer_.size() - pos_;
        const void* fin = std::memchr(inicio, '\n', size_t(disponible));
        const qsizetype n = fin ? static_cast<const char*>(fin) - inicio : disponible;
        const qsizetype espacio = guardarBytes - resto_.size();
        if (espacio > 0) resto_.append(inicio, std::min(n, espacio));
        if (n > espacio) cortada_ = true;
        pos_ += n;
        if (fin) {
            ++pos_;
            break;
        }
    }
    termino(resto_.constData(), resto_.size());
    return true;
}

void LectorLineas::termino(const char* datos, qsizetype n)
{
    if (!cortada_ && n > 0 && datos[n - 1] == '\r') --n;
    decodifico(datos, n);
    largo_ = cortada_ ? std::max<qsizetype>(linea_.size(), guardar_) + 1 : linea_.size();
    if (linea_.size() > guardar_) linea_.truncate(guardar_);
}

void LectorLineas::decodifico(const char* datos, qsizetype n)
{
    // Widened in place into the line's own buffer (no allocation once it has
    // room), noting on the way whether any byte is outside ASCII.
    linea_.resize(n);
    char16_t* destino = reinterpret_cast<char16_t*>(linea_.data());
    unsigned char todos = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(datos[i]);
        todos |= b;
        destino[i] = b;
    }
    if (todos >= 0x80) {
        QString u = utf8_.decode(QByteArrayView(datos, n));
        // A cut line may end in the middle of a character: that is not a
        // fault of the file.
        if (!utf8_.hasError() || cortada_) linea_ = std::move(u);
        else linea_ = windows_.isValid() ? windows_.decode(QByteArrayView(datos, n)) : QString::fromLatin1(datos, n);
        utf8_.resetState();
    }
}

} // namespace kivar
