#pragma once
// A drawing of one compiled scenario: the plan of the line, north up, with
// its stations, signals, slowdowns and code changes, and under it a chart of
// gradient and speed limit along the line; each object where its
// description put it.

#include <optional>
#include <vector>

#include "author/compiled/compiled_input.h"
#include "compiler/compiled_files.h"
#include "compiler/track_model.h"
#include "platform/folder.h"

namespace scenario::autore {

// The SVG document, handed to `uscita` part by part as it is drawn, so that
// it is never whole in memory; `uscita` may throw to stop the drawing. The
// end of the line is marked on the plan and the chart; what lies past it,
// the margin of the cells and the plan, is drawn paler, or, without
// `con_margine`, not at all. The plan is drawn as read in place from its
// file's bytes, none when `piano` is null; the plan of `compilati` is not
// looked at.
void disegno(const Compilati& compilati, const TracciatoNeiByte* piano, bool con_margine,
             const platform::Folder::Parte& uscita);

}  // namespace scenario::autore
