#pragma once
// The program's run of the compiler on its folder: the two descriptions
// read from it, compiled (compile_descriptions.h), the ones used up deleted,
// and the compiled scenario written beside them. Everything the compiler
// decides is in the function of the texts; this is only the folder's part.

#include "compiler/compile_descriptions.h"
#include "compiler/compiler_errors.h"
#include "compiler/description_reader.h"
#include "compiler/track_model.h"
#include "description/file_names.h"
#include "platform/folder.h"

namespace scenario {

// The driver. The model must carry `linea` and `treno`, which name the
// files, and the mode the plan is laid in (`modo_piano`); everything else in
// it is replaced by the compilation's model. Reads both descriptions,
// compiles them, deletes those the readers used up, then writes the compiled
// files; throws SenzaCelle when the readers left no cells and ErroreFatale
// for a busy check slot, both after the deletions and before any file is
// written, and platform::FileError for a failure of the folder itself.
// `tracce`, when given, receives how each description was read, field by
// field; the compiled files are the same with or without it.
void memorizza_percorso(Modello& modello, platform::Folder& cartella, ConTracciato con_tracciato,
                        TracceLettura* tracce = nullptr);

// Deletes the descriptions of `id` that a reading used up, the line's first,
// where they still exist: the train description the line's reader never got
// to may well be missing.
void cancella_consumate(platform::Folder& cartella, const Identita& id, const Consumate& consumate);

}  // namespace scenario
