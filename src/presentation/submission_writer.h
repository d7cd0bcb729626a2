#pragma once
// The submission file: the records of a declaration (forms 5011 to 5013), of
// an interest liquidation (5014) or of a fine liquidation (5015), one record
// a line, fixed layouts, Windows-1252, line feeds.

#include "presentation/record_line.h"
#include "presentation/submission_encoding.h"
#include "shell/run_context.h"
#include "store/recordset.h"

namespace kivar {

// The agent's fiscal address: the rows of `domicilio` of its taxpayer number
// marked as fiscal.
Recordset buscarDomicilio(RunContext& ctx);

// Writes the records of the generation request of `ctx` to `path` (the file
// appears whole or not at all) and returns how many. Throws Error with a
// message naming the cause when something the file needs is missing or
// cannot be written as it is (a negative amount where the layout has no
// sign); nothing is left at `path` then. `keepAlive` runs between the
// file's large writes. `copy`, when given, keeps the bytes written and the
// detail rows' numbers.
int escribirRegistros(RunContext& ctx, const QString& path, const KeepAlive& keepAlive = {},
                      RecordsCopy* copy = nullptr);
// The same records made in memory only, into `copy`; nothing is written.
int registrosEnMemoria(RunContext& ctx, RecordsCopy& copy);

// The whole generation up to the encoded file: the records into
// files.records(), then the encoding step, `keepAlive` running all along.
// Returns the record count.
int generarArchivo(RunContext& ctx, const GenerationFiles& files, const QString& encoder = encoderPath(),
                   const KeepAlive& keepAlive = {}, RecordsCopy* copy = nullptr);

} // namespace kivar
