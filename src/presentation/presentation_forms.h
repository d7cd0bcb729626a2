#pragma once
// The contracts of the presentation forms: name, arguments and answer.

#include <QString>

namespace kivar {

// The regime chooser.
struct RegimeChooserForm {
    static constexpr const char* name = "frmRegs";
    struct Args {
        QString titulo;  // the window's caption
        bool operator==(const Args&) const = default;
    };
    struct Result {};
};

} // namespace kivar
