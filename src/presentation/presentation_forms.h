#pragma once
// The contracts of the presentation forms: name, arguments and answer.

#include "store/declaration_key.h"
#include "store/record.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kivar {

struct CopiaPresentada;

// The regime chooser.
struct RegimeChooserForm {
    static constexpr const char* name = "frmRegs";
    struct Args {
        QString titulo;  // the window's caption
        bool operator==(const Args&) const = default;
    };
    struct Result {};
};

// The generation window: writes the records of the generation request in the
// run context, encodes them and opens the output window on the result.
struct GenerationForm {
    static constexpr const char* name = "frmReloj";
    struct Args {
        bool operator==(const Args&) const = default;
    };
    struct Result {
        bool generado = false;  // the encoded file was made and the output window opened
        bool genero = false;    // the output window copied it whole
    };
};

// The output window: copies the encoded file to removable volumes or into a
// folder, each copy with its volume header.
struct OutputForm {
    static constexpr const char* name = "frmGenerar";
    struct Args {
        QString fileOrigen;          // the encoded file's name
        QString pathOrigen;          // its folder
        QString fileDestino;         // verificationNumber + "F" + formNumber + ".dat"
        QString nombreArchInternet;  // the name in a transfer folder (the same)
        int cantReg = 0;             // records, for the volume headers
        qint64 bytesPorDisquete = 1400000;  // capacity of a volume, header included
        std::shared_ptr<const CopiaPresentada> copia = {};  // kept with the delivery
        bool operator==(const Args&) const = default;
    };
    struct Result {
        bool genero = false;  // a whole copy was made
    };
};

// What changed in a declaration since its last filed copy, with its
// printout and the rectification (the copy into another sequence).
struct FiledDiffForm {
    static constexpr const char* name = "frmDiferencias";
    struct Args {
        DeclarationKey key;  // the browser's current declaration
        bool operator==(const Args&) const = default;
    };
    struct Result {
        bool copiaExitosa = false;  // a rectification was made
        Record sentenciaPos;        // finds it in the browser's list
    };
    enum class Estado { Consulta = 0 };
};

} // namespace kivar
