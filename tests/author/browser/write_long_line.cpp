// Writes the line and train descriptions of a generated line of the given
// length into a folder, as linea.txt and treno.txt: the longest line the
// compiler takes, for the viewer's browser test.
//   scenario_long_line METRES FOLDER

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "benchmarks/generated_line.h"

int main(int argc, char** argv) {
    int32_t metri = 0;
    const std::string testo = argc == 3 ? argv[1] : "";
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), metri);
    if (argc != 3 || errore != std::errc{} || fine != testo.data() + testo.size()) {
        std::cerr << "uso: scenario_long_line METRI CARTELLA\n";
        return 2;
    }
    const scenario::banco::LineaGenerata linea = scenario::banco::genera_linea(metri);
    const std::filesystem::path cartella = argv[2];
    for (const auto& [nome, byte] : {std::pair{"linea.txt", &linea.linea}, std::pair{"treno.txt", &linea.treno}}) {
        std::ofstream file(cartella / nome, std::ios::binary);
        file << *byte;
        if (!file.flush()) {
            std::cerr << "impossibile scrivere " << (cartella / nome).string() << '\n';
            return 2;
        }
    }
    return 0;
}
