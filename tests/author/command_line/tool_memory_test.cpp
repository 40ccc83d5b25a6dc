// The most memory the tool holds on descriptions as large as it reads,
// measured on the tool started as a process: whatever a description holds,
// `check`, `compile` and the language server hold a small multiple of it.
// POSIX only, where the tests read a process's peak memory.

#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "author/lsp/lsp_protocol.h"
#include "author/lsp/lsp_server.h"
#include "tests/support/processes.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using autore::lsp::json;

constexpr std::size_t mebibyte = std::size_t{1} << 20;
// Large enough that a cost of a few bytes a field stands out of the
// program's own memory, small enough to be read quickly in a debug build.
constexpr std::size_t dimensione = 16 * mebibyte;

// What the tool may hold on a description of `byte` bytes: four times it,
// and 64 MB for the program itself and what does not grow with the text.
std::size_t consentiti(std::size_t byte) {
    constexpr std::size_t fisso = 64'000'000;
    return 4 * byte + fisso;
}

// A description that holds nothing but commas after its general section:
// as many fields as bytes, every one read and judged.
std::string di_campi_vuoti() {
    return "[generale]\r\nlunghezza percorso, 2000\r\n[curve]\r\n" + std::string(dimensione, ',') +
           "\r\n[fine]\r\n";
}

// One gradient line over and over: as many keyword lines as the text
// holds, every one read, judged and remembered for the errors.
std::string di_pendenze() {
    const std::string riga = "pendenza,1000,5\r\n";
    std::string testo = "[generale]\r\nlunghezza percorso, 2000\r\n[curve]\r\n";
    while (testo.size() < dimensione) {
        testo += riga;
    }
    return testo + "[fine]\r\n";
}

// A misspelt keyword on every line: a warning for each, more than the tool
// keeps.
std::string di_parole_sconosciute() {
    const std::string riga = "pendenz,1000,5\r\n";
    std::string testo = "[generale]\r\nlunghezza percorso, 2000\r\n[curve]\r\n";
    while (testo.size() < dimensione) {
        testo += riga;
    }
    return testo + "[fine]\r\n";
}

const std::string treno = "[generale]\r\n[fine]\r\n";

std::string messaggio(const json& corpo) {
    const std::string testo = corpo.dump();
    return "Content-Length: " + std::to_string(testo.size()) + "\r\n\r\n" + testo;
}

// A session of an editor that opens the train and the line, changes the
// line once, and ends.
std::string sessione(const fs::path& cartella, const std::string& linea) {
    const auto uri = [&cartella](const char* nome) { return "file://" + (cartella / nome).string(); };
    const auto apri = [&](const char* nome, const std::string& testo) {
        return messaggio({{"jsonrpc", "2.0"},
                          {"method", "textDocument/didOpen"},
                          {"params",
                           {{"textDocument",
                             {{"uri", uri(nome)}, {"languageId", "scenario"}, {"version", 1}, {"text", testo}}}}}});
    };
    return messaggio({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}}) +
           apri("Prova_1-.txt", treno) + apri("Prova_linea.txt", linea) +
           messaggio({{"jsonrpc", "2.0"},
                      {"method", "textDocument/didChange"},
                      {"params",
                       {{"textDocument", {{"uri", uri("Prova_linea.txt")}, {"version", 2}}},
                        {"contentChanges", {{{"text", linea + "\r\n"}}}}}}}) +
           messaggio({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}, {"params", nullptr}}) +
           messaggio({{"jsonrpc", "2.0"}, {"method", "exit"}, {"params", nullptr}});
}

