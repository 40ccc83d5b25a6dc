#pragma once
// A drawing of one compiled scenario: the plan of the line, north up, with
// its stations, signals, slowdowns and code changes, and under it a chart of
// gradient and speed limit along the line.

#include <optional>
#include <string>
#include <vector>

#include "author/compiled_input.h"
#include "compiler/track_model.h"

namespace scenario::autore {

struct Compilati {
    std::vector<Cella> celle;
    Tabella tabella{};
    std::optional<Tracciato> tracciato;  // none when compiled without the plan
};

// The whole SVG document.
std::string disegno(const Compilati& compilati);

}  // namespace scenario::autore
