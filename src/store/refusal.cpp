/*
 * Picks the notifier's method by the refusal's kind; Confirm falls to a warning, as no answer is
 * returned.
 */
#include "store/refusal.h"

namespace kivar {

void tell(Notifier& notifier, const Refusal& refusal, QObject* focus)
{
    switch (refusal.kind) {
    case MessageKind::Error: notifier.ShowError(refusal.text, focus); break;
    case MessageKind::Message: notifier.ShowMessage(refusal.text, focus); break;
    default: notifier.ShowWarning(refusal.text, focus); break;
    }
}

} // namespace kivar
