// The pictures and captions of the action buttons, drawn in code so that
// they scale and need no image files.

#include "store/ui/form_kit_ui.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace kivar::FormKit {

namespace {

// Side of the square canvas in pixels. The fixed coordinates in draw() are laid out for 32, so
// changing this alone would crop the pictures or leave them off centre.
constexpr int kSize = 32;

struct Action {
    const char* code;
    const char* caption;
};

// Codes as the tags write them; the last three pictures have no code of their own.
const Action kActions[] = {
    {"A", "Agregar"},          {"M", "Modificar"},       {"E", "Eliminar"},
    {"I", "Imprimir"},         {"O", "Aceptar"},         {"C", "Cancelar"},
    {"S", "Salir"},            {"T", "Eliminar ítem"},   {"IMPORTAR", "Importar"},
    {"R", "Copiar"},           {"FG", "Generar e imprimir"}, {"G", "Generar Disquete"},
    {"F", "Imprimir Formulario"}, {"consultar", "consultar"}, {"detallar", "detallar"},
    {"restaurar", "Reestablecer el valor por defecto"},
};

const QColor kGreen(0x2e, 0x8b, 0x3a), kRed(0xc6, 0x28, 0x28), kBlue(0x1e, 0x5a, 0xa8), kOrange(0xe0, 0x8a, 0x1e),
    kGray(0x55, 0x55, 0x55), kPaper(0xfb, 0xfb, 0xf4);

QPen pen(const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Leaves its own pen and brush on the painter, so callers set theirs again afterwards. With the
// rectangle (4, 3, 18, 25) the text lines fall at y = 8, 12, 16, 20 and 24, stopping short of the
// bottom edge at 28.
void sheet(QPainter& p, const QRectF& r, bool lines = true)
{
    p.setPen(pen(kGray, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    if (!lines) return;
    p.setPen(pen(kGray.lighter(150), 1.2));
    for (qreal y = r.top() + 5; y < r.bottom() - 3; y += 4) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// Every measure is a fraction of the rectangle, so the same printer serves alone and as the small
// one beside the diskette. The painting order matters: the body covers the lower end of the paper,
// and the tray is laid over the body.
void printer(QPainter& p, const QRectF& r)
{
    // paper out of the top, body, tray slot
    sheet(p, QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.45), false);
    p.setPen(pen(kGray, 1.5));
    p.setBrush(QColor(0xb0, 0xb8, 0xc4));
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.35, r.width(), r.height() * 0.45), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.7, r.width() * 0.6, r.height() * 0.3));
    p.setPen(pen(kGreen, 2));
    p.drawPoint(QPointF(r.right() - 4, r.top() + r.height() * 0.48));
}

void diskette(QPainter& p, const QRectF& r)
{
    QPainterPath body;
    body.moveTo(r.topLeft());
    // The top right corner is cut by 15% of each side: in a 24-pixel square the outline leaves the
    // top edge 3.6 pixels before the corner and meets the right edge 3.6 below it.
    body.lineTo(r.right() - r.width() * 0.15, r.top());
    body.lineTo(r.right(), r.top() + r.height() * 0.15);
    body.lineTo(r.bottomRight());
    body.lineTo(r.bottomLeft());
    body.closeSubpath();
    p.setPen(pen(kGray.darker(), 1.5));
    p.setBrush(kBlue);
    p.drawPath(body);
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.45, r.height() * 0.32));
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.5, r.width() * 0.7, r.height() * 0.45));
}

