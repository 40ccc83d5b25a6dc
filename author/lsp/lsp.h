#pragma once
// The language server as a command of the tool: all the command line needs
// of it, without the protocol's messages and their JSON.

#include <iosfwd>

namespace scenario::autore::lsp {

// Serves one editor on the process's own standard input (and `uscita`, the
// standard output) until it asks to exit or the input ends; returns the exit
// status the protocol gives.
int servi_standard(std::ostream& uscita);

}  // namespace scenario::autore::lsp
