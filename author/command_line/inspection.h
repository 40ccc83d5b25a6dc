#pragma once
// The commands that look inside compiled files: dump, profile and plot.
// Each takes the arguments after its name and returns the exit status; a
// file that cannot be read, or whose bytes do not follow its layout, is an
// ErroreFile naming it.

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>

#include "author/drawing/plot.h"
#include "description/file_names.h"

namespace scenario::autore {

// The compiled scenario of a folder, its files named from `id`: the cells and
// the table, and the plan when its file is there and is of the table's line;
// a plan of another length is named on `errori` and left out, and
// `stato_lettura` is then 1 (0 otherwise).
Compilati compilati_della_cartella(const std::filesystem::path& cartella, const Identita& id,
                                   std::ostream& errori, int& stato_lettura);

// ErroreFile when the file of an -o option is one of the compiled files of
// the folder that the command reads.
void rifiuta_se_scrive_i_compilati(const std::string* file, const std::filesystem::path& cartella,
                                   const Identita& id);

int esegui_dump(std::span<const std::string> argomenti, std::ostream& uscita);
int esegui_profile(std::span<const std::string> argomenti, std::ostream& uscita,
                   std::ostream& errori);
int esegui_plot(std::span<const std::string> argomenti, std::ostream& uscita,
                std::ostream& errori);

}  // namespace scenario::autore
