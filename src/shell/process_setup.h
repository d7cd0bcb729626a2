#pragma once
// What both programs set up before anything else runs.

namespace kivar {

// A write past the process's file-size limit would end the program by a
// signal, without a word and with a file half written: the signal is
// ignored so that the write fails and the failure is reported like a full
// disk. Files and folders are created for their owner only, whatever the umask.
void prepareProcess();

} // namespace kivar
