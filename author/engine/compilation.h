#pragma once
// One run of the program's compiler on two descriptions held in memory, for
// every front end of the tool: the commands, the diagnostics, the language
// server, the viewer and the playground page. It reads no file and writes
// none but into the folder it is given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile_descriptions.h"
#include "compiler/compiled_files.h"
#include "compiler/description_reader.h"
#include "compiler/track_model.h"
#include "description/file_names.h"
#include "platform/memory_folder.h"

namespace scenario::autore {

// One run of the program's compiler on two descriptions, with a folder of its
// own for the compiled files.
struct Compilazione {
    Modello modello;
    platform::MemoryFolder cartella;
    std::optional<int32_t> fatale;  // 1250 or 1251: nothing compiled may be kept
    std::optional<platform::FileError> scrittura;  // the compiled files could not be written
};

// The compiled files go to `destinazione` when it is given (written there
// straight from the model, as one set), otherwise to the compilation's own
// folder. `tracce`, when given, receives how each description was read.
// `modo_piano` says whether the model keeps the plan it lays (ModoPiano):
// the codes and positions are the same in every mode.
Compilazione compila(std::string_view descrizione_linea, std::string_view descrizione_treno,
                     const Identita& id, ConTracciato con_tracciato,
                     platform::Folder* destinazione = nullptr, TracceLettura* tracce = nullptr,
                     ModoPiano modo_piano = ModoPiano::posato);

// The compiled files the compilation left to keep, in the order the program
// writes them: none after a fatal error or when no cells exist.
std::vector<std::string> file_compilati(const Compilazione& compilazione, const Identita& id);

// The compiled scenario the compilation left in its own folder, read back
// through the readers of the compiled files: the cells and the table, and
// the plan when one was written. Only for a compilation that left its files
// (`file_compilati` not empty).
Compilati compilati_di(const Compilazione& compilazione, const Identita& id);

}  // namespace scenario::autore
