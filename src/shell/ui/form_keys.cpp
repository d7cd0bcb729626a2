#include "shell/ui/form_keys.h"

#include "shell/ui/grid_focus.h"
#include "shell/ui/shell_widgets.h"
#include "store/ui/form_kit_ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QToolButton>

namespace kivar {

namespace {

const char* const kKeysName = "kivar_form_keys";

bool isAccessLetter(QChar c)
{
    const QChar l = c.toLower();
    return (l >= QLatin1Char('a') && l <= QLatin1Char('z')) || (l >= QLatin1Char('0') && l <= QLatin1Char('9'));
}

QString withoutAccessKey(QString text)
{
    for (int i = 0; i < text.size() - 1; ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        text.remove(i, 1);
        --i;
    }
    return text;
}

// A helper button's tooltip before its key was added, and its name with the key.
const char* const kPlainTip = "kivar_plain_tooltip";
const char* const kNameKey = "kivar_name_key";

bool hasLetter(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))); }

bool keyFromName(QAbstractButton* b)
{
    if (hasLetter(b->text()) || hasLetter(FormKit::PictureCaption(b)) || !hasLetter(b->accessibleName())) return false;
    if (!b->property(kPlainTip).isValid()) {
        b->setProperty(kPlainTip, b->toolTip());
        b->setProperty(kNameKey, b->accessibleName());
    }
    return true;
}

// A text of the window that can carry an access key: a button's caption, a
// label, a frame's title or a tab; read and written through the control.
struct Caption {
    QWidget* widget;
    int tab;  // the tab's index for a tab bar, else -1
    bool button;

    // A button without text carries its caption under its picture; a helper
    // button with no letter to show ("<", a picture alone) takes its key
    // from its accessible name, and its tooltip says it.
    QString text() const
    {
        if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
            if (keyFromName(b)) return b->property(kNameKey).toString();
            return b->text().isEmpty() ? FormKit::PictureCaption(b) : b->text();
        }
        if (auto* l = qobject_cast<QLabel*>(widget)) return l->text();
        if (auto* g = qobject_cast<QGroupBox*>(widget)) return g->title();
        return static_cast<QTabBar*>(widget)->tabText(tab);
    }
    void setText(const QString& t) const
    {
        if (auto* b = qobject_cast<QAbstractButton*>(widget); b && keyFromName(b)) {
            b->setProperty(kNameKey, t);
            b->setShortcut(QKeySequence::mnemonic(t));
            const QString tip = b->property(kPlainTip).toString();
            const QChar k = accessKeyOf(t);
            b->setToolTip(k.isNull() ? tip : tip + QStringLiteral(" (Alt+%1)").arg(k.toUpper()));
        } else if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
            if (b->text().isEmpty() && !FormKit::PictureCaption(b).isEmpty()) FormKit::SetPictureCaption(b, t);
            else b->setText(t);
        }
        else if (auto* l = qobject_cast<QLabel*>(widget)) l->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(widget)) g->setTitle(t);
        else static_cast<QTabBar*>(widget)->setTabText(tab, t);
    }
};

bool isPushButton(const QWidget* w);

// The form `w` belongs to: its window, or, inside a main window's work area,
// the form its subwindow holds. The access keys of a form shown in the work
// area are its own: Qt fires them only while that subwindow has the focus.
QWidget* formOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p->parentWidget())) return p;
    return nullptr;
}

// The keys the menu bar of the main window holding `form` answers while the
// form has the focus; none for a form that is a window of its own.
QSet<QChar> menuKeysAround(QWidget* form)
{
    QSet<QChar> keys;
    if (form->isWindow()) return keys;
    auto* mainWindow = qobject_cast<QMainWindow*>(form->window());
    if (!mainWindow || !mainWindow->menuWidget()) return keys;
    for (QAction* a : mainWindow->menuWidget()->actions())
        if (const QChar k = accessKeyOf(a->text()); !k.isNull() && a->isVisible()) keys.insert(k);
    return keys;
}

