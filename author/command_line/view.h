#pragma once
// The command `view`: the compiled scenario of a folder as one interactive
// HTML page, or with --watch the page of two descriptions, served on this
// machine and redrawn on every save.

#include <iosfwd>
#include <span>
#include <string>

namespace scenario::autore {

int esegui_view(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori);

}  // namespace scenario::autore
