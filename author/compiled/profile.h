#pragma once
// The cells of a compiled scenario along the line: one row per cell with its
// chainage, gradient, speed limit, adhesion, stretch type, approach mark and
// the object on it in words.

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "author/compiled/compiled_input.h"
#include "compiler/track_model.h"

namespace scenario::autore {

enum class FormatoProfilo { testo, csv };

// Every cell in the profile's words: cell, km, the metres where the
// description put its object, gradient, speed limit, adhesion, stretch type,
// approach mark, whether it lies in the margin past the line's end, and the
// objects, each column as the profile writes it (an empty text where the
// profile leaves the column empty).
inline constexpr std::size_t colonne_profilo = 10;
using RigaProfilo = std::array<std::string, colonne_profilo>;
std::vector<RigaProfilo> righe_profilo(const std::vector<Cella>& celle, const Tabella* tabella);

// The object on a cell in the profile's words ("segnale s1/d1 4/2 sx/dx
// 2/2"); with the table, stations and signboards are named.
std::string oggetto_della_cella(const Cella& cella, const Tabella* tabella);

// Chainage of the start of cell k, k x 50 m, in km with three decimals
// ("1.250").
std::string km(std::size_t indice);

// The names of those columns in the text form.
extern const std::array<std::string_view, colonne_profilo> nomi_colonne_profilo;

// The whole profile, written to `uscita` row by row as each is made: a
// header that says what each column means, then one row per cell, its
// object in words. With the table, stations and signboards are named. The
// text form aligns its columns; the CSV form has a header row. A stream
// that fails stops the writing.
void profilo(const std::vector<Cella>& celle, const Tabella* tabella, FormatoProfilo formato,
             std::ostream& uscita);

}  // namespace scenario::autore