// The window's captions, push buttons first (in the order they were made),
// then every other one; rich-text labels and empty captions stay out.
QList<Caption> captionsOf(QWidget* window)
{
    QList<Caption> buttons, others;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (formOf(w) != window) continue;
        if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) others.append({w, i, false});
        } else if (isPushButton(w)) {
            buttons.append({w, -1, true});
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w)) {
            others.append({w, -1, false});
        } else if (auto* l = qobject_cast<QLabel*>(w); l && l->textFormat() != Qt::RichText) {
            others.append({w, -1, false});
        }
    }
    QList<Caption> all;
    for (const Caption& c : std::as_const(buttons))
        if (hasLetter(withoutAccessKey(c.text()))) all.append(c);
    for (const Caption& c : std::as_const(others))
        if (!accessKeyOf(c.text()).isNull()) all.append(c);
    return all;
}

// Where in `plain` a free access letter is: the first letter when `first`
// only, else the first free one; -1 when none.
int freeLetter(const QString& plain, const QSet<QChar>& taken, bool firstOnly)
{
    for (int i = 0; i < plain.size(); ++i) {
        if (plain.at(i).isSpace()) continue;
        if (isAccessLetter(plain.at(i)) && !taken.contains(plain.at(i).toLower())) return i;
        if (firstOnly) return -1;
    }
    return -1;
}

QString marked(const QString& plain, int at) { return plain.left(at) + QLatin1Char('&') + plain.mid(at); }

bool isPushButton(const QWidget* w) { return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w); }

// A "Canc" or "Salir" of the form shown, enabled or not.
bool leavingButtonShown(QWidget* form)
{
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        const QString code = FormKit::actionOf(b);
        if (formOf(b) == formOf(form) && b->isVisibleTo(form) && (code == QLatin1String("C") || code == QLatin1String("S")))
            return true;
    }
    return false;
}

void pressAsClick(QAbstractButton* b)
{
    // The focus leaves the entry first, as a click would take it: the
    // entry's own checks on leaving run before the button acts.
    b->setFocus(Qt::OtherFocusReason);
    b->click();
}

// One key per shared action, whatever the form. The letters stay clear of
// the main window's menus (Archivo, Ver, Ayuda), whose keys a form in its
// work area cannot take; the print actions, never shown together, share I.
struct SharedKey {
    const char* code;
    char key;
};
constexpr SharedKey kSharedKeys[] = {
    {"O", 'p'},        // Aceptar, "Acep"
    {"C", 'c'},        // Cancelar, "Canc"
    {"S", 's'},        // Salir
    {"A", 'g'},        // Agregar, "Agre"
    {"M", 'm'},        // Modificar, "Mod"
    {"E", 'e'},        // Eliminar, "Elim"
    {"I", 'i'},        // Imprimir, "Imp"
    {"F", 'i'},        // Imprimir Formulario, "Imp"
    {"FG", 'i'},       // Generar e imprimir, "Imp"
    {"G", 'd'},        // Generar Disquete, "GenDis"
    {"T", 't'},        // Eliminar ítem, "SprItem"
    {"R", 'o'},        // Copiar, "Copiar DDJJ"
    {"IMPORTAR", 'r'}, // Importar
};

class FormKeys : public QObject {
public:
    explicit FormKeys(QWidget* form) : QObject(form), form_(form)
    {
        setObjectName(QLatin1String(kKeysName));
        form->installEventFilter(this);
        tabsLeaveGrids();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_) return false;
        if (event->type() == QEvent::Show) {
            tabsLeaveGrids();
            assignAccessKeys(form_);
            encabezadosAlTexto(form_);
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier) return false;
        if (key->key() == Qt::Key_Escape) return escape();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return enter();
        return false;
    }

private:
    // Grids built after the form are picked up when it shows.
    void tabsLeaveGrids()
    {
        for (QAbstractItemView* v : form_->findChildren<QAbstractItemView*>()) v->setTabKeyNavigation(false);
        showGridFocus(form_);
    }

    bool escape()
    {
        return leaveAsEscape(form_) != Leaving::NoButton;  // else the dialog's own Esc: it closes
    }

    bool enter()
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus && formOf(focus) == form_ && isPushButton(focus) && focus->isEnabled()) {
            static_cast<QAbstractButton*>(focus)->click();
            return true;
        }
        if (QAbstractButton* accept = actionButton(form_, QStringLiteral("O"))) {
            pressAsClick(accept);
            return true;
        }
        return false;
    }

    QWidget* form_;
};

} // namespace