// Compares codes with regard to case, unlike findAction(), so callers pass the spelling from the
// table. An unknown code draws nothing and leaves the canvas transparent.
void draw(QPainter& p, const QString& code)
{
    if (code == QLatin1String("A")) {            // plus
        p.setPen(pen(kGreen, 6));
        p.drawLine(QPointF(16, 6), QPointF(16, 26));
        p.drawLine(QPointF(6, 16), QPointF(26, 16));
    } else if (code == QLatin1String("M")) {     // pencil over a sheet
        // The sheet goes first so that the pencil lies over it.
        sheet(p, QRectF(4, 3, 18, 25));
        p.setPen(pen(kOrange.darker(130), 1.5));
        p.setBrush(kOrange);
        QPolygonF pencil({QPointF(27, 7), QPointF(30, 10), QPointF(15, 25), QPointF(11, 27), QPointF(12, 22)});
        p.drawPolygon(pencil);
    } else if (code == QLatin1String("E")) {     // cross
        p.setPen(pen(kRed, 6));
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
    } else if (code == QLatin1String("I")) {
        printer(p, QRectF(3, 4, 26, 24));
    } else if (code == QLatin1String("O")) {     // check mark
        p.setPen(pen(kGreen, 5));
        p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
    } else if (code == QLatin1String("C")) {     // no-entry sign
        p.setPen(pen(kRed, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 5, 22, 22));
        p.drawLine(QPointF(9, 23), QPointF(23, 9));
    } else if (code == QLatin1String("S")) {     // door and arrow out
        p.setPen(pen(kGray, 1.5));
        p.setBrush(QColor(0xa0, 0x6a, 0x3c));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setPen(pen(kBlue, 3.5));
        p.drawLine(QPointF(13, 16), QPointF(28, 16));
        p.drawPolyline(QPolygonF({QPointF(23, 11), QPointF(28, 16), QPointF(23, 21)}));
    } else if (code == QLatin1String("T")) {     // sheet with a red minus
        sheet(p, QRectF(4, 3, 18, 25));
        p.setPen(pen(kRed, 5));
        p.drawLine(QPointF(16, 24), QPointF(29, 24));
    } else if (code == QLatin1String("IMPORTAR")) {  // arrow down into a tray
        p.setPen(pen(kGray, 2.5));
        p.drawPolyline(QPolygonF({QPointF(4, 20), QPointF(4, 28), QPointF(28, 28), QPointF(28, 20)}));
        p.setPen(pen(kGreen, 4));
        p.drawLine(QPointF(16, 3), QPointF(16, 21));
        p.drawPolyline(QPolygonF({QPointF(9, 14), QPointF(16, 21), QPointF(23, 14)}));
    } else if (code == QLatin1String("R")) {     // two sheets
        sheet(p, QRectF(3, 3, 16, 20));
        sheet(p, QRectF(12, 9, 16, 20));
    } else if (code == QLatin1String("FG")) {    // diskette and printer
        diskette(p, QRectF(2, 2, 17, 17));
        // Drawn second, so the printer covers the lower right corner of the diskette, where the
        // two rectangles overlap between (13, 14) and (19, 19).
        printer(p, QRectF(13, 14, 17, 16));
    } else if (code == QLatin1String("G")) {
        diskette(p, QRectF(4, 4, 24, 24));
    } else if (code == QLatin1String("F")) {     // form with a header band and a stamp
        sheet(p, QRectF(6, 2, 20, 28));
        // Without a pen the band and the stamp get no outline, and the band covers exactly the top
        // six pixels of the sheet's rectangle.
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(6, 2, 20, 6));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(17, 21, 7, 7));
    } else if (code == QLatin1String("consultar")) {  // magnifier
        p.setPen(pen(kBlue, 3.5));
        p.setBrush(QColor(0xdd, 0xee, 0xff));
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.setPen(pen(kGray, 5));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
    } else if (code == QLatin1String("restaurar")) {  // arrow turning back to where it started
        p.setPen(pen(kBlue, 3.5));
        p.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
        // arc starts at 100 degrees and spans 290, ending at 30, which leaves a gap at the upper
        // right; the arrowhead below sits at its start, near the top.
        p.drawArc(QRectF(6, 6, 20, 20), 100 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(17, 6), QPointF(9, 13)}));
    } else if (code == QLatin1String("detallar")) {   // bulleted list
        for (int i = 0; i < 4; ++i) {
            // The four rows fall at y = 6, 13, 20 and 27, which keeps the last one inside the
            // canvas.
            const qreal y = 6 + i * 7;
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(3, y - 2, 4, 4));
            p.setPen(pen(kGray, 2.5));
            p.drawLine(QPointF(10, y), QPointF(29, y));
        }
    }
}

