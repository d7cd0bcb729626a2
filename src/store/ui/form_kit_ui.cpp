/*
 * Ties a form's widgets to the rules compiled from their "tag" property and to record fields named
 * by their "dataField" property. A table kept on the form holds the compiled rules, and the
 * form-wide calls fetch it through TagTable::of(), which first brings it up to date. ApplyState()
 * remembers the state number on the form, and SizeForAllStates() depends on that number.
 * LoadControls() and StoreControls() pass values through setControlValue() and controlValue(),
 * which pick the treatment by widget class. CheckRequired() belongs before StoreControls(),
 * because a CUIT, date or year that is not acceptable is stored as an invalid QVariant.
 */
#include "store/ui/form_kit_ui.h"

#include "store/form_kit.h"
#include "store/tags.h"
#include "store/ui/entry_controls.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace kivar::FormKit {

namespace {

const char* const kTagProperty = "tag";
// A control with this property set gets a table entry even without a tag, so that it can still be
// loaded and stored.
const char* const kDataFieldProperty = "dataField";
const char* const kTableName = "kivar_formkit_tags";
// Holds the last state given to ApplyState(); as long as it is unset, SizeForAllStates() measures
// only the form as it stands.
const char* const kStateProperty = "kivar_state";

// The compiled tags of one form, kept as a child object of the form so that
// it goes with it. A control whose tag text changed since it was compiled is
// compiled again; controls added later are picked up on the next look.
class TagTable : public QObject {
public:
    struct Entry {
        // Turns null when the widget is deleted, so loops over the entries must test it before
        // use.
        QPointer<QWidget> widget;
        // The text the rules were compiled from; refresh() compares it with the live property to
        // see whether they are stale.
        QString tag;
        TagRules rules;
    };

    explicit TagTable(QWidget* form) : QObject(form), form_(form)
    {
        setObjectName(QLatin1String(kTableName));
        refresh();
    }

    // Returns the form's one table, creating it on first use. The class has no Q_OBJECT, so the
    // lookup cannot tell it from other QObjects by type: the object name is what singles it out
    // and must stay unique among the form's direct children.
    static TagTable* of(QWidget* form)
    {
        auto* t = form->findChild<TagTable*>(QLatin1String(kTableName), Qt::FindDirectChildrenOnly);
        if (!t) t = new TagTable(form);
        else t->refresh();
        return t;
    }

    // The next of() call on the same form replaces the contents behind this reference, so do not
    // keep entries or rule pointers across calls that may look the table up again.
    const QList<Entry>& entries() const { return entries_; }

    const TagRules* rulesOf(const QWidget* w) const
    {
        for (const Entry& e : entries_)
            if (e.widget == w) return &e.rules;
        return nullptr;
    }

private:
    // Keeps the table in step with the form: new tagged controls, changed tags
    // and deleted controls. Only a changed tag is compiled again.
    void refresh()
    {
        QList<Entry> next;
        const QList<QWidget*> all = form_->findChildren<QWidget*>();
        next.reserve(all.size());
        // Lookups start just after the previous match. While the widgets keep their order, the
        // entry sought is the first one tried, which avoids a full scan per widget; after a
        // reorder the modulo wraps round and still covers the whole list.
        int cursor = 0;
        for (QWidget* w : all) {
            const QVariant tagValue = w->property(kTagProperty);
            const QString tag = tagValue.toString();
            // A control with neither a tag nor a data field has nothing to manage. One with only a
            // data field goes on with an empty tag.
            if (!tagValue.isValid() && w->property(kDataFieldProperty).toString().isEmpty()) continue;
            const Entry* old = nullptr;
            for (int k = 0; k < entries_.size() && !old; ++k) {
                const int i = (cursor + k) % int(entries_.size());
                if (entries_[i].widget == w) {
                    old = &entries_[i];
                    cursor = i + 1;
                }
            }
            if (old && old->tag == tag) next.append(*old);
            else next.append({w, tag, TagRules::compile(tag)});
        }
        // Swapped in only at the end, because `old` points into entries_ during the loop. Entries
        // of deleted widgets drop out here, as they match nothing in the new list.
        entries_ = std::move(next);
    }

