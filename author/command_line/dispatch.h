#pragma once
// The whole tool, as the program and the tests run it: the help and the
// version, the command chosen by its name, and its errors told.

#include <iosfwd>
#include <span>
#include <string>

namespace scenario::autore {

// `argomenti` without the program's own name. Returns the exit status.
int esegui(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori);

}  // namespace scenario::autore
