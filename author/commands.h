#pragma once
// The tool's commands, one entry each: its name, how it is called, what the
// help says of it and the function that runs it. The help, the short usage
// shown after a mistake and the choice of the command to run are all made
// from this list, so that a new command is one more entry and changes none
// of the others.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace scenario::autore {

// Runs a command on the arguments after its name; returns the exit status.
using Esecuzione = int (*)(std::span<const std::string> argomenti, std::ostream& uscita,
                           std::ostream& errori);

struct Comando {
    std::string_view nome;
    std::string_view uso;          // its arguments and options, as written after the name
    std::string_view spiegazione;  // the help's paragraph, each line indented by six blanks
    Esecuzione esegui;
};

std::span<const Comando> comandi();

// The command of that name, or none.
const Comando* comando_di_nome(std::string_view nome);

// The project's version, from the build.
std::string_view versione();

// The whole help.
std::string aiuto();

// The one line of usage after a mistake: the command's own when it is known,
// otherwise the names of all of them.
std::string uso_breve(const Comando* comando);

}  // namespace scenario::autore
