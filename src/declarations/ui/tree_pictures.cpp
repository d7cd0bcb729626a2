/*
 * Paints small 16 by 16 pixmaps with QPainter and hands them out as icons by name. treePicture
 * looks in a cache kept for the whole run and calls folder or page only on a miss. Pixmaps need
 * the GUI application, so the first call must come after it is created.
 */
#include "declarations/ui/tree_pictures.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace kivar::declarations {

namespace {

QPixmap folder(bool open)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(1, 3, 6, 3);
    if (open) {
        p.drawRect(1, 5, 13, 9);
        p.setBrush(QColor(250, 220, 130));
        // The lighter flap is drawn last because it has to cover the lower part of the back panel.
        p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 14), QPoint(1, 14)}));
    } else {
        p.drawRect(1, 5, 14, 9);
    }
    return pm;
}

QPixmap page(bool filled)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 14);
    if (filled) {
        p.setPen(QColor(20, 60, 160));
        for (int y = 4; y <= 12; y += 2) p.drawLine(5, y, 11, y);
    }
    return pm;
}

} // namespace

QIcon treePicture(const QString& name)
{
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd()) return *it;
    QIcon icon;
    if (name == QLatin1String("cerrada")) icon = QIcon(folder(false));
    else if (name == QLatin1String("abierta")) icon = QIcon(folder(true));
    else if (name == QLatin1String("lleno")) icon = QIcon(page(true));
    else if (name == QLatin1String("vacio")) icon = QIcon(page(false));
    // An unknown name stores a null icon too, so later calls for it also end at the lookup.
    cache.insert(name, icon);
    return icon;
}

} // namespace kivar::declarations
