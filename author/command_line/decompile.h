#pragma once
// The command decompile: the two descriptions of a compiled scenario, written
// beside each other and proven by compiling them again.

#include <iosfwd>
#include <span>
#include <string>

#include "compiler/decompiler.h"

namespace scenario::autore {

// One line saying where the descriptions' compiled files first part from
// the scenario's own.
std::string messaggio_differenza(const Differenza& differenza);

// Reads the compiled scenario of a folder, writes its line and train
// descriptions (each file replaced whole) and proves them: status 0 when
// they compile to the same bytes, 1 when they do not (they are written all
// the same, and the first difference is told), 2 for a compiled file that
// cannot be read or does not follow its layout (nothing written).
int esegui_decompile(std::span<const std::string> argomenti, std::ostream& uscita,
                     std::ostream& errori);

}  // namespace scenario::autore
