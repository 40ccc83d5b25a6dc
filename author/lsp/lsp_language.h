#pragma once
// What the language server tells of the text of a description: the keyword
// line under the cursor in words and where it landed in the cells, the
// keywords that may be written where the cursor stands, and the outline.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "compiler/track_model.h"

namespace scenario::autore::lsp {

enum class Genere { linea, treno };

// Line `riga` (from 0) of the description in words, as Markdown: its
// keyword, each field named with its value and unit, and, from the compiled
// model when there is one, the cells its object landed on. Nothing for a
// line that holds nothing to explain.
std::optional<std::string> spiegazione(Genere genere, std::string_view testo, int64_t riga,
                                       const Modello* modello);

// The protocol's CompletionItem list for the cursor at `riga`, `carattere`:
// the keywords the reader takes in that part of the description, each with
// its fields as a snippet, and the section headers; nothing past the
// keyword field of a line.
nlohmann::json completamenti(Genere genere, std::string_view testo, int64_t riga, int64_t carattere);

// The protocol's SignatureHelp for the cursor at `riga`, `carattere` on a
// keyword line past its keyword: the keyword's fields with their unit,
// width and the values the reader takes, the one under the cursor active.
// Nothing elsewhere.
nlohmann::json firma(Genere genere, std::string_view testo, int64_t riga, int64_t carattere);

// The protocol's DocumentSymbol list: the sections, with the stations,
// signals, slowdowns and signboards in them.
nlohmann::json simboli(Genere genere, std::string_view testo);

// The protocol's InlayHint list for lines `da` to `a` (from 0), each at the
// end of its keyword line, from the compiled model: the cell the line's
// position landed on, the value stored where the encoding changes what is
// written (a speed of 83 is kept as 85), and a station's zone.
nlohmann::json suggerimenti(Genere genere, std::string_view testo, int64_t da, int64_t a, const Modello& modello);

// The other lines (from 1) of a train description that caused what the
// compiled model holds on and just before the cell the position of line
// `riga` (from 0) lands on, by the rule of signals and slowdowns: those
// that asked for a code change there or on either of the two cells before
// (where the pass lays the change a signal needs), and the one whose
// approach mark is there.
std::vector<int32_t> cause(std::string_view testo, int64_t riga, const Modello& modello);

}  // namespace scenario::autore::lsp
