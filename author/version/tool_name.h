#pragma once
// What the tool calls itself and which version of the project it is: a leaf
// that the command line, the reports and the language server all name it
// from, without depending on one another.

#include <string_view>

namespace scenario::autore {

inline constexpr std::string_view nome_strumento = "scenario-tool";

// The project's version, from the build.
std::string_view versione();

}  // namespace scenario::autore