TEST(MemoriaDelloStrumento, CheckCompileAndTheServerHoldASmallMultipleOfTheDescription) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory hides the figures";
#endif
    const struct {
        const char* nome;
        std::string linea;
    } descrizioni[] = {{"campi vuoti", di_campi_vuoti()},
                       {"pendenze", di_pendenze()},
                       {"parole sconosciute", di_parole_sconosciute()}};
    for (const auto& [nome, linea] : descrizioni) {
        test::CartellaTemporanea cartella;
        const fs::path file_linea = cartella / "Prova_linea.txt";
        const fs::path file_treno = cartella / "Prova_1-.txt";
        const fs::path ingresso = cartella / "sessione";
        test::scrivi(file_linea, linea);
        test::scrivi(file_treno, treno);
        test::scrivi(ingresso, sessione(cartella.percorso(), linea));
        const fs::path uscita = cartella / "compilati";
        fs::create_directory(uscita);
        const struct {
            std::vector<std::string> argomenti;
            std::string ingresso;
        } comandi[] = {
            {{"check", file_linea.string(), file_treno.string()}, {}},
            {{"compile", file_linea.string(), file_treno.string(), "-o", uscita.string()}, {}},
            {{"lsp"}, ingresso.string()},
        };
        for (const auto& [argomenti, da_leggere] : comandi) {
            std::vector<std::string> comando{SCENARIO_TOOL};
            comando.insert(comando.end(), argomenti.begin(), argomenti.end());
            const test::FineProcesso fine = test::attendi(test::avvia_processo(comando, da_leggere));
            EXPECT_NE(fine.stato, -1) << nome << ": " << argomenti.front();
            EXPECT_LT(fine.picco_byte, consentiti(linea.size()))
                << nome << ": " << argomenti.front() << " on a description of " << linea.size() << " bytes";
        }
    }
}

// The largest compiled files a line gives, a plan of 1000000 m that bends
// every other metre, read back by decompile (which makes a line of
// description for every curve and compiles it again) and view.
TEST(MemoriaDelloStrumento, DecompileAndViewHoldASmallMultipleOfTheCompiledFiles) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory hides the figures";
#endif
    constexpr int32_t metri = 1000000;
    std::string linea = "[generale]\r\nlunghezza percorso, " + std::to_string(metri) + "\r\n[curve]\r\n";
    for (int32_t inizio = 100, j = 0; inizio < metri - 1000; inizio += 2, ++j) {
        linea += std::string(j % 2 == 0 ? "curvad" : "curvas") + std::to_string(j % 6 + 1) + ", " +
                 std::to_string(inizio) + ", 1\r\n";
    }
    linea += "[fine]\r\n";
    test::CartellaTemporanea cartella;
    test::scrivi(cartella / "Prova_linea.txt", linea);
    test::scrivi(cartella / "Prova_1-.txt", treno);
    const fs::path compilati = cartella / "compilati";
    const fs::path descrizioni = cartella / "descrizioni";
    fs::create_directory(compilati);
    fs::create_directory(descrizioni);
    const auto avvia = [](std::vector<std::string> argomenti) {
        argomenti.insert(argomenti.begin(), SCENARIO_TOOL);
        return test::attendi(test::avvia_processo(argomenti));
    };
    ASSERT_EQ(avvia({"compile", (cartella / "Prova_linea.txt").string(), (cartella / "Prova_1-.txt").string(), "-o",
                     compilati.string()})
                  .stato,
              0);
    std::size_t byte = 0;
    for (const auto& file : fs::directory_iterator(compilati)) {
        byte += fs::file_size(file.path());
    }
    for (const std::vector<std::string>& argomenti :
         {std::vector<std::string>{"decompile", compilati.string(), "-o", descrizioni.string(), "--linea", "Prova",
                                   "--treno", "1"},
          {"view", compilati.string(), "-o", (cartella / "vista.html").string(), "--linea", "Prova", "--treno", "1"}}) {
        const test::FineProcesso fine = avvia(argomenti);
        EXPECT_EQ(fine.stato, 0) << argomenti.front();
        EXPECT_LT(fine.picco_byte, consentiti(byte)) << argomenti.front() << " on compiled files of " << byte << " bytes";
    }
}

}  // namespace
}  // namespace scenario

#endif  // _WIN32
