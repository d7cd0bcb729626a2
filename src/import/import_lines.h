#pragma once
// Reads a text file one line at a time without holding it: each line is
// decoded (UTF-8 when it is valid UTF-8, otherwise Windows-1252, the
// encoding of the agents' own systems) and its line end ("\n" or "\r\n")
// dropped. Only the start of a very long line is kept; its length still
// tells that it is longer.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

namespace kivar {

class LectorLineas {
public:
    // `guardar`: characters of each line that are kept (the rest only counted).
    explicit LectorLineas(int guardar);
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

private:
    bool lleno();
    // Makes the line of the `n` bytes kept: its "\r" dropped, decoded, cut.
    void termino(const char* datos, qsizetype n);
    void decodifico(const char* datos, qsizetype n);

    QFile file_;
    int guardar_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    QByteArray resto_;  // the start of a line that goes on in the next block
    bool cortada_ = false;
    bool primera_ = true;
    QString linea_;
    qsizetype largo_ = 0;
    QString error_;
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QStringDecoder windows_;
};

} // namespace kivar