    QWidget* form_;
    QList<Entry> entries_;
};

bool isTagged(const QWidget* w) { return w->property(kTagProperty).isValid(); }

// The widget named `name` in the form (the form itself for an empty name or its own name).
QWidget* findContainer(QWidget* form, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n == form->objectName()) return form;
    // Searches at any depth and gives null when there is no such widget; callers decide whether
    // that means nothing or the whole form.
    return form->findChild<QWidget*>(n);
}

// Starts at the parent, so a container does not count as inside itself.
bool isInside(const QWidget* w, const QWidget* container)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == container) return true;
    return false;
}

// The control's own hidden/disabled flags and those of its parents up to the container.
bool shownWithin(const QWidget* w, const QWidget* container, bool ownFlag)
{
    // isHidden() reads the explicit flag, unlike isVisible(), which is also false while the window
    // has not been shown yet. With ownFlag false the caller has already decided about the control
    // itself from its tag.
    if (ownFlag && w->isHidden()) return false;
    for (const QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget())
        if (p->isHidden()) return false;
    return true;
}

// Reads WA_ForceDisabled because isEnabled() is also false when just a parent is disabled, which
// would let the container's own state, or that of something above it, leak into the answer.
bool enabledWithin(const QWidget* w, const QWidget* container, bool ownFlag)
{
    if (ownFlag && w->testAttribute(Qt::WA_ForceDisabled)) return false;
    for (const QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget())
        if (p->testAttribute(Qt::WA_ForceDisabled)) return false;
    return true;
}

bool isEntry(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w);
}

// The message an entry control gives for what it holds now; empty when acceptable.
QString entryProblem(QWidget* w)
{
    if (auto* c = qobject_cast<CuitField*>(w)) return c->check(c->text());
    if (auto* d = qobject_cast<DateField*>(w)) return d->check(d->text());
    // Also covers CoefficientField, which derives from ValidatedField.
    if (auto* v = qobject_cast<ValidatedField*>(w)) return v->check(v->text());
    if (auto* y = qobject_cast<YearField*>(w)) return y->check(y->text());
    return {};
}

// The name a user reads for a control: its buddy label's text, else its name.
QString readableName(QWidget* form, QWidget* control)
{
    for (QLabel* label : form->findChildren<QLabel*>()) {
        // A label whose text comes out blank is passed over and the search goes on. For example
        // "Razón &social :" loses the ampersand, then the colon, and the second trim removes the
        // space left before it, giving "Razón social".
        if (label->buddy() != control) continue;
        QString text = label->text();
        text.remove(QLatin1Char('&')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text = text.trimmed();
        while (text.endsWith(QLatin1Char(':'))) text.chop(1);
        text = text.trimmed();
        if (!text.isEmpty()) return text;
    }
    if (!control->accessibleName().isEmpty()) return control->accessibleName();
    return control->objectName();
}

// Controls in the order the user moves through them (the focus chain), then any others.
QList<QWidget*> inTabOrder(QWidget* form, const QList<QWidget*>& controls)
{
    QList<QWidget*> ordered;
    // The focus chain is a ring through the whole window, so the walk starts at the window and
    // ends when it comes back there.
    QWidget* start = form->window();
    QWidget* w = start;
    // The limit only stops a chain that does not lead back to its start.
    for (int guard = 0; guard < 100000; ++guard) {
        if (controls.contains(w) && !ordered.contains(w)) ordered.append(w);
        w = w->nextInFocusChain();
        if (!w || w == start) break;
    }
    for (QWidget* c : controls)
        if (!ordered.contains(c)) ordered.append(c);
    return ordered;
}

// Compares values that may have come from different types, such as a record field and a combo's
// item data: first as they are, then as decimals, last as text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a == b) return true;
    // Two invalid values were already equal above. Without this line an invalid value would match
    // an empty string in the text comparison.
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull()) return false;
    const auto da = toDecimal(a), db = toDecimal(b);
    if (da && db) return *da == *db;
    return a.toString() == b.toString();
}

