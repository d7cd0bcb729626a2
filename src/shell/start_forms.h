#pragma once
// The contracts of the forms the start-up opens: the taxpayer to work for
// (a program started without a command line) and the agent data form that
// follows a start. Their forms are registered by the agent's folder.

#include <QString>

namespace kivar {

struct AgentDataForm {
    static constexpr const char* name = "frmDatosEmp";
    struct Args {};
    struct Result {};
    // The signer's data is shown (Modificar) or being edited (Aceptar, Cancelar).
    enum class Estado { Consulta = 0, Edicion = 1 };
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
