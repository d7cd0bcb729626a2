#pragma once
// The contracts of the agent forms: name, arguments, answer and states.
// The two the start-up opens (the agent data, the taxpayer chooser) live
// with the start-up, which opens them without depending on this folder.

#include "shell/start_forms.h"

#include <QString>

namespace kivar {

// The taxpayers' register: lists the taxpayers of the host database and
// adds or changes one with its fiscal address. Opened outside a session.
struct TaxpayerRegisterForm {
    static constexpr const char* name = "frmContribuyentes";
    struct Args {
        bool nuevo = false;  // opens adding a taxpayer
        QString cuit;        // else the taxpayer shown first (empty: the first)
        bool operator==(const Args&) const = default;
    };
    struct Result {
        QString cuit;  // the taxpayer last added or changed; empty when none
    };
    enum class Estado { Consulta = 0, Alta = 1, Modificacion = 2 };
};


} // namespace kivar
