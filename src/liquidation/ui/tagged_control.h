#pragma once
// A control of a liquidation form made with its objectName and tag.

#include <QString>
#include <QWidget>

namespace kivar {

template <typename T>
T* taggedControl(const char* name, const char* tag, QWidget* parent)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromUtf8(name));
    w->setProperty("tag", QString::fromUtf8(tag));
    return w;
}

} // namespace kivar
