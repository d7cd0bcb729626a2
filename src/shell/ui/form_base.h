#pragma once
// The base of the program's dialog forms: the form's state as a named enum
// applied through the control tags, one error guard, and one way to tell a
// refusal. See docs/forms.md.

#include "shell/run_context.h"
#include "store/db_error.h"
#include "store/refusal.h"

#include <QDialog>
#include <functional>

namespace kivar {

// Runs `action`; an Error (or any other exception) it throws is shown with
// ShowError, and the answer is false.
bool runGuarded(Notifier& notifier, const std::function<void()>& action);
// Tells `refusal` and moves the focus to its field (the descendant of `form`
// with that objectName, when shown) or else to `fallback`.
void tellRefusal(QWidget* form, Notifier& notifier, const Refusal& refusal, QWidget* fallback = nullptr);
// FormKit's InitForm and ApplyState, kept out of this header.
void initFormTags(QWidget* form, int state);
void applyFormState(QWidget* form, int state);
// Leaves `form` as Esc does, through its own buttons (see leaveAsEscape);
// false when it has none, or when `busy` says a button's action is itself
// closing the form. `busy` is the form's own flag.
bool leaveThroughButtons(QWidget* form, bool& busy);

// The state of a form whose controls never change with a state.
enum class SinEstados { Unico = 0 };

// `State` is an enum class whose values are the numbers the tags' ENABLED
// and VISIBLE lists name.
template <class State = SinEstados>
class FormBase : public QDialog {
public:
    using Estado = State;
    Estado estado() const { return estado_; }

    // Closing the form from its window frame (Alt+F4, the close box, the
    // work area's close: QDialog's closeEvent comes here) and the dialog's
    // own Esc do what the form's "Canc" or "Salir" does, with its checks,
    // its question and its save; the form stays open when they keep it so.
    // A form without leaving buttons closes, unless closesWithoutButtons
    // says it may not.
    void reject() override
    {
        // A button's action that closes the dialog through here closes it.
        if (leaving_ || (!leaveThroughButtons(this, leaving_) && closesWithoutButtons())) QDialog::reject();
    }

protected:
    FormBase(RunContext& ctx, QWidget* parent, Qt::WindowFlags flags = {}) : QDialog(parent, flags), ctx_(ctx) {}
    virtual bool closesWithoutButtons() const { return true; }

    // Once, when the controls are built: compiles their tags and applies `initial`.
    void initForm(State initial)
    {
        estado_ = initial;
        initFormTags(this, static_cast<int>(initial));
    }
    // The controls' enabled and visible flags follow their tags for `state`.
    void setState(State state)
    {
        estado_ = state;
        applyFormState(this, static_cast<int>(state));
    }
    int stateNumber() const { return static_cast<int>(estado_); }

    bool guarded(const std::function<void()>& action) { return runGuarded(ctx_.notify(), action); }
    void tellRefusal(const Refusal& refusal, QWidget* fallback = nullptr)
    {
        kivar::tellRefusal(this, ctx_.notify(), refusal, fallback);
    }
    // For refreshes that run on their own (a tree's pictures on activation or
    // selection): the first failure is shown, later ones are not, so closing
    // the message, which activates the window again, cannot bring it back in
    // a loop. The refresh goes on with what it could read.
    void tellOnce(const Error& e)
    {
        if (toldFailure_) return;
        toldFailure_ = true;
        ctx_.notify().ShowError(e.description());
    }

    RunContext& ctx_;

private:
    State estado_{};
    bool toldFailure_ = false;
    bool leaving_ = false;
};

} // namespace kivar
