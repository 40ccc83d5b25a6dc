#pragma once
// What every command of the author's tool shares: its options taken apart,
// the errors that end a command with status 2, and the author's files read
// and written whole.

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

#include "description/file_names.h"
#include "platform/disk_folder.h"
#include "platform/folder.h"

namespace scenario::autore {

// A command line that asks for something the tool does not do: reported with
// the usage line.
class ErroreUso : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be used: reported alone, nothing written.
class ErroreFile : public std::runtime_error {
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

// The most the tool reads of a file: far more than any description of the
// longest line the compiler takes (1000000 m: a curve at every metre would
// need some 30 MB) and than any compiled file (its plan is 20 MB).
inline constexpr std::uint64_t limite_lettura = std::uint64_t{64} << 20;

// The whole content of an author's file; ErroreFile if it cannot be read, is
// not a regular file (a device or a pipe would never end, or never begin) or
// holds more than `limite_lettura` bytes.
std::string leggi_file(const std::filesystem::path& file);

// Replaces a file whole with what `produce` makes, part by part; ErroreFile
// if it cannot be written, and the file is left as it was. What the name
// holds is treated by the one rule of every writer (platform/replacement.h):
// a file is replaced, a device written in place, anything else refused, a
// symbolic link among them. A folder that cannot be flushed once the file
// has its name is told on `errori`: the file is in place.
void scrivi_file(const std::filesystem::path& file, const platform::Folder::Produttore& produce,
                 std::ostream& errori);
void scrivi_file(const std::filesystem::path& file, std::string_view byte, std::ostream& errori);

// The warning of a folder whose new files are in place, but which could not
// be flushed to the disk after they took their names.
void avvisa_se_non_scaricata(const platform::DiskFolder& cartella, std::ostream& errori);

// The file an author names with -o: a symbolic link to a file stands for
// that file, which is replaced while the link stays. The names the tool
// gives its files in a folder are never read through a link: one there may
// lead anywhere, to a file the command has just read included.
std::filesystem::path file_dell_autore(const std::filesystem::path& file);

// What `produce` makes to the file of an -o option (through
// `file_dell_autore`), or to `uscita` without one or with "-". A stream that fails stops `produce` at that part, and is
// left failed for the caller to report.
void scrivi_uscita(const std::string* file, std::ostream& uscita, std::ostream& errori,
                   const platform::Folder::Produttore& produce);
void scrivi_uscita(const std::string* file, std::ostream& uscita, std::ostream& errori,
                   std::string_view byte);

// ErroreFile when the file to write is one of those read (the same file,
// under whatever name), before anything is written.
void rifiuta_se_letto(const std::filesystem::path& scritto,
                      std::span<const std::filesystem::path> letti);

}  // namespace scenario::autore
