#pragma once
// Reads a text file one line at a time without holding it. A line ends at
// "\r", "\n" or "\r\n", whichever the file uses, mixed or not. The whole
// file is decoded in one character set, decided once for it: UTF-8 when
// every byte of the file is valid UTF-8, otherwise Windows-1252 (the
// encoding of the agents' own systems). Only the start of a very long line
// is kept; its length still tells that it is longer.
//
// Every byte read goes into a hash, so that two readings of the same path
// can be shown to have read the same bytes.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringDecoder>

namespace kivar {

enum class Codificacion { Utf8, Windows1252 };

// Whether a stream of bytes, fed in pieces, is valid UTF-8 as a whole.
class ValidadorUtf8 {
public:
    void agrego(const char* datos, qsizetype n);
    // True when every byte fed so far is valid UTF-8 and no character is left open.
    bool valido() const { return valido_ && faltan_ == 0; }

private:
    bool valido_ = true;
    int faltan_ = 0;  // continuation bytes still expected
    unsigned char minimo_ = 0x80, maximo_ = 0xBF;  // range of the next continuation byte
};

class LectorLineas {
public:
    // `guardar`: characters of each line that are kept (the rest only counted).
    explicit LectorLineas(int guardar, Codificacion codificacion = Codificacion::Utf8);
    // False, with the reason in `error`, when the file cannot be opened.
    bool abro(const QString& path, QString& error);
    // The next line; false at the end of the file or on a read failure (see error()).
    bool siguiente();
    // The line, at most `guardar` characters of it.
    const QString& linea() const { return linea_; }
    // Its length in characters; when it was cut, a length above `guardar`.
    qsizetype largo() const { return largo_; }
    const QString& error() const { return error_; }
    // Bytes of the file consumed so far.
    qint64 posicion() const { return file_.pos() - (buffer_.size() - pos_); }
    // The open file, for what the system tells about it.
    int descriptor() const { return file_.handle(); }

    // Reads what is left of the file without making lines of it; false on
    // a read failure (see error()).
    bool agoto();
    // After agoto(): the hash of every byte read, and how many there were.
    QByteArray huella() const { return hash_.result(); }
    qint64 leidos() const { return leidos_; }
    // After agoto(): the character set the whole file calls for.
    Codificacion codificacionDelArchivo() const
    {
        return utf8Valido_.valido() ? Codificacion::Utf8 : Codificacion::Windows1252;
    }

private:
    bool lleno();
    // Index in the block of the next line end at or after pos_; the block's
    // size when it holds none.
    qsizetype finDeLinea();
    qsizetype proximo(char c, qsizetype& cache) const;
    void salto(char fin);
    // Makes the line of the `n` bytes kept: decoded, cut.
    void termino(const char* datos, qsizetype n);
    void decodifico(const char* datos, qsizetype n);

    QFile file_;
    int guardar_;
    Codificacion codificacion_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    // Where the next "\n" and "\r" of the block lie (-1: not looked for yet).
    qsizetype proximoLf_ = -1, proximoCr_ = -1;
    bool saltarLf_ = false;  // the last line ended in "\r": a "\n" right after it belongs to it
    QByteArray resto_;  // the start of a line that goes on in the next block
    bool cortada_ = false;
    bool primera_ = true;
    QString linea_;
    qsizetype largo_ = 0;
    QString error_;
    QCryptographicHash hash_{QCryptographicHash::Blake2b_256};
    qint64 leidos_ = 0;
    ValidadorUtf8 utf8Valido_;
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QStringDecoder windows_;
};

} // namespace kivar
