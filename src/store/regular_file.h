#pragma once
// Reading a file that someone else put in place: only a regular file, never
// through a symbolic link, and never a pipe or a device (a read from those
// may wait forever or never end).

#include <QString>

namespace kivar {

// True when nothing at all lies at `path` (not even a dangling link).
bool nothingAt(const QString& path);

// What lies at `path` when it is not a regular file, in words ("no existe",
// "es un enlace simbólico, que no se sigue", "es una tubería (FIFO)..."),
// looked at without following a link; empty for a regular file.
QString irregularEntry(const QString& path);

// What lies at `path` when it is a thing other than a regular file, with
// its article ("una tubería (FIFO)", "una carpeta", "un dispositivo"...);
// empty for a regular file and when nothing can be looked at there.
QString irregularKind(const QString& path);

// A regular file open for reading, closed with this object.
class RegularFile {
public:
    // Opens `path`; throws DbError naming it and saying what it is when it
    // is missing or not a regular file, or cannot be read.
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    int fd() const { return fd_; }
    qint64 size() const { return size_; }  // when it was opened
    qint64 sizeNow() const;                // -1 when it cannot be looked at

private:
    int fd_ = -1;
    qint64 size_ = 0;
};

// The size of the file at `path` now, a link not followed; -1 when nothing
// can be looked at there.
qint64 sizeAt(const QString& path);

// The end of a copy of a file another process may change meanwhile: the
// file `from` had `before` bytes when the copy began and `after` when it
// ended, and the copy took `copied` of them (-1: a copy that does not count
// bytes, such as the engine's). Throws DbError "El archivo FROM cambió
// mientras se copiaba: ..." unless they agree (a `before` below 0, nothing
// looked at, is not compared); the caller then leaves nothing of the copy.
void refuseChangeWhileCopied(const QString& from, qint64 before, qint64 after, qint64 copied = -1);

} // namespace kivar
