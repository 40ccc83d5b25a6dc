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

#include "compiler/description_reader.h"
#include "compiler/track_model.h"
#include "description/file_names.h"
#include "platform/memory_folder.h"

namespace scenario::autore {

inline constexpr std::string_view nome_strumento = "scenario-tool";

// Exit status of the tool.
namespace stato {
inline constexpr int pulito = 0;   // no code recorded
inline constexpr int errori = 1;   // a description or layout error; files written all the same
inline constexpr int fallito = 2;  // a fatal error, an unreadable input file or a usage error
}  // namespace stato

// One run of the program's compiler on copies of two descriptions, held in a
// folder of its own under the names the program gives them.
struct Compilazione {
    Modello modello;
    platform::MemoryFolder cartella;
    std::optional<int32_t> fatale;  // 1250 or 1251: nothing compiled may be kept
    std::optional<platform::FileError> scrittura;  // the compiled files could not be written
};

// The compiled files go to `destinazione` when it is given (written there
// straight from the model, as one set), otherwise to the compilation's own
// folder. `tracce`, when given, receives how each description was read.
Compilazione compila(std::string_view descrizione_linea, std::string_view descrizione_treno,
                     const Identita& id, int32_t con_tracciato,
                     platform::Folder* destinazione = nullptr, TracceLettura* tracce = nullptr);

// The compiled files the compilation left to keep, in the order the program
// writes them: none after a fatal error or when no cells exist.
std::vector<std::string> file_compilati(const Compilazione& compilazione, const Identita& id);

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
