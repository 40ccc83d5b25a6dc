#pragma once
// What each type of cell means to the author, written once: the kind of
// object it belongs to, its words, its symbol and colour, the rule by which
// the position its description line gives becomes its cell, and its values
// unpacked through the compiler's encodings. The profile, the diagnostics,
// the comparison, the drawing and the viewer's page all read it; the page
// gets it in its data.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/track_model.h"

namespace scenario::autore {

// A kind of object: the cell types that the viewer's page shows and hides
// together and draws in one row under its chart, and the drawing in one
// colour.
struct GenereOggetto {
    std::string_view id;         // the page's name for it
    std::string_view nome;       // on its toggle
    std::string_view riga;       // at the start of its row under the chart
    std::string_view singolare;  // one object of the kind, as a comparison names it
    std::string_view colore;
    int32_t corsia = 0;  // lanes off the track in the plan, right of the way when positive
};

// The kinds, in the order the page lists them; the last one takes every
// type no other does.
namespace generi_oggetto {
inline constexpr GenereOggetto stazioni{"stazioni", "Stazioni e fermate", "fermate", "fermata", "#000000", 0};
inline constexpr GenereOggetto segnali{"segnali", "Segnali", "segnali", "segnale", "#d62728", 1};
inline constexpr GenereOggetto codici{"codici", "Cambi e tagli di codice", "codici", "cambio di codice",
                                      "#1f5fbf", 2};
inline constexpr GenereOggetto indicatori{"indicatori", "Indicatori di velocita' massima", "indicatori",
                                          "indicatori di velocita'", "#2ca02c", 3};
inline constexpr GenereOggetto rallentamenti{"rallentamenti", "Rallentamenti", "rallentam.", "rallentamento",
                                             "#ff7f0e", -1};
inline constexpr GenereOggetto cartelli{"cartelli", "Cartelli", "cartelli", "cartello", "#9467bd", -2};
inline constexpr GenereOggetto montagna{"montagna", "Marche di montagna", "montagna", "marca di montagna",
                                        "#8c564b", -3};
inline constexpr GenereOggetto altri{"altri", "Celle di altro tipo", "altri", "cella", "#7f7f7f", 4};
inline constexpr std::array<const GenereOggetto*, 8> tutti{&stazioni,      &segnali,  &codici,   &indicatori,
                                                           &rallentamenti, &cartelli, &montagna, &altri};
}  // namespace generi_oggetto

// One value of a cell in the author's words: its name, empty where the
// words before it say what it is, and the value.
struct ValoreCella {
    std::string nome;
    std::string testo;
    bool operator==(const ValoreCella&) const = default;
};

struct TipoOggetto {
    uint8_t tipo = 0;
    const GenereOggetto* genere = nullptr;
    std::string_view parole;       // what the profile calls it: "fine rallentamento"
    std::string_view sulla_cella;  // what a diagnostic says lies on a cell: "la fine di un rallentamento"
    std::string_view forma;        // its symbol, by the name the page draws it by
    // The rule that maps the position its line gives to its cell; none for
    // a station's stop, which its station's zone places.
    std::optional<RegolaCella> regola;
    bool nomina_voce = false;  // `dato1` is an entry of the table
    // Its values, those that tell it from another object of its type.
    std::vector<ValoreCella> (*valori)(const Cella& cella, const Tabella* tabella) = nullptr;
};

// The types the compiler writes on a cell, in order.
std::span<const TipoOggetto> tipi_oggetto();

// The entry of a type; any type the compiler does not write (the empty
// cell's among them) gets that of the cells of another type.
const TipoOggetto& tipo_oggetto(uint8_t tipo);

// Where a description puts the object on cell `indice`, in metres: the
// position that the rule which placed it maps to this cell (exact for a
// multiple of 50; a position up to 25 m either side lands on the same cell).
// A station stop gives its station's position, when the table is there.
// Nothing for an empty cell, or a type no compiler writes.
std::optional<int32_t> posizione_oggetto(const Cella& cella, std::size_t indice,
                                         const Tabella* tabella);

}  // namespace scenario::autore
