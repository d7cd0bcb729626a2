#pragma once
// The exit status of kivar: 0 after a normal run, a small distinct number for
// each way start-up can fail.

namespace kivar::ExitCode {
constexpr int Ok = 0;
constexpr int NoCommandLine = 2;    // started without the agent's CUIT
constexpr int AgentNotFound = 3;    // the CUIT is not in the host database, or it cannot be read
constexpr int CannotOpen = 4;       // kivar.db or Sistema.db could not be opened (or their password read)
constexpr int InUse = 5;            // another instance holds the application database
constexpr int LinkFailed = 6;       // Regimenes could not be linked
} // namespace kivar::ExitCode
