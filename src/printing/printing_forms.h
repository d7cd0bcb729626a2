#pragma once
// The contract of the print form: a print request in, the error told out.

#include "printing/print_request.h"

namespace kivar {

// Previews, prints or writes one report (see PrintRequest).
struct PrintForm {
    static constexpr const char* name = "frmImpresion";
    using Args = PrintRequest;
    struct Result {
        int error = 0;  // the print error number told to the user, 0 when none
    };
};

} // namespace kivar
