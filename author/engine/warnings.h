#pragma once
// The warnings about one description, judged from the record of how the
// compiler read it, field by field: where a line's values stopped matching
// its keyword, keywords that match nothing or belong elsewhere, values that
// are not numbers or do not fit where they are kept, lines out of order,
// comments and last lines that are not what they look like, and text the
// simulator would show otherwise than it was written; and, from its bytes,
// a description that is none.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "author/engine/diagnostic.h"
#include "author/engine/keywords.h"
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
// the fields read as its values, which follow one another in the trace. A
// description may hold millions of them: one takes 8 bytes, its fields
// counted in 32 bits as the descriptions read are at most 64 MiB.
struct RigaChiave {
    uint32_t chiave;  // the keyword field, as an index into the trace
    uint16_t dopo;    // how far after the keyword field its first value stands
    uint8_t indice;   // the keyword's place in parole_chiave()
    uint8_t quanti;   // the values read: fewer than it takes at the end of the file

    const ParolaChiave& parola() const { return parole_chiave()[indice]; }
    std::size_t valori() const { return quanti; }
    // The value `k`, as an index into the trace.
    std::size_t valore(std::size_t k) const { return std::size_t{chiave} + dopo + k; }
};

struct Giudizio {
    std::vector<Diagnostica> avvisi;
    std::vector<RigaChiave> righe;  // in the order read
};

Giudizio giudica_lettura(const LetturaGiudicata& lettura, const SceltaAvvisi& scelta);

// The warnings about a description as a whole, judged from its bytes, each
// of no line: a file that is no text, and a train description without
// "[generale]", which the compiler reads without a word as a train with
// nothing on the line.
std::vector<Diagnostica> giudica_testo(std::string_view testo, std::string_view file,
                                       Descrizione descrizione, const SceltaAvvisi& scelta);

// A warning of no line on the line description when the two were given the
// wrong way round: the train description holds the line's length and the
// line description does not.
std::vector<Diagnostica> giudica_coppia(std::string_view linea, std::string_view nome_linea,
                                        std::string_view treno, std::string_view nome_treno,
                                        const SceltaAvvisi& scelta);

// The keywords an author most likely meant by `campo`, those nearest to it
// when one is very close, the first read first; none otherwise.
std::vector<std::string_view> parole_vicine(std::string_view campo, Descrizione descrizione);

}  // namespace scenario::autore