QChar accessKeyOf(const QString& text)
{
    for (int i = 0; i < text.size() - 1; ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

QChar sharedActionKey(const QString& code)
{
    for (const SharedKey& k : kSharedKeys)
        if (code == QLatin1String(k.code)) return QLatin1Char(k.key);
    return {};
}

Leaving leaveAsEscape(QWidget* form)
{
    if (QAbstractButton* cancel = actionButton(form, QStringLiteral("C"))) {
        pressAsClick(cancel);
        return Leaving::Pressed;
    }
    // Editing without a cancel button: what was typed stays.
    if (actionButton(form, QStringLiteral("O"))) return Leaving::Stays;
    if (QAbstractButton* leave = actionButton(form, QStringLiteral("S"))) {
        pressAsClick(leave);
        return Leaving::Pressed;
    }
    // A leaving button shown but disabled (a run in progress): not now.
    return leavingButtonShown(form) ? Leaving::Stays : Leaving::NoButton;
}

bool keepsUser(QWidget* form)
{
    return actionButton(form, QStringLiteral("O")) || leavingButtonShown(form);
}

QAbstractButton* actionButton(QWidget* form, const QString& code)
{
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (formOf(b) != formOf(form) || !b->isVisibleTo(form) || !b->isEnabled()) continue;
        if (FormKit::actionOf(b) == code) return b;
    }
    return nullptr;
}

void assignAccessKeys(QWidget* window)
{
    if (!window) return;
    const QList<Caption> captions = captionsOf(window);
    // The main window's menus keep their keys: a form in its work area takes others.
    QSet<QChar> taken = menuKeysAround(window);
    QHash<QChar, int> holder;  // key -> index in captions
    QList<int> pending;
    // The shared actions' buttons take their key of the table first, where
    // their caption holds that letter.
    QSet<int> shared;
    for (int i = 0; i < captions.size(); ++i) {
        if (!captions[i].button) continue;
        const QChar k = sharedActionKey(FormKit::actionOf(static_cast<QAbstractButton*>(captions[i].widget)));
        const QString plain = withoutAccessKey(captions[i].text());
        const int at = k.isNull() || taken.contains(k) ? -1 : int(plain.toLower().indexOf(k));
        if (at < 0) continue;
        taken.insert(k);
        holder.insert(k, i);
        captions[i].setText(marked(plain, at));
        shared.insert(i);
    }
    // A key a caption already has stays when no earlier caption holds it;
    // push buttons come first, so a button keeps its key before a label.
    for (int i = 0; i < captions.size(); ++i) {
        if (shared.contains(i)) continue;
        const QChar k = accessKeyOf(captions[i].text());
        if (!k.isNull() && !taken.contains(k)) {
            taken.insert(k);
            holder.insert(k, i);
        } else {
            pending << i;
        }
    }
    const auto give = [&](int i, const QString& plain, int at) {
        const QChar k = plain.at(at).toLower();
        taken.insert(k);
        holder.insert(k, i);
        captions[i].setText(marked(plain, at));
    };
    // Buttons without a key take their first letter when free ("Canc" its C
    // before "Acep" its c), then any free letter of their caption.
    QList<int> rest;
    for (int i : std::as_const(pending)) {
        const QString plain = withoutAccessKey(captions[i].text());
        const int at = captions[i].button ? freeLetter(plain, taken, true) : -1;
        if (at >= 0) give(i, plain, at);
        else rest << i;
    }
    for (int i : std::as_const(rest)) {
        const QString plain = withoutAccessKey(captions[i].text());
        const int at = freeLetter(plain, taken, false);
        if (at >= 0) {
            give(i, plain, at);
            continue;
        }
        captions[i].setText(plain);  // a duplicate key is worse than none
        if (!captions[i].button) continue;
        // Every letter of the button is taken: one held by a label or a
        // frame that can move to another free letter of its own goes there.
        for (int j = 0; j < plain.size(); ++j) {
            const QChar k = plain.at(j).toLower();
            if (!isAccessLetter(k) || !holder.contains(k) || captions[holder[k]].button) continue;
            const int other = holder[k];
            const QString otherPlain = withoutAccessKey(captions[other].text());
            const int moved = freeLetter(otherPlain, taken, false);
            if (moved < 0) continue;
            give(other, otherPlain, moved);
            give(i, plain, j);
            break;
        }
    }
}

void installFormKeys(QWidget* form)
{
    if (!form || form->findChild<QObject*>(QLatin1String(kKeysName), Qt::FindDirectChildrenOnly)) return;
    new FormKeys(form);
}

} // namespace kivar
