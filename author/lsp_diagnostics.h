#pragma once
// The compiler's diagnostics of a pair of descriptions held in memory, each
// tied to the file and the line it concerns, for the language server.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "author/tool.h"

namespace scenario::autore::lsp {

enum class Lato { linea, treno };

enum class Gravita { errore = 1, avviso = 2, informazione = 3 };

struct Diagnostica {
    Lato file = Lato::treno;
    int32_t riga = 0;     // from 1; 0 for the file as a whole, shown on its first line
    int32_t colonna = 0;  // from 1; 0 for the whole line
    Gravita gravita = Gravita::errore;
    int32_t codice = 0;
    std::string messaggio;

    bool operator==(const Diagnostica&) const = default;
};

// One compilation of a pair and what it found.
struct CoppiaCompilata {
    Compilazione compilazione;
    std::vector<Diagnostica> diagnostiche;
};

// Compiles the pair, with the plan, and lists every error recorded, in the
// order found, then the fatal one. The readers' errors stand on the line of
// the field read last, with no column (the compiler notes none); the pass's
// (11, 12, 13) and the fatal ones (1250, 1251) on the line that put the
// object of the cell they name, when one did, else on the whole train file.
CoppiaCompilata compila_coppia(std::string_view linea, std::string_view treno, const Identita& id);

}  // namespace scenario::autore::lsp