// How a value reads in a plain text box or label.
QString displayText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    const int t = v.userType();
    if (t == qMetaTypeId<Money>()) return formatMask(v.value<Money>(), QStringLiteral("#,###,##0.00"));
    if (t == qMetaTypeId<Coefficient>()) return formatMask(v.value<Coefficient>(), QStringLiteral("0.00000000"));
    if (t == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The time of day is dropped, so storing back from a plain text box does not return it.
    if (t == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Takes text day first, then as an ISO date; text that fits neither gives an invalid QDate, which
// empties a DateField.
QDate dateOf(const QVariant& v)
{
    if (v.userType() == QMetaType::QDate) return v.toDate();
    if (v.userType() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

// One item with data is enough to make the combo work by data instead of by text, both when
// reading and when setting it.
bool comboHasData(const QComboBox* combo)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).isValid()) return true;
    return false;
}

// Whether a DEF or stored text means "checked".
bool truthOf(const QVariant& v)
{
    if (v.userType() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("si") || t == QStringLiteral("sí")) return true;
    bool ok = false;
    // Any whole number but zero is true: "-1" and "1" check the box, while "0", an empty text and
    // "1.5", which does not parse as a whole number, leave it unchecked.
    const long long n = t.toLongLong(&ok);
    return ok && n != 0;
}

// Sets a control to its tag's default. The default's meaning depends on the widget: an index or
// item text for a combo, a truth value for a check box, a number for a spin box and text for the
// rest.
void clearToDefault(QWidget* w, const QString& def)
{
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        bool isIndex = false;
        const int index = def.trimmed().toInt(&isIndex);
        // A number is taken as an index, not as item text. With five items "0" selects the first,
        // while "-1" or "9" leaves nothing selected.
        if (def.trimmed().isEmpty() || (isIndex && (index < 0 || index >= combo->count()))) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable()) combo->clearEditText();
        } else if (isIndex) {
            combo->setCurrentIndex(index);
        } else {
            const int found = combo->findText(def);
            combo->setCurrentIndex(found);
            if (found < 0 && combo->isEditable()) combo->setEditText(def);
        }
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(truthOf(def));
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // Text that is not a number counts as 0, and the spin box then brings the value into its
        // own range.
        spin->setValue(def.trimmed().isEmpty() ? spin->minimum() : def.trimmed().toInt());
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // A blank default stays as written (one space in a year entry): it reads as empty.
        if (def.trimmed().isEmpty()) line->setText(def);
        else setControlValue(w, def);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(def);
    else if (auto* text = qobject_cast<QTextEdit*>(w)) text->setPlainText(def);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(def);
}

// Collects the controls that take part in a load or store for one data source. An unknown
// container gives an empty list, so nothing is loaded or stored, whereas CheckRequired() falls
// back to the whole form.
QList<QWidget*> boundControls(QWidget* form, const QString& dataSource, const QString& container)
{
    QList<QWidget*> out;
    QWidget* box = findContainer(form, container);
    if (!box) {
        qWarning("FormKit: no container named %s", qPrintable(container));
        return out;
    }
    for (const auto& e : TagTable::of(form)->entries()) {
        QWidget* w = e.widget;
        if (!w || (box != form && !isInside(w, box))) continue;
        if (w->property(kDataFieldProperty).toString().trimmed().isEmpty()) continue;
        // Tested before the comparison with the request, so a control marked NO stays out even if
        // the caller asks for a source called "NO".
        if (e.rules.dataSource.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0) continue;
        if (e.rules.dataSource.compare(dataSource.trimmed(), Qt::CaseInsensitive) != 0) continue;
        out.append(w);
    }
    return out;
}

} // namespace

// ------------------------------------------------------------------- states

void InitForm(QWidget* form, int initialState)
{
    if (!form) return;
    TagTable::of(form);
    ApplyState(form, initialState);
}

