#pragma once
// The compiler run backwards: from the compiled scenario, as its files read
// back, the line and train descriptions that compile to the same bytes, laid
// out as this scenario's writer lays out its own. Where no description can
// give a file's bytes (a scenario compiled after an error that stopped the
// reading, a cell no description line makes), the closest descriptions are
// made all the same, and the proof says where the two part.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compiled_files.h"
#include "compiler/error_codes.h"
#include "compiler/track_model.h"
#include "description/file_names.h"

namespace scenario {

// The two description files' bytes.
struct Descrizioni {
    std::string linea;
    std::string treno;
};

// The descriptions of a compiled scenario, which must have cells.
Descrizioni decompila(const Compilati& compilati);

// Where the files compiled from the descriptions first part from the given
// ones, in the order the program writes them (plan, table, cells): the
// file's name, and the byte, the record (a cell, a table entry, a value of
// the plan in file order) and the field there. A file that ends before the
// other has no field; descriptions that compile to no file at all (a fatal
// error, or no cells) name the cell file, at cell 1 for a fatal error.
struct Differenza {
    enum class Genere { valore, lunghezza, fatale, senza_celle };
    Genere genere = Genere::valore;
    std::string file;
    std::size_t byte = 0;
    std::size_t record = 0;
    std::string campo;
    // codice::contrassegno_occupato or codice::controllo_occupato for
    // Genere::fatale; codice::nessuno otherwise.
    int32_t fatale = codice::nessuno;
};

// Compiles the descriptions with the program's compiler in a folder held in
// memory, as `id` names them, with the plan when `compilati` has one, and
// compares the files it writes with `compilati`, whose bytes they must be.
// Nothing: the very same bytes.
std::optional<Differenza> prova_decompilazione(const Compilati& compilati,
                                               const Descrizioni& descrizioni,
                                               const Identita& id);

// The proof's comparison of one compiled file, named `file`, as records:
// where those `fatti` first part from those `attesi`, or nothing when they
// are the same, and so are the file's bytes. The plan's records are its
// values in file order.
std::optional<Differenza> differenza_celle(const std::vector<Cella>& attese,
                                           const std::vector<Cella>& fatte, const std::string& file);
std::optional<Differenza> differenza_tabella(const std::array<Voce, voce::numero>& attesa,
                                             const std::array<Voce, voce::numero>& fatta,
                                             const std::string& file);
std::optional<Differenza> differenza_piano(const Tracciato& atteso, const Tracciato& fatto,
                                           const std::string& file);

}  // namespace scenario
