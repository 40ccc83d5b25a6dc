#pragma once
// The diagnostics of a pair of descriptions held in memory, each tied to the
// file, line and column it concerns, in the protocol's terms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "author/engine/compilation.h"
#include "author/engine/diagnostics.h"

namespace scenario::autore::lsp {

enum class Lato { linea, treno };

// The protocol's DiagnosticSeverity.
enum class Gravita { errore = 1, avviso = 2, informazione = 3 };

struct Diagnostica {
    Lato file = Lato::treno;
    int32_t riga = 0;     // from 1; 0 for the file as a whole, shown on its first line
    int32_t colonna = 0;  // from 1, in bytes; 0 for the whole line
    Gravita gravita = Gravita::errore;
    std::string codice;   // an error's number, a warning's name; empty for none
    std::string messaggio;
    std::vector<Correzione> correzioni = {};  // what mends it, when that is beyond doubt

    bool operator==(const Diagnostica&) const = default;
};

// One compilation of a pair and what it found.
struct CoppiaCompilata {
    Compilazione compilazione;
    std::vector<Diagnostica> diagnostiche;
    // The line description's error that ended the reading before the train
    // description was read, when one did: the train then has no diagnostics
    // of its own, though nothing of it was checked.
    std::optional<Diagnostica> arresto_linea;
};

// The diagnostics `check` gives on the pair, with the plan and every
// warning: errors with their code and meaning ("errore 8: ..."), warnings
// with their name ("... [-Wvalori-mancanti]"), notes; a fatal error (1250,
// 1251) stands on the line that put the object of cell 1, when one did.
CoppiaCompilata compila_coppia(std::string_view linea, std::string_view treno, const Identita& id);

// The length of the empty line a train description without its line is
// read on: the longest a line may be, so that no position of the train is
// refused for want of a line.
inline constexpr int32_t lunghezza_linea_sostituta = lunghezza_massima;

// The diagnostics of a train description whose line description is missing,
// read as far as that goes: on an empty line of `lunghezza_linea_sostituta`
// metres, every field of the train is read and judged as with its own line,
// and what it lays is checked against itself alone.
std::vector<Diagnostica> compila_treno_solo(std::string_view treno, const Identita& id);

}  // namespace scenario::autore::lsp
