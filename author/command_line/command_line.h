#pragma once
// What every command of the author's tool shares: its options taken apart,
// the usage errors that end a command with status 2, and the folders and
// scenarios a command names.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <initializer_list>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "author/files/author_files.h"
#include "description/file_names.h"

namespace scenario::autore {

// A command line that asks for something the tool does not do: reported with
// the usage line.
class ErroreUso : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An option a command takes, with a value after it or alone.
struct Opzione {
    std::string_view nome;
    bool con_valore;
};

// The arguments of one command: its files in order and its options, each
// given at most once (an option alone holds "").
struct Argomenti {
    std::vector<std::string> file;
    std::map<std::string, std::string, std::less<>> opzioni;

    bool ha(std::string_view nome) const { return opzioni.contains(nome); }
    const std::string* valore(std::string_view nome) const;
};

// `argomenti` without the command's name; ErroreUso for an option the command
// does not take, a repeated one, or one without its value.
Argomenti separa(std::span<const std::string> argomenti, std::string_view comando,
                 std::span<const Opzione> ammesse);

// Exactly the files named, in this order; ErroreUso naming what is missing
// or the first argument in excess.
void richiedi_file(const Argomenti& argomenti, std::initializer_list<std::string_view> nomi);

class SceltaAvvisi;

// Turns on or off the warnings of "-Wnome" or "-Wno-nome"; ErroreUso for a
// name of no warning, with the name most likely meant.
void applica_avviso(SceltaAvvisi& scelta, const std::string& opzione);

// A name the compiled files are named from: not empty, and no folder in it;
// ErroreUso saying why otherwise.
std::string nome_valido(std::string_view opzione, const std::string& valore);

// A folder that must exist; ErroreFile saying what it is otherwise.
void richiedi_cartella(const std::filesystem::path& cartella);

// The line and train of each compiled scenario in the folder, by the name of
// its table (NOME_NUMERO.sim), in order; none for a folder that cannot be read.
std::vector<Identita> scenari_nella_cartella(const std::filesystem::path& cartella);

// A folder that must hold the compiled scenario of `id` (its cells); when it
// does not, ErroreFile saying so and naming the --linea and --treno of the
// scenarios that are there.
void richiedi_scenario(const std::filesystem::path& cartella, const Identita& id);

// The line and train of --linea and --treno, this scenario's by default.
// `predefinita` stands for whichever of the two options is not given.
Identita identita_da(const Argomenti& argomenti,
                     const Identita& predefinita = identita_scenario());

// The scenario of a folder a command reads: that of --linea and --treno when
// either is given or this scenario's is there, otherwise the folder's only
// compiled scenario; ErroreUso naming the choices when there are several.
Identita identita_nella_cartella(const Argomenti& argomenti, const std::filesystem::path& cartella);

}  // namespace scenario::autore
