/*
 * Checks that each of the two scenario description writers puts exactly one file into an empty
 * in-memory folder, under the name its name function gives and with the kept bytes. A second test
 * pins how the file names are built from a line and train identity.
 */
#include "description/scenario_content.h"

#include <gtest/gtest.h>

#include "platform/memory_folder.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

// One parameter case: `caso` also names the generated test, `attesi` is the path of the kept
// bytes, and `byte` is the expected length checked before the byte-for-byte comparison.
struct FileDescrizione {
    const char* caso;
    const char* attesi;
    void (*scrivi)(platform::Folder&, const Identita&);
    std::string (*nome)(const Identita&);
    std::size_t byte;
};

class DescrizioneScenario : public ::testing::TestWithParam<FileDescrizione> {};

TEST_P(DescrizioneScenario, IsWrittenByteForByteUnderItsName) {
    const auto& caso = GetParam();
    platform::MemoryFolder cartella;
    caso.scrivi(cartella, identita_scenario());

    // Exactly one file, so a writer that leaves extra files fails here even when the named file is
    // right.
    ASSERT_EQ(cartella.files().size(), 1u);
    const std::string nome = caso.nome(identita_scenario());
    ASSERT_TRUE(cartella.exists(nome));
    const std::string scritto = cartella.read(nome);
    EXPECT_EQ(scritto.size(), caso.byte);
    EXPECT_TRUE(test::stessi_byte(test::dati_attesi(caso.attesi), scritto));
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, DescrizioneScenario,
    ::testing::Values(FileDescrizione{"Linea", "description/data/linea.txt", dati_linea, nome_descrizione_linea, 781},
                      FileDescrizione{"Treno", "description/data/treno.txt", dati_treno, nome_descrizione_treno, 3185}),
    [](const auto& parametro) { return std::string(parametro.param.caso); });

TEST(NomiDeiFile, AreJoinedFromLineAndTrain) {
    const Identita id{"L", "7"};
    EXPECT_EQ(nome_descrizione_linea(id), "L_linea.txt");
    // Only the train description puts a "-" between the train and the extension; the compiled
    // table and cells take the train bare.
    EXPECT_EQ(nome_descrizione_treno(id), "L_7-.txt");
    EXPECT_EQ(nome_piano_compilato(id), "L_linea.dat");
    EXPECT_EQ(nome_tabella_compilata(id), "L_7.sim");
    EXPECT_EQ(nome_celle_compilate(id), "L_7.dat");
    EXPECT_EQ(nome_scheda_treno(id), "L_7_scheda_treno.txt");
    EXPECT_EQ(nome_rallentamenti(id), "L_7_rallentamenti.txt");
    EXPECT_EQ(nome_note(id), "L_7_note.txt");
    EXPECT_EQ(nome_descrizione_treno(identita_scenario()),
              "Metropolitana di Orvalla Linea A Corvesca-Sarvedano_54-.txt");
}

}  // namespace
}  // namespace scenario
