#pragma once
// A starting point for a new scenario: this scenario's two descriptions,
// written as the program writes them, for an author to copy and edit.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace scenario::autore {

// The command `esempio`, on the arguments after its name: writes both
// descriptions into the folder of -o (the current one by default, made if
// missing), under the names the program gives a pair of descriptions of the
// line and train of --linea and --treno, and says where they are. A file of
// either name already there is never replaced: it may be an author's edited
// copy.
int esegui_esempio(std::span<const std::string> argomenti, std::ostream& uscita,
                   std::ostream& errori);

}  // namespace scenario::autore
