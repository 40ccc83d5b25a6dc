#pragma once
// Formatting a document in the editor: the tool's one layout
// (author/engine/formatting.h), given as the edits of the lines it changes alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "author/lsp/lsp_language.h"

namespace scenario::autore::lsp {

// Lines from `prima` to `ultima` (from 0), both included.
struct RigheScelte {
    int64_t prima = 0;
    int64_t ultima = 0;
};

// One edit: from the start of line `riga` to line `fine_riga`, character
// `fine_carattere` (all from 0), replaced by `testo`, in the editor's UTF-8.
struct ModificaRighe {
    int64_t riga = 0;
    int64_t fine_riga = 0;
    int64_t fine_carattere = 0;
    std::string testo;
};

struct Impaginazione {
    std::vector<ModificaRighe> modifiche;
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
