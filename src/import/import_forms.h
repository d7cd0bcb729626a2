#pragma once
// The contract of the import form: name, arguments and answer.

#include <QtGlobal>

namespace kivar {

struct ImportForm {
    static constexpr const char* name = "frmImporta";
    struct Args {
        qint16 tipoDecla = 10;  // 10 from the retention form, 20 from the perception form
        bool operator==(const Args&) const = default;
    };
    struct Result {
        bool importo = false;  // some run committed rows
    };
    // The numbers the control tags name.
    enum class Estado {
        Seleccion = 0,      // the layout, read only; a file can be chosen
        Configuracion = 1,  // the positions can be edited
        Importando = 2,     // a run in progress
        Resultados = 3,     // the log of the last run
    };
};

} // namespace kivar