// Ignores case and returns a pointer into the static table, or null for a code it does not hold;
// the callers below test for that.
const Action* findAction(const QString& code)
{
    for (const Action& a : kActions)
        if (code.compare(QLatin1String(a.code), Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

QPixmap picture(const QString& code)
{
    QPixmap pm(kSize, kSize);
    // A new pixmap holds undefined pixels, so it is cleared before the first stroke.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, code);
    return pm;
}

// The picture with its caption written under it, for buttons without text;
// an '&' in the caption underlines the access key.
QPixmap pictureWithCaption(const QString& code, const QString& caption, const QFont& font)
{
    const QFontMetrics fm(font);
    // Never narrower than the picture. A caption 60 pixels wide gives a width of 64 and puts the
    // picture at x = 16; one of 20 pixels keeps the width at 32. The mnemonic flag is passed here
    // as in drawText() below, so the '&' is not measured as a character.
    const int width = qMax(kSize, fm.size(Qt::TextShowMnemonic, caption).width() + 4);
    QPixmap pm(width, kSize + fm.height() + 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap((width - kSize) / 2, 0, picture(code));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, kSize + 2, width, fm.height()), Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    return pm;
}

// Name of the dynamic property that keeps the caption, which otherwise exists only as painted
// pixels on a button without text.
const char* const kPictureCaption = "pictureCaption";

} // namespace

QIcon actionIcon(const QString& code)
{
    const Action* a = findAction(code.trimmed());
    if (!a) return {};
    // Each picture is drawn once and then shared. The key is the table's spelling, so " a " and
    // "A" find the same entry. As the icons hold pixmaps, this belongs to the GUI thread.
    static QHash<QString, QIcon> cache;
    const QString key = QLatin1String(a->code);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, QIcon(picture(key)));
    return *it;
}

QString actionCaption(const QString& code)
{
    const Action* a = findAction(code.trimmed());
    // Captions hold accented letters, so they are read as UTF-8; the codes are plain ASCII and can
    // be read as Latin-1.
    return a ? QString::fromUtf8(a->caption) : QString();
}

// Does nothing for a button whose code is not in the table. The caption is painted with the font
// the button has at this moment, so after a font change this has to be called again.
void SetPictureCaption(QAbstractButton* button, const QString& caption)
{
    const Action* a = findAction(actionOf(button));
    if (!a) return;
    const QPixmap pm = pictureWithCaption(QLatin1String(a->code), caption, button->font());
    button->setIcon(QIcon(pm));
    // Without this the button would scale the tall picture down to its default icon size and the
    // caption would be unreadable.
    button->setIconSize(pm.size());
    button->setProperty(kPictureCaption, caption);
    // Qt derives the access key from a button's text, and here there is none, so it is set by
    // hand. A caption without '&' gives an empty sequence, which removes an earlier shortcut.
    button->setShortcut(QKeySequence::mnemonic(caption));
}

QString PictureCaption(const QAbstractButton* button) { return button->property(kPictureCaption).toString(); }

// Dresses each button by its kind: a tool button shows icon and text separately, a button without
// text gets the caption painted into its picture, and one that already has text keeps it beside
// the icon. Null entries and unknown codes are skipped, and an existing tooltip is kept.
void SetButtonPictures(const QList<QAbstractButton*>& buttons)
{
    for (QAbstractButton* b : buttons) {
        if (!b) continue;
        const QString code = actionOf(b);
        const Action* a = findAction(code);
        if (!a) continue;
        const QString caption = QString::fromUtf8(a->caption);
        if (b->toolTip().isEmpty()) b->setToolTip(caption);
        if (auto* tool = qobject_cast<QToolButton*>(b)) {
            tool->setIcon(actionIcon(code));
            tool->setIconSize(QSize(kSize, kSize));
            tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            if (tool->text().isEmpty()) tool->setText(caption);
        } else if (b->text().isEmpty()) {
            // The button's text stays empty, so a second call comes here again and puts the
            // table's caption back over one set in between.
            SetPictureCaption(b, caption);
            // Painted text is invisible to screen readers, so the caption is also given as the
            // accessible name.
            b->setAccessibleName(caption);
        } else {
            b->setIcon(actionIcon(code));
            b->setIconSize(QSize(kSize, kSize));
        }
    }
}

} // namespace kivar::FormKit
