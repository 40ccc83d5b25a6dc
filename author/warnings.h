#pragma once
// The warnings about one description, judged from the record of how the
// compiler read it, field by field: where a line's values stopped matching
// its keyword, keywords that match nothing or belong elsewhere, values that
// are not numbers or do not fit where they are kept, lines out of order,
// comments and last lines that are not what they look like, and text the
// simulator would show otherwise than it was written.

#include <string_view>
#include <vector>

#include "author/diagnostics.h"
#include "author/keywords.h"
#include "description/field_reader.h"

namespace scenario::autore {

struct LetturaGiudicata {
    const TracciaLettura& traccia;
    Descrizione descrizione;
    std::string_view file;  // the name the warnings give the description
    bool con_tracciato;     // curve lines are read only with the plan
    bool letta_tutta;       // the reading ended at the end of the file, not at an error
};

// A keyword line as the reader took it: the keyword, its keyword field and
// the fields read as its values, as indices into the trace's fields.
struct RigaChiave {
    const ParolaChiave* parola;
    std::size_t chiave;
    std::vector<std::size_t> valori;
};

struct Giudizio {
    std::vector<Diagnostica> avvisi;
    std::vector<RigaChiave> righe;  // in the order read
};

Giudizio giudica_lettura(const LetturaGiudicata& lettura, const SceltaAvvisi& scelta);

// The keyword an author most likely meant by `campo`, when one is very
// close to it; "" otherwise.
std::string_view parola_vicina(std::string_view campo, Descrizione descrizione);

}  // namespace scenario::autore
