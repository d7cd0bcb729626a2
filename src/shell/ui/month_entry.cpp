#include "shell/ui/month_entry.h"

#include "shell/general.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kivar {

namespace {
const QString kDigits = QStringLiteral("0123456789");

// Drops printable keys that are not digits. An editable combo box gets the
// keys before its line edit does, so the filter watches both.
class DigitKeysOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !soloCaracteres(t, kDigits)) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void configurarEntradaMes(QComboBox* combo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    QLineEdit* edit = combo->lineEdit();
    auto* filter = new DigitKeysOnly(combo);
    combo->installEventFilter(filter);
    edit->installEventFilter(filter);
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [edit](const QString& text) {
        if (text.size() > 2) {
            const int caret = edit->cursorPosition();
            edit->setText(text.left(2));
            edit->setCursorPosition(qMin(caret, 2));
            return;  // the change of the cut text checks the digits
        }
        if (!soloCaracteres(text, kDigits)) edit->clear();
    });
}

} // namespace kivar
