#include "import/import_lines.h"

#include <cstring>

namespace kivar {

namespace {
constexpr qsizetype kBloque = 1 << 20;
}

void ValidadorUtf8::agrego(const char* datos, qsizetype n)
{
    for (qsizetype i = 0; i < n && valido_; ++i) {
        const auto b = static_cast<unsigned char>(datos[i]);
        if (faltan_ > 0) {
            if (b < minimo_ || b > maximo_) valido_ = false;
            --faltan_;
            minimo_ = 0x80;
            maximo_ = 0xBF;
            continue;
        }
        if (b < 0x80) continue;
        // The first byte of a character tells how many follow and, for the
        // forms that would be overlong, surrogates or past U+10FFFF, narrows
        // the range of the next one.
        if (b >= 0xC2 && b <= 0xDF) faltan_ = 1;
        else if (b >= 0xE0 && b <= 0xEF) {
            faltan_ = 2;
            if (b == 0xE0) minimo_ = 0xA0;
            if (b == 0xED) maximo_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            faltan_ = 3;
            if (b == 0xF0) minimo_ = 0x90;
            if (b == 0xF4) maximo_ = 0x8F;
        } else valido_ = false;
    }
}

LectorLineas::LectorLineas(int guardar, Codificacion codificacion)
    : guardar_(std::max(guardar, 1)), codificacion_(codificacion)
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
    proximoLf_ = proximoCr_ = -1;
    hash_.addData(QByteArrayView(buffer_.constData(), n));
    utf8Valido_.agrego(buffer_.constData(), n);
    leidos_ += n;
    if (primera_ && n > 0) {
        primera_ = false;
        if (buffer_.startsWith("\xEF\xBB\xBF")) pos_ = 3;  // a UTF-8 mark before the first line
    }
    return n > 0;
}

bool LectorLineas::agoto()
{
    pos_ = buffer_.size();
    while (lleno()) {}
    pos_ = buffer_.size();
    return error_.isEmpty();
}

qsizetype LectorLineas::proximo(char c, qsizetype& cache) const
{
    // Each kind of line end is looked for once per stretch of the block, so
    // a file that never uses one of them is not searched again line by line.
    if (cache >= pos_) return cache;
    const char* inicio = buffer_.constData() + pos_;
    const void* f = std::memchr(inicio, c, size_t(buffer_.size() - pos_));
    cache = f ? static_cast<const char*>(f) - buffer_.constData() : buffer_.size();
    return cache;
}

qsizetype LectorLineas::finDeLinea()
{
    return std::min(proximo('\n', proximoLf_), proximo('\r', proximoCr_));
}

void LectorLineas::salto(char fin)
{
    // A "\r" may be the first half of "\r\n": its "\n" is taken now when it
    // is in the block, otherwise at the start of the next line.
    saltarLf_ = false;
    if (fin != '\r') return;
    if (pos_ < buffer_.size()) {
        if (buffer_.at(pos_) == '\n') ++pos_;
    } else {
        saltarLf_ = true;
    }
}

bool LectorLineas::siguiente()
{
    cortada_ = false;
    if (saltarLf_) {
        saltarLf_ = false;
        if (pos_ >= buffer_.size() && !lleno()) return false;
        if (buffer_.at(pos_) == '\n') ++pos_;
    }
    // Bytes kept: enough for `guardar_` characters in any encoding.
    const qsizetype guardarBytes = qsizetype(guardar_) * 4;
    // Most lines lie whole, line end included, in the block already read:
    // they are decoded from it without a copy.
    if (pos_ < buffer_.size()) {
        const qsizetype fin = finDeLinea();
        if (fin < buffer_.size()) {
            const char* inicio = buffer_.constData() + pos_;
            const qsizetype n = fin - pos_;
            pos_ = fin + 1;
            salto(buffer_.at(fin));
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
        const qsizetype fin = finDeLinea();
        const qsizetype n = fin - pos_;
        const qsizetype espacio = guardarBytes - resto_.size();
        if (espacio > 0) resto_.append(inicio, std::min(n, espacio));
        if (n > espacio) cortada_ = true;
        pos_ = fin;
        if (fin < buffer_.size()) {
            ++pos_;
            salto(buffer_.at(fin));
            break;
        }
    }
    termino(resto_.constData(), resto_.size());
    return true;
}

void LectorLineas::termino(const char* datos, qsizetype n)
{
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
    if (todos < 0x80) return;
    if (codificacion_ == Codificacion::Utf8) {
        // A cut line may end in the middle of a character: what is kept
        // lies before it.
        linea_ = utf8_.decode(QByteArrayView(datos, n));
        utf8_.resetState();
    } else {
        linea_ = windows_.isValid() ? windows_.decode(QByteArrayView(datos, n)) : QString::fromLatin1(datos, n);
    }
}

} // namespace kivar
