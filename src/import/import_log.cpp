#include "import/import_log.h"

#include "import/import_texts.h"

#include <QSaveFile>

namespace kivar {

namespace {
constexpr qsizetype kEnMemoria = 4 << 20;
}

void LogImportacion::agrego(const QString& mensaje)
{
    const QByteArray b = mensaje.toUtf8();
    bytes_ += b.size();
    memoria_.append(b);
    if (memoria_.size() > kEnMemoria) vuelco();
}

void LogImportacion::vuelco()
{
    if (!archivo_) {
        archivo_ = std::make_unique<QTemporaryFile>();
        // Without a temporary file the messages stay in memory.
        if (!archivo_->open()) {
            archivo_.reset();
            return;
        }
    }
    if (archivo_->write(memoria_) == memoria_.size()) memoria_.clear();
}

bool LogImportacion::escribo(QIODevice& out) const
{
    bool ok = out.write(encabezado_.toUtf8()) >= 0;
    if (archivo_) {
        archivo_->flush();
        QFile leido(archivo_->fileName());
        if (!leido.open(QIODevice::ReadOnly)) return false;
        while (ok && !leido.atEnd()) ok = out.write(leido.read(1 << 20)) >= 0;
    }
    ok = ok && out.write(memoria_) >= 0;
    return ok && out.write(ImportText::fin.toUtf8()) >= 0;
}

QString LogImportacion::texto() const
{
    QByteArray todo;
    if (archivo_) {
        archivo_->flush();
        QFile leido(archivo_->fileName());
        if (leido.open(QIODevice::ReadOnly)) todo = leido.readAll();
    }
    todo.append(memoria_);
    return encabezado_ + QString::fromUtf8(todo) + ImportText::fin;
}

bool LogImportacion::guardo(const QString& path, QString& error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        error = ImportText::noSeGuardo(path, f.errorString());
        return false;
    }
    if (!escribo(f) || !f.commit()) {
        error = ImportText::noSeGuardo(path, f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace kivar
