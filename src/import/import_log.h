#pragma once
// The log of an import run: its messages in the order they arise, then, at
// the end, the result block above them and the closing line below. A long
// log goes to a private temporary file instead of memory.

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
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

    QString encabezado_;
    QByteArray memoria_;
    std::unique_ptr<QTemporaryFile> archivo_;
    qint64 bytes_ = 0;
    bool sinArchivo_ = false;  // the temporary file failed: the rest stays in memory
};

} // namespace kivar
