/*
 * Paints 16 by 16 pixel icons on demand and attaches them to tree nodes. treePicture looks a name
 * up in a cache shared by the whole program and on a miss calls draw, which picks a shape by that
 * name. setNodePicture stores the name beside the icon, so that nodePicture can tell later which
 * picture is showing. The cache has no lock and pixmaps belong to the GUI thread, so calls must
 * come from there.
 */
#include "presentation/ui/tree_pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidgetItem>

namespace kivar {

namespace {

constexpr int kSize = 16;

void folder(QPainter& p, bool open)
{
    p.setPen(QColor(0x80, 0x60, 0x00));
    p.setBrush(QColor(0xf0, 0xc8, 0x40));
    p.drawRect(1, 3, 6, 2);  // the tab
    if (!open) {
        p.drawRect(1, 4, 13, 9);
        return;
    }
    // The open body is one pixel narrower than the closed one, and a lighter flap slanting from
    // (15, 7) to (13, 13) covers its lower part.
    p.drawRect(1, 4, 12, 9);
    p.setBrush(QColor(0xff, 0xe0, 0x80));
    QPainterPath flap;
    flap.moveTo(3, 7);
    flap.lineTo(15, 7);
    flap.lineTo(13, 13);
    flap.lineTo(1, 13);
    flap.closeSubpath();
    p.drawPath(flap);
}

// Lines start at y = 4 and are two pixels apart, so five of them end at y = 12. A sixth would fall
// on the bottom edge at y = 14.
void sheet(QPainter& p, const QColor& fill, int lines)
{
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(fill);
    p.drawRect(3, 1, 10, 13);
    p.setPen(QColor(0x50, 0x50, 0x90));
    for (int i = 0; i < lines; ++i) p.drawLine(5, 4 + 2 * i, 11, 4 + 2 * i);
}

void box(QPainter& p, bool full)
{
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(full ? QColor(0x30, 0x90, 0x30) : QColor(Qt::white));
    p.drawRect(2, 2, 11, 11);
    if (full) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    }
}

void globe(QPainter& p, const QColor& sea)
{
    p.setPen(QColor(0x20, 0x20, 0x60));
    p.setBrush(sea);
    p.drawEllipse(1, 1, 13, 13);
    p.drawLine(8, 1, 8, 14);
    p.drawLine(1, 8, 14, 8);
    // The narrower ellipse adds the curved meridians on both sides of the straight one.
    p.drawEllipse(4, 1, 7, 13);
}

QPixmap draw(const QString& name)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (name == QLatin1String("cerrada")) folder(p, false);
    else if (name == QLatin1String("abierta")) folder(p, true);
    else if (name == QLatin1String("detalle")) sheet(p, Qt::white, 5);
    else if (name == QLatin1String("declaracion")) sheet(p, QColor(0xe0, 0xf0, 0xff), 4);
    else if (name == QLatin1String("anticipo")) {
        // Two lines end at y = 6, which leaves the lower part of the sheet for the sign.
        sheet(p, QColor(0xff, 0xf4, 0xd0), 2);
        p.setPen(QColor(0x00, 0x70, 0x00));
        p.drawText(QRect(3, 6, 10, 9), Qt::AlignCenter, QStringLiteral("$"));
    } else if (name == QLatin1String("vacio")) box(p, false);
    else if (name == QLatin1String("lleno")) box(p, true);
    else if (name == QLatin1String("mundo")) globe(p, QColor(0x60, 0xa0, 0xe0));
    else if (name == QLatin1String("argentina")) {
        // Without a pen each band fills exactly its four rows: 2 to 5, 6 to 9 and 10 to 13. An
        // outline would spill into the next band.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x74, 0xac, 0xdf));
        p.drawRect(0, 2, 16, 4);
        p.drawRect(0, 10, 16, 4);
        p.setBrush(Qt::white);
        p.drawRect(0, 6, 16, 4);
        p.setBrush(QColor(0xf6, 0xb4, 0x0e));
        p.drawEllipse(6, 6, 4, 4);
    } else if (name == QLatin1String("lt")) {
        sheet(p, Qt::white, 0);
        p.setPen(QColor(0x90, 0x10, 0x10));
        QFont f = p.font();
        // A size in pixels keeps the letters inside the sheet whatever the screen's resolution in
        // dots per inch.
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(3, 1, 10, 13), Qt::AlignCenter, QStringLiteral("LT"));
    } else {
        // The null pixmap tells treePicture that the name has no picture.
        return {};
    }
    return pm;
}

} // namespace

QIcon treePicture(const QString& name)
{
    // Unknown names are cached too, as null icons, so each name is drawn or rejected once.
    static QHash<QString, QIcon> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    const QPixmap pm = draw(name);
    const QIcon icon = pm.isNull() ? QIcon() : QIcon(pm);
    cache.insert(name, icon);
    return icon;
}

void setNodePicture(QTreeWidgetItem* node, const QString& name)
{
    if (!node) return;
    node->setIcon(0, treePicture(name));
    node->setData(0, kNodePictureRole, name);
}

// A null node, or one that was never given a picture, yields an empty string; nodeKey below
// follows the same rule.
QString nodePicture(const QTreeWidgetItem* node) { return node ? node->data(0, kNodePictureRole).toString() : QString(); }
QString nodeKey(const QTreeWidgetItem* node) { return node ? node->data(0, kNodeKeyRole).toString() : QString(); }

} // namespace kivar
