#pragma once
// The compiled files as the author's commands meet them: which of the three a
// file is, from its name, and what to tell the author when its bytes do not
// follow its layout.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiled_layout.h"
#include "compiler/track_model.h"

namespace scenario::autore {

enum class Genere { celle, tabella, tracciato };

// "..._linea.dat" is the line plan, "....sim" the table, any other "....dat"
// the cells; letter case does not matter. Nothing for any other name.
std::optional<Genere> genere_dal_nome(std::string_view nome);

// What the file is, in a few words ("il file delle celle").
std::string_view descrizione(Genere genere);

// ---- what the compiled files tell of the line --------------------------------

// The stations of the table: entries from 1 upwards up to the first unused
// one, leaving out the signboard texts that cells of type 14 name; each with
// its stop cell when a cell of type 10 names its entry (a station of type 25
// or above has none).
struct Stazione {
    int32_t voce = 0;
    uint8_t tipo = 0;
    int32_t posizione = 0;
    int32_t inizio = 0;  // its zone, in metres
    int32_t fine = 0;
    std::string nome;  // readable, UTF-8
    std::optional<std::size_t> fermata;
};
std::vector<Stazione> stazioni(const std::vector<Cella>& celle, const Tabella& tabella);

// Where the line ends, in metres: the length its description gave, as the
// table keeps it, when that length gives this many cells; otherwise the
// length the number of cells stands for, exact for a multiple of 50. The
// cells, and the plan, go on 7000 m past it.
struct FineLinea {
    int64_t metri = 0;
    bool dalla_tabella = false;
};
FineLinea fine_linea(std::size_t celle, const Tabella* tabella);

// The first cell that lies wholly past the end of the line: it and the
// cells after it are the margin.
std::size_t prima_cella_oltre(const FineLinea& fine);

// A file with fewer cells or plan metres than the compiler writes for the
// shortest line (0 m, with its 7000 m margin): whatever it is, it is not a
// compiled scenario.
class TroppoCorto : public std::runtime_error {
public:
    TroppoCorto(Genere genere, std::size_t record);
};

// TroppoCorto when `record` cells, or plan metres, are fewer than those of
// the shortest line; a table is never too short once it reads.
void richiedi_minimo(Genere genere, std::size_t record);

// Words for a plan of `metri` metres whose length is not that of the line
// the table gives (an older plan of another line left beside the cells);
// nothing when the two agree.
std::optional<std::string> tracciato_discorde(std::size_t metri, const Tabella& tabella);

// One line naming the byte where the file stops following its layout and
// what is wrong there; `byte` is the whole file.
std::string messaggio(const compilato::FileNonValido& errore, Genere genere,
                      std::string_view byte);

}  // namespace scenario::autore
