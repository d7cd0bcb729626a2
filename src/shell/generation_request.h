#pragma once
// The generation request: which form a generation writes, its concept, its
// verification number, the stem of its work files and, for the liquidations
// kept per regime, the regime. The cores that decide it return it as a value;
// the starter of a generation puts it in the run context, where the
// generation window reads it.

#include "shell/run_context.h"

#include <QString>
#include <optional>

namespace kivar {

struct SolicitudGeneracion {
    std::optional<FormNumber> formNumber;
    QString conceptCode;
    int verificationNumber = 0;
    QString fileStem = QStringLiteral("genTmpAR");
    std::optional<int> liqNroReg;  // forms 5014 and 5015 only
};

inline void ponerSolicitud(RunContext& ctx, const SolicitudGeneracion& s)
{
    ctx.formNumber = s.formNumber;
    ctx.conceptCode = s.conceptCode;
    ctx.verificationNumber = s.verificationNumber;
    ctx.fileStem = s.fileStem;
    if (s.liqNroReg) ctx.liqNroReg = *s.liqNroReg;
}

} // namespace kivar
