#pragma once
// The program's command numbers as wx menu ids. wx takes menu ids from 0 to
// 0x7ffe only and keeps wxID_LOWEST..wxID_HIGHEST for its own, while the
// program's commands keep their own numbers (32768 and up, 57600 and up):
// such a command gets a wx id reserved for it on first use, for the rest of
// the run. Every other number is its own wx id.

namespace qm {

int toolkitMenuId(int command);
// The command a wx menu id stands for; a wx id no command was given to is
// returned as it is.
int programCommandId(int toolkitId);

} // namespace qm