void ApplyState(QWidget* form, int s)
{
    if (!form) return;
    // Stored before the controls change, so code reacting to those changes already reads the new
    // state.
    form->setProperty(kStateProperty, s);
    const auto& entries = TagTable::of(form)->entries();
    // What the state hides goes first: a control shown while the ones it
    // replaces are still there makes a shown window wider for good (Qt
    // grows it to the layout's minimum at each show).
    for (const auto& e : entries) {
        if (!e.widget) continue;
        // A tag without an enabled rule leaves the control as the form set it; the visible rule
        // works the same way.
        if (e.rules.enabled) e.widget->setEnabled(e.rules.enabled->contains(s));
        if (e.rules.visible && !e.rules.visible->contains(s)) e.widget->setHidden(true);
    }
    for (const auto& e : entries)
        if (e.widget && e.rules.visible && e.rules.visible->contains(s)) e.widget->setHidden(false);
}

// Finds a size that fits the form in any of its states by applying them in turn, measuring, and
// then putting the controls back.
QSize SizeForAllStates(QWidget* form)
{
    if (!form) return {};
    const auto hint = [form] {
        // Layouts cache their size hints, nested ones included, so they are invalidated before
        // measuring; otherwise the figure could belong to the previous state.
        for (QLayout* l : form->findChildren<QLayout*>()) l->invalidate();
        if (QLayout* top = form->layout()) {
            top->invalidate();
            top->activate();
        }
        return form->sizeHint();
    };
    QSize need = hint();
    if (!form->property(kStateProperty).isValid()) return need;
    // Each control as it is now, to be put back exactly: a form may have
    // shown or hidden one of them on its own after its state was applied.
    struct Kept {
        QPointer<QWidget> w;
        bool hidden;
        bool disabled;
    };
    QList<Kept> kept;
    bool statesMatter = false;
    for (const auto& e : TagTable::of(form)->entries()) {
        if (!e.widget) continue;
        // Records the explicit flags. Using isEnabled() would mark a control disabled only through
        // its parent, and restoring that would leave it disabled in its own right.
        kept.append({e.widget, e.widget->isHidden(), e.widget->testAttribute(Qt::WA_ForceDisabled)});
        statesMatter = statesMatter || e.rules.visible.has_value();
    }
    // Without any visibility rule the states show the same controls, so the first measurement is
    // enough.
    if (!statesMatter) return need;
    const QVariant current = form->property(kStateProperty);
    // Only states 0 to 9 are measured. Width and height grow separately: 300x200 in one state and
    // 250x260 in another give 300x260.
    for (int s = 0; s < 10; ++s) {
        ApplyState(form, s);
        need = need.expandedTo(hint());
    }
    for (const Kept& k : std::as_const(kept)) {
        if (!k.w) continue;
        k.w->setHidden(k.hidden);
        k.w->setEnabled(!k.disabled);
    }
    // ApplyState() left the last state tried in the property; the real one goes back after the
    // controls do.
    form->setProperty(kStateProperty, current);
    // Lays the form out again for the restored controls; the result is not needed.
    hint();
    return need;
}

// Returns false at the first problem in tab order, after telling the user if `report` is set. It
// judges by the state passed in, which need not be the one applied.
bool CheckRequired(QWidget* form, int state, const QString& container, bool report, Notifier& notifier)
{
    if (!form) return true;
    QWidget* box = findContainer(form, container);
    if (!box) {
        qWarning("FormKit: no container named %s; checking the whole form", qPrintable(container));
        box = form;
    }
    const TagTable* table = TagTable::of(form);
    QList<QWidget*> candidates;
    for (const auto& e : table->entries()) {
        QWidget* w = e.widget;
        // The table also holds untagged controls that have just a data field, and tagged ones that
        // are not entries, such as buttons; neither kind is checked.
        if (!w || !isTagged(w) || !isEntry(w) || (box != form && !isInside(w, box))) continue;
        // Where the tag has a rule, the rule for `state` replaces the control's own current flag,
        // hence ownFlag false. The parents' flags are read as they are now in either case.
        const bool enabled = e.rules.enabled ? e.rules.enabled->contains(state) && enabledWithin(w, box, false)
                                             : enabledWithin(w, box, true);
        const bool shown = e.rules.visible ? e.rules.visible->contains(state) && shownWithin(w, box, false)
                                           : shownWithin(w, box, true);
        if (enabled && shown) candidates.append(w);
    }
    for (QWidget* w : inTabOrder(form, candidates)) {
        const TagRules* rules = table->rulesOf(w);
        // Comes before the required test and applies to optional entries too: a refused value
        // blocks even where an empty one would pass.
        QString message = entryProblem(w);  // an entry still holding a refused value
        if (message.isEmpty() && rules && rules->required && isEmptyValue(w))
            message = QStringLiteral("Debe ingresar %1.").arg(readableName(form, w));
        if (message.isEmpty()) continue;
        if (report) {
            notifier.ShowWarning(message, w);
            SetFocus(w);
        }
        return false;
    }
    return true;
}

