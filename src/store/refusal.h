#pragma once
// A refused action: what validation functions return instead of a bool, so
// that the caller can tell the user the reason and focus the field at fault.

#include "store/notifier.h"

#include <QString>

namespace kivar {

struct Refusal {
    Refusal(MessageKind kind = MessageKind::Warning, QString text = {}, QString field = {})
        : kind(kind), text(std::move(text)), field(std::move(field))
    {
    }

    MessageKind kind;  // how it is told: warning, error or plain message
    QString text;
    QString field;  // objectName of the control at fault; empty when none

    bool operator==(const Refusal&) const = default;
};

// Shows the refusal through `notifier`, the focus going to `focus` afterwards.
void tell(Notifier& notifier, const Refusal& refusal, QObject* focus = nullptr);

} // namespace kivar
