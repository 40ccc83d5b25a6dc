// `scenario-tool compile` started as processes, as authors start it: two at
// once into one folder, and runs killed part-way. Started with fork and exec,
// so POSIX only; the Windows build takes the same lock through its own calls.

#ifndef _WIN32

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/generated_line.h"
#include "platform/temporary_names.h"
#include "tests/support/processes.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Starts the tool with these arguments; the process id.
pid_t avvia(const std::vector<std::string>& argomenti) {
    std::vector<std::string> comando{SCENARIO_TOOL};
    comando.insert(comando.end(), argomenti.begin(), argomenti.end());
    return test::avvia_processo(comando);
}

std::map<std::string, std::string> contenuto(const fs::path& cartella) {
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::directory_iterator(cartella)) {
        file[voce.path().filename().string()] = test::leggi(voce.path());
    }
    return file;
}

// Two pairs of descriptions of different lines, compiled under the same
// names, and the three files each gives alone.
struct DueScenari {
    test::CartellaTemporanea sorgenti;
    test::CartellaTemporanea uscita;
    std::vector<std::string> argomenti[2];
    std::map<std::string, std::string> attesi[2];

    explicit DueScenari(const int32_t metri[2]) {
        for (std::size_t i = 0; i < 2; ++i) {
            const banco::LineaGenerata linea = banco::genera_linea(metri[i]);
            const fs::path file_linea = sorgenti / ("linea" + std::to_string(i) + ".txt");
            const fs::path file_treno = sorgenti / ("treno" + std::to_string(i) + ".txt");
            test::scrivi(file_linea, linea.linea);
            test::scrivi(file_treno, linea.treno);
            argomenti[i] = {"compile", file_linea.string(), file_treno.string(), "-o",
                            uscita.percorso().string(), "--linea", "L", "--treno", "7"};
            const test::CartellaTemporanea sola;
            std::vector<std::string> da_sola = argomenti[i];
            da_sola[4] = sola.percorso().string();
            EXPECT_EQ(test::stato_di(avvia(da_sola)), 0);
            attesi[i] = contenuto(sola.percorso());
        }
        EXPECT_EQ(attesi[0].size(), 3u);
        EXPECT_NE(attesi[0], attesi[1]);
    }
};

// Two compilations of different lines into one folder at once: the second
// waits for the first, both end well, and the folder holds the three files
// of one of them, never some of each, and nothing else.
TEST(CompilazioniInsieme, TwoAtOnceLeaveTheWholeSetOfOne) {
    const int32_t metri[2] = {20000, 30000};
    const DueScenari scenari(metri);
    const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int coppie = 0;
    while (std::chrono::steady_clock::now() < fine && coppie < 60) {
        const pid_t primo = avvia(scenari.argomenti[coppie % 2]);
        const pid_t secondo = avvia(scenari.argomenti[1 - coppie % 2]);
        EXPECT_EQ(test::stato_di(primo), 0);
        EXPECT_EQ(test::stato_di(secondo), 0);
        const auto lasciati = contenuto(scenari.uscita.percorso());
        ASSERT_TRUE(lasciati == scenari.attesi[0] || lasciati == scenari.attesi[1]) << "pair " << coppie;
        ++coppie;
    }
    EXPECT_GT(coppie, 0);
}

// Compilations killed at random moments over the files of another line:
// every file is left whole, the other line's or the new one's, and no
// other file but those of the killed run's pattern; the next compilation
// leaves its three files and nothing else. (A kill between two renames of
// the set, which the next compilation puts back, is hit at every step by
// the disk folder's own test.)
TEST(CompilazioniInsieme, OneKilledAnywhereLeavesWholeFilesAndTheNextOneNothingElse) {
    const int32_t metri[2] = {20000, 100000};
    const DueScenari scenari(metri);
    std::mt19937 caso(20261213);
    for (int prova = 0; prova < 30; ++prova) {
        ASSERT_EQ(test::stato_di(avvia(scenari.argomenti[0])), 0);
        const pid_t corsa = avvia(scenari.argomenti[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(caso() % 12000));
        ::kill(corsa, SIGKILL);
        test::stato_di(corsa);
        for (const auto& [nome, byte] : contenuto(scenari.uscita.percorso())) {
            if (platform::temporary_owner(nome)) {
                continue;
            }
            ASSERT_TRUE(scenari.attesi[0].contains(nome)) << "left behind: " << nome;
            EXPECT_TRUE(byte == scenari.attesi[0].at(nome) || byte == scenari.attesi[1].at(nome)) << nome;
        }
        ASSERT_EQ(test::stato_di(avvia(scenari.argomenti[1])), 0);
        ASSERT_EQ(contenuto(scenari.uscita.percorso()), scenari.attesi[1]) << "after kill " << prova;
    }
}

}  // namespace
}  // namespace scenario

#endif  // _WIN32