void ClearControls(QWidget* form, const QString& containers)
{
    if (!form) return;
    const TagTable* table = TagTable::of(form);
    for (const QString& name : containers.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // findContainer() takes a blank name as the whole form, so a stray "; ;" in the list would
        // otherwise clear everything.
        if (name.trimmed().isEmpty()) continue;
        QWidget* box = findContainer(form, name);
        if (!box) {
            qWarning("FormKit: no container named %s", qPrintable(name));
            continue;
        }
        for (const auto& e : table->entries()) {
            QWidget* w = e.widget;
            // A control whose tag gives no default keeps its content. A default that is present
            // but empty does clear it.
            if (!w || !e.rules.def || (box != form && !isInside(w, box))) continue;
            clearToDefault(w, *e.rules.def);
        }
    }
}

// ------------------------------------------------------------- load / store

void LoadControls(QWidget* form, const QString& dataSource, const Record& record, const QString& container)
{
    if (!form) return;
    for (QWidget* w : boundControls(form, dataSource, container)) {
        const QString field = w->property(kDataFieldProperty).toString().trimmed();
        // A field absent from the record leaves its control untouched, while one present with a
        // null value empties it.
        if (record.contains(field)) setControlValue(w, record.value(field));
    }
}

void StoreControls(QWidget* form, const QString& dataSource, Record& record, const QString& container)
{
    if (!form) return;
    for (QWidget* w : boundControls(form, dataSource, container))
        record.setValue(w->property(kDataFieldProperty).toString().trimmed(), controlValue(w));
}

// Reads a control as a record value, with an invalid QVariant for "nothing entered". The entry
// controls must be tested before QLineEdit, their base class, or their typed values would come
// back as plain text.
QVariant controlValue(QWidget* w)
{
    if (!w) return {};
    if (auto* c = qobject_cast<CuitField*>(w)) {
        const QString v = c->value();
        return v.isEmpty() ? QVariant() : QVariant(v);
    }
    if (auto* d = qobject_cast<DateField*>(w)) {
        const QDate v = d->value();
        return v.isValid() ? QVariant(v) : QVariant();
    }
    if (auto* v = qobject_cast<ValidatedField*>(w)) return v->value();
    if (auto* y = qobject_cast<YearField*>(w)) {
        const auto v = y->value();
        return v ? QVariant(*v) : QVariant();
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text().isEmpty() ? QVariant() : QVariant(line->text());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int i = combo->currentIndex();
        // Text typed into an editable combo without picking an item is returned as it stands, even
        // when the items carry data.
        if (i < 0) return combo->isEditable() && !combo->currentText().isEmpty() ? QVariant(combo->currentText()) : QVariant();
        return comboHasData(combo) ? combo->itemData(i) : QVariant(combo->itemText(i));
    }
    if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked();
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return spin->value();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().isEmpty() ? QVariant() : QVariant(label->text());
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->toPlainText().isEmpty() ? QVariant() : QVariant(text->toPlainText());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText().isEmpty() ? QVariant() : QVariant(plain->toPlainText());
    return {};
}

