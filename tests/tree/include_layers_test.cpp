// The layers of the tree, held by the includes themselves: each folder may
// include its own headers and those of the layers below it, never one
// above, so that the core builds without the tools and the platform without
// either. A new include across the layers shows here, with its file and line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>


namespace scenario {
namespace {

namespace fs = std::filesystem;

// Each folder with the folders it may include from, itself included.
const std::map<std::string, std::set<std::string>>& strati() {
    static const std::map<std::string, std::set<std::string>> permessi{
        {"platform", {"platform"}},
        {"description", {"description", "platform"}},
        {"compiler", {"compiler", "description", "platform"}},
        {"documents", {"documents", "description", "platform"}},
        {"launcher", {"launcher", "compiler", "description", "documents", "platform"}},
        {"author", {"author", "compiler", "description", "documents", "platform"}},
        {"fuzz", {"fuzz", "author", "compiler", "description", "platform"}},
        {"benchmarks", {"benchmarks", "author", "compiler", "description", "documents", "launcher", "platform"}},
    };
    return permessi;
}

// The project folder an include names, for `#include "folder/file.h"`; none
// for a system header or a file beside the includer.
std::optional<std::string> cartella_inclusa(const std::string& riga) {
    const std::string direttiva = "#include \"";
    if (riga.rfind(direttiva, 0) != 0) {
        return std::nullopt;
    }
    const std::size_t inizio = direttiva.size();
    const std::size_t barra = riga.find('/', inizio);
    const std::size_t fine = riga.find('"', inizio);
    if (barra == std::string::npos || fine == std::string::npos || barra > fine) {
        return std::nullopt;
    }
    return riga.substr(inizio, barra - inizio);
}

TEST(Strati, EveryIncludePointsToItsOwnLayerOrOneBelow) {
    const fs::path radice = fs::path(SCENARIO_TEST_DATA).parent_path();
    std::vector<std::string> fuori_posto;
    std::size_t letti = 0;
    for (const auto& [cartella, permesse] : strati()) {
        for (const auto& voce : fs::recursive_directory_iterator(radice / cartella)) {
            const std::string estensione = voce.path().extension().string();
            if (!voce.is_regular_file() || (estensione != ".h" && estensione != ".cpp")) {
                continue;
            }
            ++letti;
            std::ifstream file(voce.path());
            std::string riga;
            for (int numero = 1; std::getline(file, riga); ++numero) {
                const auto inclusa = cartella_inclusa(riga);
                if (inclusa && !permesse.contains(*inclusa)) {
                    fuori_posto.push_back(fs::relative(voce.path(), radice).generic_string() + ":" +
                                          std::to_string(numero) + ": " + riga);
                }
            }
        }
    }
    EXPECT_GT(letti, 100u);
    EXPECT_EQ(fuori_posto, std::vector<std::string>{});
}

}  // namespace
}  // namespace scenario
