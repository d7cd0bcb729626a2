#pragma once
// The FormKit operations that work on widgets. A control takes part when it
// has the dynamic property "tag" (the tag grammar of store/tags.h); a bound
// entry names its record field in the dynamic property "dataField".

#include "store/data_session.h"
#include "store/notifier.h"
#include "store/record.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QVariant>
#include <QWidget>

namespace kivar::FormKit {

// Compiles the tags of every tagged descendant of `form` once (the table is
// kept with the form; a tag changed later is compiled again) and applies
// `initialState`. Call once, when the form's controls are built, before
// anything else touches the tagged controls.
void InitForm(QWidget* form, int initialState);
// Enabled and visible follow each control's ENABLED and VISIBLE lists for
// `state`; controls without the key keep their setting. "Visible" is the
// control's own flag (setHidden), whatever its parents show.
void ApplyState(QWidget* form, int state);
// The size the form's layout asks for in the state that needs the most
// room (its tags name states 0-9), so that a window opened in one state
// keeps its controls whole in the others; the controls are left as they were.
QSize SizeForAllStates(QWidget* form);
// False (after telling the user and focusing the entry) when an entry inside
// `container` (found by objectName) that is enabled in `state`, visible and
// not REQ=NO is empty, or when such an entry still holds a value its control
// refuses. Entries are checked in tab order.
bool CheckRequired(QWidget* form, int state, const QString& container, bool report, Notifier& notifier);
// Puts every tagged control inside the ";"-delimited containers to its DEF
// value; a control without DEF (or with a bare DEF) is left alone. A combo
// box's DEF is an item index ("-1": none selected) or an item text.
void ClearControls(QWidget* form, const QString& containers);
// Shows the record's fields in the controls whose DTA equals `dataSource`
// (no DTA = empty name), inside `container` when one is named.
void LoadControls(QWidget* form, const QString& dataSource, const Record& record, const QString& container = {});
// The reverse: writes the controls' values into `record`.
void StoreControls(QWidget* form, const QString& dataSource, Record& record, const QString& container = {});

// The value of an entry control as the record takes it (empty → null), and back.
QVariant controlValue(QWidget* control);
void setControlValue(QWidget* control, const QVariant& value);
bool isEmptyValue(QWidget* control);

// One item per row: text from `textField`, item data from `dataField`.
void FillList(DataSession& db, const QString& sql, QComboBox* combo, const QString& textField, bool clearFirst,
              const QString& dataField, const QVariantList& params = {});
void FillList(DataSession& db, const QString& sql, QListWidget* list, const QString& textField, bool clearFirst,
              const QString& dataField, const QVariantList& params = {});
// Index of the first item whose data (matchData) or text equals `value`; -1 when none.
int FindItem(const QVariant& value, QComboBox* combo, bool matchData);
int FindItem(const QVariant& value, QListWidget* list, bool matchData);

// The number shown by a text box or label ("1.234,56"), or `fallback` when
// empty or not a number: a Money when it has at most two decimals, else a
// Coefficient; a ValidatedField gives its own value (qlonglong for whole
// numbers). FormKit::toDecimal reads any of them.
QVariant NumberOf(QWidget* control, const QVariant& fallback);
// Each button shows the picture of its ACC code (drawn in code). A button
// without text shows the caption under the picture; the tooltip is the
// caption unless the button has its own.
void SetButtonPictures(const QList<QAbstractButton*>& buttons);
// The caption under the picture of a button without text, and its access
// key: an '&' in `caption` underlines the letter that presses the button.
void SetPictureCaption(QAbstractButton* button, const QString& caption);
// That caption, or an empty text for a button with text of its own.
QString PictureCaption(const QAbstractButton* button);
QIcon actionIcon(const QString& code);
QString actionCaption(const QString& code);
void SetFocus(QWidget* control);
// Updates the sort state for a click on a 1-based column: the same column
// again flips the direction; positive means ascending.
void SortColumn(int column, int& sortState);

// The ACC code of a button's tag.
QString actionOf(QObject* button);

} // namespace kivar::FormKit

#include <QBoxLayout>
#include <QPushButton>
#include <functional>

namespace kivar::FormKit {

// One button of a form's action array: its caption, tooltip (may be null) and tag.
struct ButtonDef {
    const char* caption;
    const char* toolTip;
    const char* tag;
};

inline void SetButtonPictures(const QList<QPushButton*>& buttons)
{
    SetButtonPictures(QList<QAbstractButton*>(buttons.begin(), buttons.end()));
}

// Creates the button array "cmdMant(first)", "cmdMant(first+1)", ... in
// `layout`; a click calls `onClick` with the button.
QList<QPushButton*> CreateButtonArray(QWidget* parent, QBoxLayout* layout, const QList<ButtonDef>& defs,
                                      const std::function<void(QPushButton*)>& onClick, int first = 0);

} // namespace kivar::FormKit
