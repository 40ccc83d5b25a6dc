#pragma once
// The commands compile and check: any pair of line and train descriptions
// compiled with the scenario program's own compiler, every recorded error
// reported in the form compilers use, and the files written (compile) or
// nothing (check).

#include <iosfwd>
#include <span>
#include <string>

namespace scenario::autore {

// On the arguments after the command's name; the errors found go to
// `errori`. Return the exit status.
int esegui_compile(std::span<const std::string> argomenti, std::ostream& uscita,
                   std::ostream& errori);
int esegui_check(std::span<const std::string> argomenti, std::ostream& uscita,
                 std::ostream& errori);

}  // namespace scenario::autore