// The counterpart of controlValue(), with the same need to test the entry controls before
// QLineEdit. An invalid or null value empties the control, or sets a spin box to its minimum.
void setControlValue(QWidget* w, const QVariant& value)
{
    if (!w) return;
    const bool empty = !value.isValid() || value.isNull();
    if (auto* c = qobject_cast<CuitField*>(w)) c->setValue(empty ? QString() : value.toString());
    else if (auto* d = qobject_cast<DateField*>(w)) d->setValue(empty ? QDate() : dateOf(value));
    else if (auto* v = qobject_cast<ValidatedField*>(w)) v->setValue(value);
    else if (auto* y = qobject_cast<YearField*>(w)) {
        bool ok = false;
        const int year = value.toString().trimmed().toInt(&ok);
        y->setValue(!empty && ok ? std::optional<int>(year) : std::nullopt);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(displayText(value));
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Empty values skip the search, because an invalid value equals the data of an item that
        // has none and would select that item.
        const int i = empty ? -1 : FindItem(value, combo, comboHasData(combo));
        // A value with no matching item leaves a non-editable combo unselected, and storing the
        // form then writes an invalid QVariant to the field.
        combo->setCurrentIndex(i);
        if (i < 0 && combo->isEditable()) combo->setEditText(displayText(value));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) check->setChecked(!empty && truthOf(value));
    else if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(empty ? spin->minimum() : value.toInt());
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(displayText(value));
    else if (auto* text = qobject_cast<QTextEdit*>(w)) text->setPlainText(displayText(value));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(displayText(value));
}

// Judges entries by their visible text rather than by controlValue(), so an entry holding a
// refused value is not reported as empty. Text of only spaces counts as empty.
bool isEmptyValue(QWidget* w)
{
    if (!w) return true;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentIndex() < 0 && (!combo->isEditable() || combo->currentText().trimmed().isEmpty());
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text().trimmed().isEmpty();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->text().trimmed().isEmpty();
    if (auto* text = qobject_cast<QTextEdit*>(w)) return text->toPlainText().trimmed().isEmpty();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText().trimmed().isEmpty();
    const QVariant v = controlValue(w);
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// -------------------------------------------------------------------- lists

void FillList(DataSession& db, const QString& sql, QComboBox* combo, const QString& textField, bool clearFirst,
              const QString& dataField, const QVariantList& params)
{
    if (!combo) return;
    const Recordset rs = db.OpenRecordset(sql, params);
    if (clearFirst) combo->clear();
    for (int row = 0; row < rs.recordCount(); ++row)
        combo->addItem(displayText(rs.value(row, textField)),
                       dataField.isEmpty() ? QVariant() : rs.value(row, dataField));
    // Qt selects the first item added to an empty combo; this undoes it, so that the user has to
    // choose.
    if (clearFirst) combo->setCurrentIndex(-1);
}

void FillList(DataSession& db, const QString& sql, QListWidget* list, const QString& textField, bool clearFirst,
              const QString& dataField, const QVariantList& params)
{
    if (!list) return;
    const Recordset rs = db.OpenRecordset(sql, params);
    if (clearFirst) list->clear();
    const bool checkable = list->property("checkable").toBool();
    for (int row = 0; row < rs.recordCount(); ++row) {
        // Passing the list as parent both appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(displayText(rs.value(row, textField)), list);
        if (!dataField.isEmpty()) item->setData(Qt::UserRole, rs.value(row, dataField));
        if (checkable) {
            // The check box appears only once the item has a check state, so the flag and the
            // state are set together.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
}

// Returns the first match, so later duplicates cannot be reached, or -1. Text is matched exactly,
// including case.
int FindItem(const QVariant& value, QComboBox* combo, bool matchData)
{
    if (!combo) return -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (matchData ? sameValue(combo->itemData(i), value) : combo->itemText(i) == value.toString()) return i;
    }
    return -1;
}

int FindItem(const QVariant& value, QListWidget* list, bool matchData)
{
    if (!list) return -1;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (matchData ? sameValue(item->data(Qt::UserRole), value) : item->text() == value.toString()) return i;
    }
    return -1;
}

// --------------------------------------------------------------- the rest

QVariant NumberOf(QWidget* control, const QVariant& fallback)
{
    if (auto* v = qobject_cast<ValidatedField*>(control)) {
        const QVariant n = v->value();
        // An empty field, or one configured as text, goes on to the parsing below.
        if (n.isValid() && (v->tipodatos == 2 || v->tipodatos == 3)) return n;
    }
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(control)) text = line->text();
    else if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    else if (control) text = controlValue(control).toString();
    text = text.trimmed();
    if (text.isEmpty()) return fallback;
    // Cents when the text has no more than two decimals, else eight decimals.
    if (const auto c = Coefficient::parseLocal(text)) {
        // A coefficient's raw value counts units of the eighth decimal, so 1000000 of them make a
        // cent. 12.34 is 1234000000, which divides evenly and gives 1234 cents; 12.345 leaves
        // 500000 and stays a coefficient.
        if (c->raw() % 1000000 == 0) return QVariant::fromValue(Money::fromRaw(c->raw() / 1000000));
        return QVariant::fromValue(*c);
    }
    if (const auto m = Money::parseLocal(text)) return QVariant::fromValue(*m);  // beyond a coefficient's range
    return fallback;
}

