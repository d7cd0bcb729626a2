/*
 * Gives the shell's windows their shared look and geometry: the program's icon, form size and
 * position, column widths and helper buttons. The icon is painted in code by drawIcon, collected
 * in several sizes by programIcon, and can be written to disk by graboIcono. The form helpers act
 * on the widgets they are handed and keep no state, so they can be called again when the contents
 * change.
 */
#include "shell/ui/shell_widgets.h"

#include "store/checked_file.h"
#include "store/ui/form_kit_ui.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QFont>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace kivar {

QString applicationTitle() { return QStringLiteral("Ag de Recaudación - Provincia de Tarsia"); }

QColor mainBackgroundColor() { return QColor(0x64, 0x76, 0xA2); }

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset puts the outline on pixel centres. All measures follow the size: at 48
    // the corner radius is 8, the pen 2 and the letters 21 pixels; at 16 the pen would round down
    // to 0 and is held at 1, with letters of 7.
    frame.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    p.fillPath(frame, mainBackgroundColor());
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

QIcon programIcon()
{
    // Drawn on the first call and shared afterwards. Pixmaps need a running QGuiApplication, so
    // the first call must come after it is created.
    static const QIcon icon = [] {
        QIcon i;
        for (int s : {16, 32, 48, 64}) i.addPixmap(drawIcon(s));
        return i;
    }();
    return icon;
}

void centrarFormulario(QWidget* form, int dx, int dy)
{
    // A zero divisor leaves the form untouched, neither resized nor moved, and keeps the divisions
    // below valid.
    if (!form || dx == 0 || dy == 0) return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->availableGeometry();
    // What a window manager adds around the window before it is shown.
    const QSize frame = form->isVisible() ? form->frameSize() - form->size() : QSize(8, 32);
    const QSize room = s.size() - frame;
    if (form->minimumSize() != form->maximumSize()) {
        // At the size its layout needs in any of its states, within the screen.
        QSize need = FormKit::SizeForAllStates(form);
        // A size that was set explicitly is treated as a lower bound, so the form is not shrunk to
        // its layout's need.
        if (form->testAttribute(Qt::WA_Resized)) need = need.expandedTo(form->size());
        // The order lets the minimum size win over the screen. With a need of 900 and room for
        // 792, a minimum of 600 gives 792, while a minimum of 850 gives 850.
        form->resize(need.boundedTo(room).expandedTo(form->minimumSize()));
    }
    const QSize f = form->isVisible() ? form->frameSize() : form->size();
    // Centred as the divisors say, never past the screen's top or left edge.
    const int x = s.x() + std::max(0, (s.width() - f.width()) / dx);
    // A larger divisor places the form higher: 1000 free and a height of 400 give 300 with dy 2,
    // and 200 with dy 3. A form taller than the screen gives 0.
    const int y = s.y() + std::max(0, (s.height() - f.height()) / dy);
    form->move(x, y);
}

void encabezadosAlTexto(QWidget* form)
{
    for (QAbstractItemView* view : form->findChildren<QAbstractItemView*>()) {
        QHeaderView* header = nullptr;
        if (auto* table = qobject_cast<QTableView*>(view)) header = table->horizontalHeader();
        else if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->header();
        if (!header || header->isHidden() || !view->model()) continue;
        const QFontMetrics fm(header->font());
        // The header's own margins, and room for the sort arrow.
        const int extra = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 16;
        for (int i = 0; i < header->count(); ++i) {
            // The header sets the width of stretched and fit-to-contents columns itself, so these
            // are left to it.
            if (header->isSectionHidden(i) || header->sectionResizeMode(i) == QHeaderView::Stretch
                || header->sectionResizeMode(i) == QHeaderView::ResizeToContents)
                continue;
            const QString text = view->model()->headerData(i, Qt::Horizontal).toString();
            int need = 0;
            // A caption may hold several lines, and the widest one decides.
            for (const QString& line : text.split(QLatin1Char('\n'))) need = std::max(need, fm.horizontalAdvance(line));
            need += extra;
            // The style's own measure of the header (its font may be bolder
            // than the view's), and the rows the grid shows.
            need = std::max({need, header->sectionSizeHint(i), view->sizeHintForColumn(i)});
            // Columns only grow. A need of 120 widens a column of 100 to 120 and leaves one of 150
            // alone.
            if (header->sectionSize(i) < need) header->resizeSection(i, need);
        }
    }
}

QString iconFilePath(const QString& dir) { return QDir(dir).filePath(applicationTitle() + QStringLiteral(".ico")); }

bool graboIcono(const QIcon& icon, const QString& dir)
{
    const QImage image = icon.pixmap(32, 32).toImage();
    if (image.isNull()) return false;
    // A real icon file where the ico writer is present, else PNG content.
    const QByteArray format = QImageWriter::supportedImageFormats().contains("ico") ? "ico" : "png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The picture is encoded in memory first, so a failed encoding returns before any earlier icon
    // file is touched.
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, format).write(image)) return false;
    try {
        writeWholeFile(iconFilePath(dir), bytes, Existing::Replace);
    } catch (const WriteFailure&) {
        return false;
    }
    return true;
}

void botonAuxiliar(QPushButton* button, const QString& nombre)
{
    button->setFocusPolicy(Qt::ClickFocus);
    // Buttons in a QDialog are auto-default unless told otherwise, so clearing the default flag
    // alone would still let Enter reach this one.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setAccessibleName(nombre);
}

} // namespace kivar
