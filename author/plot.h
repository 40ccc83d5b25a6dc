#pragma once
// A drawing of one compiled scenario: the plan of the line, north up, with
// its stations, signals, slowdowns and code changes, and under it a chart of
// gradient and speed limit along the line; each object where its
// description put it.

#include <optional>
#include <string>
#include <vector>

#include "author/compiled_input.h"
#include "compiler/compiled_files.h"
#include "compiler/track_model.h"

namespace scenario::autore {

// The whole SVG document. The end of the line is marked on the plan and the
// chart; what lies past it, the margin of the cells and the plan, is drawn
// paler, or, without `con_margine`, not at all.
std::string disegno(const Compilati& compilati, bool con_margine = true);

}  // namespace scenario::autore