void SetFocus(QWidget* control)
{
    if (!control) return;
    // Bring forward the tab page that holds the control.
    for (QWidget* child = control; child; child = child->parentWidget()) {
        // A tab widget keeps its pages in an inner stacked widget, so `child` is the page when its
        // parent is that stack. The walk goes on to the top, so nested tabs are turned as well.
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (!stack) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int page = tabs->indexOf(child);
            if (page >= 0) tabs->setCurrentIndex(page);
        }
    }
    // Done after the pages are turned, because a widget on a hidden page cannot take the focus at
    // once.
    control->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
}

// The size of sortState is the column and its sign the direction. Starting from 0, clicks on
// column 3 give 3, -3, 3, and a click on column 5 then gives 5. Columns must be numbered from 1,
// since 0 has no sign to flip.
void SortColumn(int column, int& sortState)
{
    sortState = (sortState == column || sortState == -column) ? -sortState : column;
}

QString actionOf(QObject* button)
{
    if (!button) return {};
    const QString tag = button->property(kTagProperty).toString();
    // An ACC entry wins over the bare form below.
    if (const auto code = GetTagValue(tag, QStringLiteral("ACC"))) return code->trimmed();
    // A bare code as the whole tag ("O", "S").
    const QString bare = tag.trimmed();
    // A tag made of other entries is not an action code, so it gives an empty text.
    if (!bare.contains(QLatin1Char(';')) && !bare.contains(QLatin1Char('='))) return bare;
    return {};
}

} // namespace kivar::FormKit

namespace kivar::FormKit {

QList<QPushButton*> CreateButtonArray(QWidget* parent, QBoxLayout* layout, const QList<ButtonDef>& defs,
                                      const std::function<void(QPushButton*)>& onClick, int first)
{
    QList<QPushButton*> out;
    for (const ButtonDef& d : defs) {
        auto* b = new QPushButton(QString::fromUtf8(d.caption), parent);
        // out.size() is still the count before this button, so with `first` 0 three buttons end in
        // (0), (1) and (2).
        b->setObjectName(QStringLiteral("cmdMant(%1)").arg(first + out.size()));
        // actionOf() reads the code back from here, and the form's table picks up the tag's rules
        // on its next look.
        b->setProperty("tag", QString::fromUtf8(d.tag));
        if (d.toolTip) b->setToolTip(QString::fromUtf8(d.toolTip));
        // In a dialog a push button is otherwise auto-default, and Enter in an entry could press
        // it.
        b->setAutoDefault(false);
        // The lambda holds its own copy of onClick, so the caller's function object need not
        // outlive this call. With `parent` as context, the connection ends when the parent is
        // destroyed.
        QObject::connect(b, &QPushButton::clicked, parent, [b, onClick] { onClick(b); });
        layout->addWidget(b);
        out << b;
    }
    return out;
}

} // namespace kivar::FormKit
