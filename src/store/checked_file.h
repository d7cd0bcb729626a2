#pragma once
// Files the program writes, never taken for done when a write failed.
//
// The bytes go to a file without a name (or, where the file system cannot
// do that, a hidden temporary one) in the destination's folder; the result
// of every write is checked, and commit() syncs the file, compares its size
// on disk with the bytes written, and only then gives it its name and syncs
// the folder. Until then, and after any failure, nothing is at the
// destination and nothing is left beside it. Files are owner-only (0600)
// whatever the umask. Every failure is a WriteFailure whose description
// names the file and says why, in Spanish.

#include "store/db_error.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace kivar {

class RegularFile;

// A file that could not be written whole.
class WriteFailure : public Error {
public:
    WriteFailure(const QString& path, int systemError, const QString& description)
        : Error(DbErrorNumber::General, description), path_(path), systemError_(systemError) {}
    const QString& path() const { return path_; }
    // The system's error (an errno value); 0 when the failure was found by a
    // check of ours (a size on disk that differs from the bytes written).
    int systemError() const { return systemError_; }
    bool alreadyExists() const;

private:
    QString path_;
    int systemError_;
};

// Whether something is at `path`: a file, a folder, a device, or a symbolic
// link, dangling or not. Every output of the program refuses such a path.
bool pathTaken(const QString& path);


// "No se pudo escribir el archivo PATH: CAUSE." for the system error `systemError`.
WriteFailure writeFailure(const QString& path, int systemError);

enum class Existing {
    Refuse,   // an existing path (see pathTaken) is refused and kept as it is
    Replace,  // an existing regular file is replaced at commit()
};

class CheckedFile : public QIODevice {
public:
    explicit CheckedFile(const QString& path, Existing existing = Existing::Refuse);
    // Unless committed, removes what was written.
    ~CheckedFile() override;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Starts the file. Throws WriteFailure: the path is taken (Refuse), its
    // folder is missing or cannot be written.
    void create();
    // Appends `bytes`. Throws WriteFailure.
    void append(QByteArrayView bytes);
    // Syncs the file, checks its size on disk, gives it its name and syncs
    // its folder. Throws WriteFailure: before the name is given nothing is
    // left; once it is (the folder sync failed), the file stays under its
    // name, since in replace mode the file it replaced is already gone.
    // Writes through the QIODevice interface that failed are reported here.
    void commit();
    // Drops what was written; nothing is left.
    void discard();

    const QString& path() const { return path_; }
    qint64 written() const { return written_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int writeAll(const char* data, qint64 size);
    [[noreturn]] void fail(int systemError);
    int giveName();
    int closeFd();

    QString path_;
    QByteArray dest_;
    QByteArray temp_;  // empty while the file has no name
    Existing existing_;
    int fd_ = -1;
    int error_ = 0;  // the first failed write through the QIODevice interface
    qint64 written_ = 0;
    bool committed_ = false;
};

// Creates the folder `path` and every missing folder above it, one by one,
// owner-only (0700) whatever the umask, and syncs each new folder and the
// folder that holds it: from the outermost folder that already existed down,
// all of them survive a power cut. An existing folder is left as it is. Each
// folder made is appended to `made` as soon as it exists (outermost first),
// so that a caller can take them back. Throws WriteFailure naming the folder
// that could not be made or synced, and why.
void makeFolders(const QString& path, QStringList* made = nullptr);

// Syncs the folder `dir`, making the names in it durable (a file system
// that cannot sync a folder keeps its names safe as they are). Throws
// WriteFailure naming the folder.
void syncFolder(const QString& dir);

// Writes `bytes` as the whole file `path` (see CheckedFile). Throws WriteFailure.
void writeWholeFile(const QString& path, QByteArrayView bytes, Existing existing = Existing::Refuse);

// Copies the file `from` as `to` (see CheckedFile). Throws WriteFailure, or
// Error naming `from` when it is not a regular file (a link, a pipe, a
// device...: see RegularFile) or cannot be read.
void copyWholeFile(const QString& from, const QString& to, Existing existing = Existing::Refuse);
// The same from `source`, already open; `from` is its name in messages.
void copyWholeFile(const RegularFile& source, const QString& from, const QString& to,
                   Existing existing = Existing::Refuse);

} // namespace kivar
