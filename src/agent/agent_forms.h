#pragma once
// The contracts of the agent forms: name, arguments, answer and states.

#include <QString>

namespace kivar {

struct AgentDataForm {
    static constexpr const char* name = "frmDatosEmp";
    struct Args {};
    struct Result {};
    // The signer's data is shown (Modificar) or being edited (Aceptar, Cancelar).
    enum class Estado { Consulta = 0, Edicion = 1 };
};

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

// The taxpayer a program started without a command line works for: chosen
// from the host database's taxpayers.
struct TaxpayerChoiceForm {
    static constexpr const char* name = "frmElegirContribuyente";
    struct Args {};
    struct Result {
        QString cuit;  // empty when the user left without choosing
    };
};

} // namespace kivar
