#pragma once
// Formatting a document in the editor: the tool's one layout
// (author/engine/formatting.h), given as the edits of the lines it changes alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "author/lsp/lsp_language.h"

namespace scenario::autore::lsp {

// Lines from `prima` to `ultima` (from 0), both included.
struct RigheScelte {
    int64_t prima = 0;
    int64_t ultima = 0;
};

struct Impaginazione {
    nlohmann::json modifiche = nlohmann::json::array();  // TextEdit[]
    std::optional<std::string> motivo;  // why the document is left as it is
};

// The edits that lay out the document, each replacing one whole line (its
// line end included); with `scelte`, only those of the lines chosen, their
// columns still aligned with the rest of their section. A line that holds a
// '?' is never edited: it may stand for a character of the editor's that
// the text has lost.
Impaginazione impaginazione(Genere genere, std::string_view testo,
                            std::optional<RigheScelte> scelte = std::nullopt);

}  // namespace scenario::autore::lsp
