#pragma once
// The tool's manual page and its bash completion, made from the table of
// commands when the tool is built, so that neither tells other than --help.

#include <string>
#include <string_view>

namespace scenario::autore {

// The manual page of scenario-tool, in roff for man(1). `documenti` is the
// folder where the project's documents are installed.
std::string pagina_manuale(std::string_view documenti);

// A bash script that completes the commands, their options, the -W names and
// the files of the kind each argument wants.
std::string completamento_bash();

}  // namespace scenario::autore
