#pragma once
// The compiler's driver: reads the two description files of a run from the
// folder into the model and writes the compiled scenario beside them.

#include <cstdint>

#include "compiler/compiler_errors.h"
#include "compiler/description_reader.h"
#include "compiler/track_model.h"
#include "platform/folder.h"

namespace scenario {

// The driver: `j` not zero asks for the line plan too. The model must carry
// `linea` and `treno`, and the mode the plan is laid in (`modo_piano`);
// everything else in it is replaced, so that a model used again starts as a
// fresh one. Reads both descriptions, runs the code-change pass, then stamps
// and writes the compiled files; throws ErroreFatale for a busy check slot
// and SenzaCelle when the readers left no cells.
// `tracce`, when given, receives how each description was read, field by
// field; the compiled files are the same with or without it.
void memorizza_percorso(Modello& modello, platform::Folder& cartella, int32_t j,
                        TracceLettura* tracce = nullptr);

}  // namespace scenario
