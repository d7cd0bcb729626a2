#pragma once
// Folders standing in for removable volumes: each holds at most `capacity`
// bytes, counting the files already in it.

#include "presentation/output_media.h"

#include <QDir>
#include <QFileInfo>

namespace kivar::test {

struct FolderVolumes : VolumeSource {
    qint64 capacity = kBytesPorDisquete;
    QList<Volume> list;
    QList<Volume> volumes() override { return list; }
    qint64 freeBytes(const Volume& v) override
    {
        QDir d(v.root);
        if (!d.exists()) return -1;
        qint64 used = 0;
        for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden)) used += f.size();
        return capacity - used;
    }
};

} // namespace kivar::test
