#pragma once
// The contracts of the detail forms: name, arguments and answer.

#include <QString>

namespace kivar {

// What the retention, perception and payment forms are opened with.
struct DetailFormArgs {
    QString titulo;
    bool esMensual = false;  // the declaration's fortnight is 0
    bool permitoEditar = true;
    bool operator==(const DetailFormArgs&) const = default;
};

struct RetentionsForm {
    static constexpr const char* name = "frmRet";
    using Args = DetailFormArgs;
    struct Result {};
};

struct PerceptionsForm {
    static constexpr const char* name = "frmPer";
    using Args = DetailFormArgs;
    struct Result {};
};

struct PaymentsOnAccountForm {
    static constexpr const char* name = "frmPCuentas";
    using Args = DetailFormArgs;
    struct Result {};
};

} // namespace kivar
