#pragma once
// The small pictures of the program's trees, drawn in code and kept by name:
// "cerrada", "abierta" (folders), "detalle", "vacio", "lleno", "anticipo",
// "declaracion", "argentina", "mundo", "lt". An unknown name gives a null icon.

#include <QIcon>
#include <QStringList>

class QTreeWidgetItem;

namespace kivar {

// Where a tree node keeps its key and the name of the picture it shows.
constexpr int kNodeKeyRole = Qt::UserRole;
constexpr int kNodePictureRole = Qt::UserRole + 1;

QIcon treePicture(const QString& name);

// Shows the picture `name` on the node and keeps the name with it.
void setNodePicture(QTreeWidgetItem* node, const QString& name);
QString nodePicture(const QTreeWidgetItem* node);
QString nodeKey(const QTreeWidgetItem* node);

} // namespace kivar
