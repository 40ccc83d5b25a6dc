#pragma once
// The compiler for scenario authors: compiles or checks any pair of line and
// train descriptions with the scenario program's own compiler, in a private
// folder, and reports every recorded error in the form compilers use.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "author/compilation.h"
#include "author/tool_name.h"

namespace scenario::autore {

// Exit status of the tool.
namespace stato {
inline constexpr int pulito = 0;   // no code recorded
inline constexpr int errori = 1;   // a description or layout error; files written all the same
inline constexpr int fallito = 2;  // a fatal error, an unreadable input file or a usage error
}  // namespace stato

// The commands compile and check, on the arguments after the command's name;
// the errors found go to `errori`. Return the exit status.
int esegui_compile(std::span<const std::string> argomenti, std::ostream& uscita,
                   std::ostream& errori);
int esegui_check(std::span<const std::string> argomenti, std::ostream& uscita,
                 std::ostream& errori);

// The whole tool; `argomenti` without the program's own name. Returns the
// exit status.
int esegui(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori);

}  // namespace scenario::autore
