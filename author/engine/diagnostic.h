#pragma once
// One diagnostic as every front end carries it (the command line, the
// reports, the language server, the viewer), with its fixes, and the choice
// of warnings: the words the diagnostics and the warnings share, below both.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/error_codes.h"
#include "description/field_reader.h"

namespace scenario::autore {

enum class Gravita : uint8_t { errore, avviso, nota };

// A fix the author very likely meant: the bytes from `inizio` up to `fine`
// (the same point for an insertion) replaced with `testo`. `prima` holds the
// bytes it replaces, so that a fix is never applied to a file that changed.
struct Correzione {
    PuntoTesto inizio;
    PuntoTesto fine;
    std::string prima;
    std::string testo;

    bool operator==(const Correzione&) const = default;
};

struct Diagnostica {
    std::string file;
    int32_t riga = 0;
    int32_t colonna = 0;
    Gravita gravita = Gravita::errore;
    std::string codice;     // an error's number or a warning's name
    std::string messaggio;  // the whole message, without the code
    std::vector<Correzione> correzioni = {};  // applied together, they mend what it tells

    bool operator==(const Diagnostica&) const = default;
};

// Which warnings are given: all of them unless turned off.
class SceltaAvvisi {
public:
    // Takes "-Wnome" or "-Wno-nome"; false for an option that names no kind.
    bool applica(std::string_view opzione);
    bool attivo(Avviso avviso) const { return !spenti_.contains(avviso); }
    static SceltaAvvisi nessuno();

private:
    std::set<Avviso> spenti_;
};

// "1 valore", "2 valori".
std::string conta_valori(std::size_t n);

}  // namespace scenario::autore
