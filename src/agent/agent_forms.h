#pragma once
// The contracts of the agent forms: name, arguments, answer and states.

namespace kivar {

struct AgentDataForm {
    static constexpr const char* name = "frmDatosEmp";
    struct Args {};
    struct Result {};
    // The signer's data is shown (Modificar) or being edited (Aceptar, Cancelar).
    enum class Estado { Consulta = 0, Edicion = 1 };
};

} // namespace kivar
