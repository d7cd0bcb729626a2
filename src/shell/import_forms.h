#pragma once
// The contract of the import form: name, arguments and answer. The form is
// registered by the import's folder; the contract sits here because the
// detail forms, which the import builds on, open it.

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
