#pragma once
// The language server as a command of the tool: all the command line needs
// of it, without the protocol's messages and their JSON.

#include <iosfwd>
#include <span>
#include <string>

namespace scenario::autore::lsp {

// scenario-tool lsp [--stdio]: serves one editor on the process's own
// standard input and output until it asks to exit or the input ends;
// returns the exit status.
int esegui_lsp(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori);

}  // namespace scenario::autore::lsp
