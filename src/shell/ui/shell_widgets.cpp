/*
 * Supplies the shell's shared title, colour and drawn icon, places forms on the screen and saves
 * the icon to disk. The title also names the icon file, so changing it changes the path that
 * iconFilePath gives.
 */
#include "shell/ui/shell_widgets.h"

#include "store/checked_file.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace kivar {

QString applicationTitle() { return QStringLiteral("Ag de Recaudación - Provincia de Tarsia"); }

QColor mainBackgroundColor() { return QColor(0x64, 0x76, 0xA2); }

namespace {
QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    p.fillPath(frame, mainBackgroundColor());
    // Integer division gives 0 below size 24, hence the minimum of 1: size 16 gets a pen of 1,
    // size 48 one of 2.
    p.setPen(QPen(QColor(0x24, 0x30, 0x58), qMax(1, size / 24)));
    p.drawPath(frame);
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setItalic(true);
    f.setPixelSize(qMax(6, size * 9 / 20));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("AR"));
    return pm;
}
} // namespace

QIcon programIcon()
{
    // Drawn once, on the first call, which needs a running QGuiApplication because it paints
    // pixmaps.
    static const QIcon icon = [] {
        QIcon i;
        for (int s : {16, 32, 48, 64}) i.addPixmap(drawIcon(s));
        return i;
    }();
    return icon;
}

void centrarFormulario(QWidget* form, int dx, int dy)
{
    // dx and dy are divisors below, so zero leaves the form where it is.
    if (!form || dx == 0 || dy == 0) return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QSize f = form->frameSize().isValid() ? form->frameSize() : form->size();
    // With dx 2, a form 800 wide on a screen 1920 wide starting at 0 lands at x = 560; a larger dx
    // moves it left.
    form->move(s.x() + (s.width() - f.width()) / dx, s.y() + (s.height() - f.height()) / dy);
}

QString iconFilePath(const QString& dir) { return QDir(dir).filePath(applicationTitle() + QStringLiteral(".ico")); }

bool graboIcono(const QIcon& icon, const QString& dir)
{
    const QImage image = icon.pixmap(32, 32).toImage();
    if (image.isNull()) return false;
    // A real icon file where the ico writer is present, else PNG content.
    const QByteArray format = QImageWriter::supportedImageFormats().contains("ico") ? "ico" : "png";
    // Encoded in memory first, so an encoding failure returns before any earlier file is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, format).write(image)) return false;
    try {
        writeWholeFile(iconFilePath(dir), bytes, Existing::Replace);
    } catch (const WriteFailure&) {
        return false;
    }
    return true;
}

} // namespace kivar
