#pragma once
// Helpers shared by the tests: expected files, temporary folders, and
// comparisons that say where two byte strings first differ.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/track_model.h"
#include "description/file_names.h"

namespace scenario::test {

// The bytes of a file under tests/, e.g. "description/data/linea.txt".
std::string dati_attesi(std::string_view relativo);

std::string leggi(const std::filesystem::path& percorso);
void scrivi(const std::filesystem::path& percorso, std::string_view bytes);

// Equal, or a message naming the first differing offset and line.
::testing::AssertionResult stessi_byte(std::string_view attesi, std::string_view ottenuti);

// Two compiled files of the scenario `id`, both named `nome` (its plan, its
// table or its cells), equal byte for byte; or a message saying where they
// first part, read as records: the byte, the record (a cell, a table entry,
// a value of the plan in file order) and its field.
::testing::AssertionResult stesso_compilato(const Identita& id, const std::string& nome,
                                            std::string_view attesi, std::string_view ottenuti);

// The files a run of the program left, by name, are those kept under
// tests/ byte for byte: the compiled files in compiler/data, the crew
// documents in documents/data. Otherwise a message naming each file that
// differs, is missing or is more, with where it first differs.
::testing::AssertionResult file_della_corsa(const std::map<std::string, std::string, std::less<>>& file);

// A model whose cells 0 to `ultima` exist, all empty.
Modello modello_con_celle(int32_t ultima);

// A plan holding these metres, in order.
Tracciato piano_di(const std::vector<MetroPiano>& metri);

// Equal cell arrays, or a message naming the first differing cell and both
// versions of it.
::testing::AssertionResult stesse_celle(const std::vector<Cella>& attese,
                                        const std::vector<Cella>& ottenute);

// A fresh folder under the system's temporary folder, removed with its content.
class CartellaTemporanea {
public:
    CartellaTemporanea();
    ~CartellaTemporanea();
    CartellaTemporanea(const CartellaTemporanea&) = delete;
    CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

    const std::filesystem::path& percorso() const { return percorso_; }
    std::filesystem::path operator/(std::string_view nome) const { return percorso_ / nome; }

private:
    std::filesystem::path percorso_;
};

}  // namespace scenario::test
