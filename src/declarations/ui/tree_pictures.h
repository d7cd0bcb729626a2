#pragma once
// The pictures of the declaration tree: "cerrada" and "abierta" for the root,
// "lleno" and "vacio" for a part with or without rows. Drawn in code.

#include <QIcon>
#include <QString>

namespace kivar::declarations {

QIcon treePicture(const QString& name);

} // namespace kivar::declarations
