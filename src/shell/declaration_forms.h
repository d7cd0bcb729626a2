#pragma once
// The contracts of the declaration forms: name, arguments, answer and states.
// Their forms are registered by the declarations' folder; the contracts sit
// here, below every subsystem, because forms beneath the browser open them
// (the regime chooser opens the browser, the differences form the copy).

#include "store/record.h"

#include <QString>

namespace kivar {

// The declaration browser of one regime and kind.
struct DeclarationBrowserForm {
    static constexpr const char* name = "frmListaDDJJ";
    struct Args {
        int nroReg = 0;   // the regime
        QString descrip;  // its description, shown in the caption
        QString retPer;   // "ret" or "per"
        bool operator==(const Args&) const = default;
    };
    struct Result {};
    // Reading the list; the list is empty; a declaration is selected; a new
    // declaration is being entered. The control tags name these numbers.
    enum class Estado { Consulta = 4, ListaVacia = 5, ConDatos = 6, Agregando = 8 };
};

// Copies the current declaration into another sequence of its period.
struct CopyDeclarationForm {
    static constexpr const char* name = "frmCopiarDDJJ";
    struct Args {
        QString titulo;
        bool operator==(const Args&) const = default;
    };
    struct Result {
        bool copiaExitosa = false;
        Record sentenciaPos;  // finds the copy in the browser's list
    };
    enum class Estado { Edicion = 0, Copiada = 1 };
};

} // namespace kivar
