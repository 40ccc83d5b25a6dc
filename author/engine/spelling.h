#pragma once
// How far a word an author wrote is from the one meant: the edits between
// two words, and the one name of a list an unknown name most likely meant.

#include <cstddef>
#include <span>
#include <string_view>

namespace scenario::autore {

// Edits (insertion, deletion, change, swap of two neighbours) from a to b.
std::size_t modifiche(std::string_view a, std::string_view b);

// Whether `scritto` may be a slip for `voluto`: at most two edits, and no
// more than one for every four letters of `voluto`; `entro` tells the edits.
bool vicino(std::string_view scritto, std::string_view voluto, std::size_t* entro = nullptr);

// The name of `nomi` nearest to `scritto` when it may be a slip for it and no
// other is as near; "" otherwise.
std::string_view il_piu_vicino(std::string_view scritto, std::span<const std::string_view> nomi);

}  // namespace scenario::autore
