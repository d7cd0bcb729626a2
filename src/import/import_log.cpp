#include "import/import_log.h"

#include "import/import_texts.h"

#include "store/checked_file.h"
#include "store/engine_error.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace kivar {

namespace {
constexpr qsizetype kEnMemoria = 4 << 20;
}

void LogImportacion::agrego(const QString& mensaje)
{
    if (detenido_) {
        ++omitidos_;
        return;
    }
    const QByteArray b = mensaje.toUtf8();
    bytes_ += b.size();
    memoria_.append(b);
    if (memoria_.size() > kEnMemoria) vuelco();
}

void LogImportacion::detengo(const QString& donde, const QString& causa)
{
    const QByteArray b = ImportText::logSinLugar(QDir::toNativeSeparators(donde), causa).toUtf8();
    bytes_ += b.size();
    memoria_.append(b);
    detenido_ = true;
}

void LogImportacion::vuelco()
{
    if (!archivo_) {
        // Qt gives an empty temporary folder when TMPDIR names none, and a
        // file would then be made in the root folder: the log stays off disk.
        const QString carpeta = QDir::tempPath();
        if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir()) {
            detengo(qEnvironmentVariable("TMPDIR"), QStringLiteral("la carpeta temporal no existe"));
            return;
        }
        archivo_ = std::make_unique<QTemporaryFile>(carpeta + QStringLiteral("/kivar-importacion-XXXXXX.log"));
        errno = 0;
        if (!archivo_->open()) {
            archivo_.reset();
            detengo(carpeta, writeFailureCause(errno));
            return;
        }
    }
    // Written straight to the file so that a short write (a full disk) is
    // seen and undone: the messages then stay in memory and the file holds
    // each message once.
    const int fd = archivo_->handle();
    const off_t antes = ::lseek(fd, 0, SEEK_END);
    if (antes < 0) {
        detengo(archivo_->fileName(), writeFailureCause(errno));
        return;
    }
    const char* datos = memoria_.constData();
    qsizetype falta = memoria_.size();
    int causa = 0;
    while (falta > 0) {
        const ssize_t n = ::write(fd, datos, size_t(falta));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            causa = n < 0 ? errno : ENOSPC;
            break;
        }
        datos += n;
        falta -= n;
    }
    if (falta == 0) {
        memoria_.clear();
        return;
    }
    const QString nombre = archivo_->fileName();
    if (::ftruncate(fd, antes) != 0) {
        // The file cannot be cut back: what it held before returns to memory.
        QByteArray anterior(qsizetype(antes), Qt::Uninitialized);
        if (::pread(fd, anterior.data(), size_t(antes), 0) == antes) {
            memoria_.prepend(anterior);
            archivo_.reset();
        }
    }
    detengo(nombre, writeFailureCause(causa));
}

bool LogImportacion::recorro(const std::function<bool(QByteArrayView)>& parte) const
{
    if (!parte(encabezado_.toUtf8())) return false;
    if (archivo_) {
        archivo_->flush();
        QFile leido(archivo_->fileName());
        if (!leido.open(QIODevice::ReadOnly)) return false;
        while (!leido.atEnd())
            if (!parte(leido.read(1 << 20))) return false;
        if (leido.error() != QFileDevice::NoError) return false;
    }
    if (!parte(memoria_)) return false;
    if (omitidos_ > 0 && !parte(ImportText::omitidos(omitidos_).toUtf8())) return false;
    return parte(ImportText::fin.toUtf8());
}

bool LogImportacion::escribo(QIODevice& out) const
{
    return recorro([&](QByteArrayView b) { return out.write(b.data(), b.size()) == b.size(); });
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
    return encabezado_ + QString::fromUtf8(todo) + (omitidos_ > 0 ? ImportText::omitidos(omitidos_) : QString())
           + ImportText::fin;
}

bool LogImportacion::guardo(const QString& path, QString& error) const
{
    // The user chose the file in a save dialog that asks before replacing one.
    try {
        CheckedFile f(path, Existing::Replace);
        f.create();
        // A write that fails throws with its cause; false is the log's own
        // temporary file that could not be read back.
        if (!recorro([&](QByteArrayView b) {
                f.append(b);
                return true;
            }))
            throw writeFailure(path, EIO);
        f.commit();
        return true;
    } catch (const WriteFailure& e) {
        error = e.description();
        return false;
    }
}

} // namespace kivar
