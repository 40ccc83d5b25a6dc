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
#include <vector>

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

// The pieces of a usage: words, and bracketed groups kept whole.
std::vector<std::string_view> pezzi_di(std::string_view uso);

// `testa` and then the pieces of `uso`, wrapped before a piece that would
// pass `larghezza`, the lines after the first lined up after `testa`.
std::string a_capo(std::string testa, std::string_view uso, std::size_t larghezza);

// The command of that name, or none.
const Comando* comando_di_nome(std::string_view nome);

// The whole help.
std::string aiuto();

// The help of one command alone: its usage, its paragraph and the options
// every command takes.
std::string aiuto_comando(const Comando& comando);

// The pieces of the whole help around the commands' entries, for the manual
// page made from the same text.
struct ParteAiuto {
    std::string_view sintassi;        // "uso: ..." lines
    std::string_view descrizione;     // what the tool is, one paragraph
    std::string_view opzioni_comuni;  // the options of every command, after a blank line
    std::string_view note;            // files, messages and exit status
};
ParteAiuto parti_aiuto();

// The one line of usage after a mistake: the command's own when it is known,
// otherwise the names of all of them.
std::string uso_breve(const Comando* comando);

}  // namespace scenario::autore
