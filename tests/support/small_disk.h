#pragma once
// A small file system of its own (a tmpfs mounted on a private folder) that
// a test fills to a chosen level: a full disk at the exact byte where a
// write runs out of room. Needs the right to mount (root); a test skips
// itself when the mount is refused.

#include <QString>
#include <QTemporaryDir>

namespace kivar::test {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Fills the disk with a hidden file until `free` bytes are left (as the
    // file system counts them: in whole pages).
    void leaveFree(qint64 free);
    qint64 freeBytes() const;
    // Makes the file system read-only (or writable again).
    bool setReadOnly(bool readOnly);
    // Every name in the folder but the filler.
    QStringList entries() const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace kivar::test
