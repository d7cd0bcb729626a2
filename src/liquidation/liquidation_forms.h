#pragma once
// The contracts of the liquidation forms: name, arguments and answer.

#include <QString>

namespace kivar {

// The final liquidation of a declaration; tipoLiq 1 is the first fortnight,
// 2 the month or the second fortnight, 3 a declaration before 2000.
struct FinalLiquidationArgs {
    int tipoLiq = 0;
    QString titulo;
    bool operator==(const FinalLiquidationArgs&) const = default;
};

struct FinalLiquidationForm {
    static constexpr const char* name = "frmLiqImpQ1";
    using Args = FinalLiquidationArgs;
    struct Result {};
    // Viewing (Mod, Imp, Salir) and editing (Aceptar, Cancelar): the tags name these numbers.
    enum class Estado { Consulta = 0, Edicion = 3 };
};

struct SecondFortnightLiquidationForm {
    static constexpr const char* name = "frmLiqImpQ2";
    using Args = FinalLiquidationArgs;
    struct Result {};
    enum class Estado { Consulta = 0, Edicion = 3 };
};

// The presentation options of a liquidated declaration (the official forms
// and the submission file). The options follow the declaration's stored
// liquidation, as the forms and the file they lead to do.
struct PresentationOptionsForm {
    static constexpr const char* name = "frmOpcionesPresentacion";
    struct Args {
        int tipoDeDJ = 0;  // the liquidation kind; 4 for a second fortnight
        bool operator==(const Args&) const = default;
    };
    struct Result {};
};

// Interest, surcharge and fines of one regime, outside any declaration.
struct RegimeLiquidationArgs {
    QString titulo;
    int clave = 0;        // the regime's idReg
    QString descripcion;  // the regime's text
    QString esRetPer;     // "ret" or "per"
    bool permitoEditar = true;
    bool operator==(const RegimeLiquidationArgs&) const = default;
};

struct InterestLiquidationForm {
    static constexpr const char* name = "frmLiqInt";
    using Args = RegimeLiquidationArgs;
    struct Result {};
};

struct FineLiquidationForm {
    static constexpr const char* name = "frmLiqMulta";
    using Args = RegimeLiquidationArgs;
    struct Result {};
};

} // namespace kivar
