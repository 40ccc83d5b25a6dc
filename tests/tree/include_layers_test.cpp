// The layers of the tree, held by the includes themselves: each folder, and
// each room of the author's tool, may include its own headers and those of
// the layers it is allowed to use, never one above, so that the core builds
// without the tools, the platform without either, and no room of the tool
// depends on the command line. And no two modules (a header with its source
// file) include each other, however long the way round: a loop would make
// the two one piece that no newcomer can read, or build, apart.
// A new include across the layers, or a new loop, shows here with its files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace scenario {
namespace {

namespace fs = std::filesystem;

using Strati = std::map<std::string, std::set<std::string>>;

// Each layer with the layers it may include from, itself included. A file
// belongs to the longest layer its path starts with.
const Strati& strati() {
    static const Strati permessi = [] {
        const std::set<std::string> nucleo{"description", "compiler", "documents", "platform"};
        const auto con = [&nucleo](std::initializer_list<std::string> altri) {
            std::set<std::string> tutti = nucleo;
            tutti.insert(altri);
            return tutti;
        };
        return Strati{
            {"platform", {"platform"}},
            {"description", {"description", "platform"}},
            {"compiler", {"compiler", "description", "platform"}},
            {"documents", {"documents", "description", "platform"}},
            {"launcher", con({"launcher"})},
            {"author/version", {"author/version"}},
            {"author/engine", con({"author/engine"})},
            {"author/files", {"author/files", "author/version", "platform"}},
            {"author/compiled", con({"author/compiled", "author/engine"})},
            {"author/drawing", con({"author/drawing", "author/compiled", "author/engine"})},
            {"author/reports",
             con({"author/reports", "author/compiled", "author/engine", "author/version"})},
            {"author/lsp", con({"author/lsp", "author/compiled", "author/engine", "author/files",
                                "author/version"})},
            {"author/viewer", con({"author/viewer", "author/drawing", "author/compiled",
                                   "author/engine", "author/files", "author/version"})},
            {"author/playground", con({"author/playground", "author/viewer", "author/engine"})},
            {"author/command_line",
             con({"author/command_line", "author/lsp", "author/viewer", "author/reports",
                  "author/drawing", "author/compiled", "author/files", "author/engine",
                  "author/version"})},
            {"fuzz", con({"fuzz", "author/lsp", "author/engine"})},
            {"benchmarks", con({"benchmarks", "launcher", "author/command_line", "author/lsp",
                                "author/engine"})},
        };
    }();
    return permessi;
}

// The layer of a path from the source root, if any.
std::optional<std::string> strato_di(const std::string& percorso) {
    std::optional<std::string> trovato;
    for (const auto& [strato, permessi] : strati()) {
        if (percorso.rfind(strato + "/", 0) == 0 && (!trovato || strato.size() > trovato->size())) {
            trovato = strato;
        }
    }
    return trovato;
}

// The project file an include names, for `#include "folder/file.h"`; none
// for a system header or a file beside the includer.
std::optional<std::string> file_incluso(const std::string& riga) {
    const std::string direttiva = "#include \"";
    if (riga.rfind(direttiva, 0) != 0) {
        return std::nullopt;
    }
    const std::size_t inizio = direttiva.size();
    const std::size_t fine = riga.find('"', inizio);
    if (fine == std::string::npos || riga.find('/', inizio) > fine) {
        return std::nullopt;
    }
    return riga.substr(inizio, fine - inizio);
}

struct Inclusione {
    std::string file;  // from the source root
    int riga;
    std::string inclusa;
};

// Every project include of every source file of the layers.
std::vector<Inclusione> inclusioni(const fs::path& radice, std::size_t& letti) {
    std::set<std::string> cartelle;
    for (const auto& [strato, permessi] : strati()) {
        cartelle.insert(strato.substr(0, strato.find('/')));
    }
    std::vector<Inclusione> tutte;
    for (const std::string& cartella : cartelle) {
        for (const auto& voce : fs::recursive_directory_iterator(radice / cartella)) {
            const std::string estensione = voce.path().extension().string();
            if (!voce.is_regular_file() || (estensione != ".h" && estensione != ".cpp")) {
                continue;
            }
            ++letti;
            const std::string file = fs::relative(voce.path(), radice).generic_string();
            std::ifstream flusso(voce.path());
            std::string riga;
            for (int numero = 1; std::getline(flusso, riga); ++numero) {
                if (const auto inclusa = file_incluso(riga)) {
                    tutte.push_back({file, numero, *inclusa});
                }
            }
        }
    }
    return tutte;
}

fs::path radice_sorgenti() {
    return fs::path(SCENARIO_TEST_DATA).parent_path();
}

TEST(Strati, EveryIncludePointsToItsOwnLayerOrOneItMayUse) {
    std::size_t letti = 0;
    std::vector<std::string> fuori_posto;
    for (const Inclusione& i : inclusioni(radice_sorgenti(), letti)) {
        const auto da = strato_di(i.file);
        const auto a = strato_di(i.inclusa);
        if (da && a && !strati().at(*da).contains(*a)) {
            fuori_posto.push_back(i.file + ":" + std::to_string(i.riga) + ": " + i.inclusa);
        }
    }
    EXPECT_GT(letti, 100u);
    EXPECT_EQ(fuori_posto, std::vector<std::string>{});
}

// A module: a header and its source file, by their common name.
std::string modulo_di(const std::string& file) {
    return fs::path(file).replace_extension().generic_string();
}

using Grafo = std::map<std::string, std::set<std::string>>;

// The groups of modules that reach one another through their includes, of
// more than one module each (Tarjan's strongly connected components).
std::vector<std::vector<std::string>> anelli(const Grafo& grafo) {
    std::map<std::string, int> indice, minimo;
    std::vector<std::string> pila;
    std::set<std::string> in_pila;
    std::vector<std::vector<std::string>> trovati;
    int prossimo = 0;
    std::function<void(const std::string&)> visita = [&](const std::string& v) {
        indice[v] = minimo[v] = prossimo++;
        pila.push_back(v);
        in_pila.insert(v);
        if (const auto archi = grafo.find(v); archi != grafo.end()) {
            for (const std::string& w : archi->second) {
                if (!indice.contains(w)) {
                    visita(w);
                    minimo[v] = std::min(minimo[v], minimo[w]);
                } else if (in_pila.contains(w)) {
                    minimo[v] = std::min(minimo[v], indice[w]);
                }
            }
        }
        if (minimo[v] == indice[v]) {
            std::vector<std::string> gruppo;
            std::string w;
            do {
                w = pila.back();
                pila.pop_back();
                in_pila.erase(w);
                gruppo.push_back(w);
            } while (w != v);
            if (gruppo.size() > 1) {
                std::sort(gruppo.begin(), gruppo.end());
                trovati.push_back(gruppo);
            }
        }
    };
    for (const auto& [v, archi] : grafo) {
        if (!indice.contains(v)) {
            visita(v);
        }
    }
    return trovati;
}

TEST(Strati, NoModulesIncludeEachOther) {
    std::size_t letti = 0;
    Grafo grafo;
    for (const Inclusione& i : inclusioni(radice_sorgenti(), letti)) {
        const std::string da = modulo_di(i.file);
        const std::string a = modulo_di(i.inclusa);
        if (da != a) {
            grafo[da].insert(a);
        }
    }
    EXPECT_EQ(anelli(grafo), std::vector<std::vector<std::string>>{});
}

TEST(Strati, LoopsAreFoundHoweverLongTheWayRound) {
    // a -> b -> c -> a is one loop; d, which only reaches it, is not in it.
    const Grafo grafo{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}, {"e", {}}};
    EXPECT_EQ(anelli(grafo), (std::vector<std::vector<std::string>>{{"a", "b", "c"}}));
}

}  // namespace
}  // namespace scenario
