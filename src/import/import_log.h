#pragma once
// The log of an import run: its messages in the order they arise, then, at
// the end, the result block above them and the closing line below. A long
// log goes to a private temporary file instead of memory; when that file
// cannot take it, the log says so and keeps no further message, so that it
// never grows without bound in memory.

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <memory>

class QIODevice;

namespace kivar {

class LogImportacion {
public:
    LogImportacion() = default;
    LogImportacion(LogImportacion&&) = default;
    LogImportacion& operator=(LogImportacion&&) = default;

    void agrego(const QString& mensaje);
    bool vacio() const { return bytes_ == 0; }
    // Messages dropped because the log could not be kept on disk.
    qint64 omitidos() const { return omitidos_; }
    // The result block goes above the messages.
    void encabezado(const QString& bloque) { encabezado_ = bloque; }

    // The whole log: result block, messages, closing line.
    QString texto() const;
    // The same, written to `out` as UTF-8; false when writing failed.
    bool escribo(QIODevice& out) const;
    // Writes the log to `path` whole or not at all; false with the cause in `error`.
    bool guardo(const QString& path, QString& error) const;

private:
    void vuelco();
    // Hands the whole log, piece by piece, to `parte`; false when a piece
    // was refused or the temporary file could not be read back.
    bool recorro(const std::function<bool(QByteArrayView)>& parte) const;
    // The temporary file failed (`donde` names it or its folder): says so
    // and stops keeping messages.
    void detengo(const QString& donde, const QString& causa);

    QString encabezado_;
    QByteArray memoria_;
    std::unique_ptr<QTemporaryFile> archivo_;
    qint64 bytes_ = 0;
    bool detenido_ = false;  // the temporary file failed: no message is kept any more
    qint64 omitidos_ = 0;
};

} // namespace kivar
