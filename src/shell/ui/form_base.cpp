/*
 * Holds the parts of the form base that do not depend on the state type, so the template passes
 * states here as plain numbers.
 */
#include "shell/ui/form_base.h"

#include "store/db_error.h"
#include "shell/ui/form_keys.h"
#include "store/ui/form_kit_ui.h"

namespace kivar {

bool runGuarded(Notifier& notifier, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const Error& e) {
        notifier.ShowError(e.description());
    } catch (const std::exception& e) {
        notifier.ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void tellRefusal(QWidget* form, Notifier& notifier, const Refusal& refusal, QWidget* fallback)
{
    // An empty field name, a null form or a name not found all give null, and the fallback then
    // takes its place.
    QWidget* focus = refusal.field.isEmpty() || !form ? nullptr : form->findChild<QWidget*>(refusal.field);
    if (!focus || focus->isHidden()) focus = fallback;
    tell(notifier, refusal, focus);
    if (focus) FormKit::SetFocus(focus);
}

void initFormTags(QWidget* form, int state)
{
    FormKit::InitForm(form, state);
    installFormKeys(form);
}
void applyFormState(QWidget* form, int state) { FormKit::ApplyState(form, state); }

bool leaveThroughButtons(QWidget* form, bool& busy)
{
    // Leaving presses a button whose action may call reject() again. The flag marks that inner
    // call, which then closes the dialog instead of pressing the button once more.
    if (busy) return false;  // "Salir" itself closes the dialog
    busy = true;
    // Deleting a form on close is deferred: `busy` outlives the button's action.
    const Leaving left = leaveAsEscape(form);
    busy = false;
    return left != Leaving::NoButton;
}

} // namespace kivar
