/*
 * Checks the two crew documents written in memory: their kept bytes and length, then each line's
 * length, where the table's bars stand and which lines end in a space, all driven by a parameter
 * table. On disk it checks that an existing notes file is emptied and that a longer train sheet is
 * replaced whole. Last, the notes, rallentamenti and sheet writers go through `HeldReplacements`
 * into a folder with little room, and the test checks that the three change together or not at
 * all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/slow_order.h"
#include "documents/train_sheet.h"
#include "platform/disk_folder.h"
#include "platform/folder.h"
#include "platform/memory_folder.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

// Lines `prima` to `ultima` (counting from 1) are `lunghezza` characters long.
struct Lunghezze {
    // `prima` and `ultima` are both included, and both count from 1.
    std::size_t prima;
    std::size_t ultima;
    std::size_t lunghezza;
};

struct Documento {
    const char* caso;
    const char* attesi;
    void (*scrivi)(platform::Folder&, const Identita&);
    std::string (*nome)(const Identita&);
    std::size_t byte;
    std::vector<Lunghezze> lunghezze;  // every line of the document
    // The table's first and last lines, included and counting from 1; every line between them must
    // have its bars at `barre`.
    std::size_t prima_tabella;
    std::size_t ultima_tabella;
    std::vector<std::size_t> barre;  // where the table's "|" stand, from 0
    // Line numbers, counting from 1 and in increasing order, of the lines whose last character is
    // a space.
    std::vector<std::size_t> finiscono_con_spazio;
};

// Makes a failing parameter print its case name.
void PrintTo(const Documento& documento, std::ostream* out) { *out << documento.caso; }

// Splits only on "\r\n", so a lone "\n" stays inside a line. Text after the last line end is
// reported as a failure and left out of the result.
std::vector<std::string> righe_di(const std::string& testo) {
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = testo.find("\r\n", inizio)) != std::string::npos; inizio = fine + 2) {
        righe.push_back(testo.substr(inizio, fine - inizio));
    }
    EXPECT_EQ(inizio, testo.size()) << "text after the last line end";
    return righe;
}

// Writes into a new empty in-memory folder, so the one file found is the document's own.
std::string scritto(const Documento& documento) {
    platform::MemoryFolder cartella;
    documento.scrivi(cartella, identita_scenario());
    EXPECT_EQ(cartella.files().size(), 1u);
    return cartella.read(documento.nome(identita_scenario()));
}

class DocumentoDiBordo : public ::testing::TestWithParam<Documento> {};

TEST_P(DocumentoDiBordo, IsWrittenByteForByteUnderItsName) {
    const auto& documento = GetParam();
    const std::string testo = scritto(documento);
    EXPECT_EQ(testo.size(), documento.byte);
    EXPECT_TRUE(test::stessi_byte(test::dati_attesi(documento.attesi), testo));
}

TEST_P(DocumentoDiBordo, KeepsItsLineLengthsAndTableColumns) {
    const auto& documento = GetParam();
    const auto righe = righe_di(scritto(documento));

    // `attese` adds up the lines the groups name; it must equal the document's line count, so
    // every line has to be covered.
    std::size_t attese = 0;
    for (const auto& gruppo : documento.lunghezze) {
        for (std::size_t n = gruppo.prima; n <= gruppo.ultima; ++n, ++attese) {
            // Stops before indexing past the last line when the groups name more lines than there
            // are.
            ASSERT_LE(n, righe.size());
            EXPECT_EQ(righe[n - 1].size(), gruppo.lunghezza) << "line " << n;
        }
    }
    EXPECT_EQ(righe.size(), attese);

    for (std::size_t n = documento.prima_tabella; n <= documento.ultima_tabella; ++n) {
        std::vector<std::size_t> barre;
        for (std::size_t i = 0; i < righe[n - 1].size(); ++i) {
            if (righe[n - 1][i] == '|') {
                barre.push_back(i);
            }
        }
        EXPECT_EQ(barre, documento.barre) << "line " << n;
    }

    std::vector<std::size_t> con_spazio;
    for (std::size_t n = 1; n <= righe.size(); ++n) {
        if (righe[n - 1].ends_with(' ')) {
            con_spazio.push_back(n);
        }
    }
    EXPECT_EQ(con_spazio, documento.finiscono_con_spazio);
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, DocumentoDiBordo,
    ::testing::Values(
        Documento{"SchedaTreno", "documents/data/scheda_treno.txt", dati_scheda, nome_scheda_treno, 3733,
                  {{1, 2, 0}, {3, 3, 82}, {4, 7, 83}, {8, 8, 56}, {9, 9, 64}, {10, 11, 57}, {12, 12, 0},
                   {13, 13, 82}, {14, 48, 83}, {49, 49, 0}},
                  14, 48, {1, 7, 13, 24, 30, 59, 76, 82}, {9}},
        Documento{"Rallentamenti", "documents/data/rallentamenti.txt", dati_rallentamenti, nome_rallentamenti, 3284,
                  {{1, 1, 0}, {2, 2, 42}, {3, 3, 50}, {4, 4, 81}, {5, 5, 27}, {6, 6, 0}, {7, 7, 78}, {8, 8, 81},
                   {9, 39, 82}, {40, 40, 0}, {41, 41, 37}, {42, 42, 63}, {43, 43, 42}, {44, 44, 49},
                   {45, 45, 58}, {46, 46, 42}},
                  9, 39, {1, 5, 34, 47, 58, 68, 81}, {}}),
    [](const auto& parametro) { return std::string(parametro.param.caso); });

TEST(Note, AnExistingNotesFileWithContentIsLeftEmpty) {
    test::CartellaTemporanea temporanea;
    const std::string nome = nome_note(identita_scenario());
    // The notes file already has content before `dati_note` runs.
    test::scrivi(temporanea / nome, "appunti del turno precedente\r\n");
    platform::DiskFolder cartella(temporanea.percorso());

    dati_note(cartella, identita_scenario());

    EXPECT_TRUE(std::filesystem::is_regular_file(temporanea / nome));
    // The file stays in place but is left empty, with its earlier content gone.
    EXPECT_EQ(test::leggi(temporanea / nome), "");
}

TEST(SchedaTreno, ReplacesALongerSheetWhole) {
    test::CartellaTemporanea temporanea;
    const std::string nome = nome_scheda_treno(identita_scenario());
    // 8000 bytes, more than the 3733 of the new sheet, so any leftover tail would break the
    // comparison.
    test::scrivi(temporanea / nome, std::string(8000, '#'));
    platform::DiskFolder cartella(temporanea.percorso());

    dati_scheda(cartella, identita_scenario());

    EXPECT_TRUE(test::stessi_byte(test::dati_attesi("documents/data/scheda_treno.txt"),
                                  test::leggi(temporanea / nome)));
}

// The three documents take their names together: a disk that fills up at
// any byte of the new set leaves the three old ones, and room for the whole
// set gives the three new ones.
TEST(DocumentiEquipaggio, ChangeAsASetWhereverTheDiskFills) {
    const Identita id = identita_scenario();
    const std::string nomi[] = {nome_note(id), nome_rallentamenti(id), nome_scheda_treno(id)};
    const std::string nuovi[] = {"", test::dati_attesi("documents/data/rallentamenti.txt"),
                                 test::dati_attesi("documents/data/scheda_treno.txt")};
    const std::string vecchio = "versione precedente\r\n";
    // The notes are empty, so the new set needs only the rallentamenti and sheet bytes.
    const std::size_t serve = nuovi[1].size() + nuovi[2].size();
    // `spazio` goes from no room to one byte more than `serve`, so every possible point where the
    // disk fills is tried.
    for (std::size_t spazio = 0; spazio <= serve + 1; ++spazio) {
        SCOPED_TRACE("room for " + std::to_string(spazio) + " bytes");
        platform::MemoryFolder cartella;
        for (const std::string& nome : nomi) {
            cartella.replace(nome, vecchio);
        }
        // The room counts the three old files plus `spazio`, so the new bytes must fit while the
        // old ones are still there.
        cartella.limit_room(3 * vecchio.size() + spazio);
        // The writers only hand their files to `documenti`; nothing reaches the folder until
        // `replace_held`.
        const auto scrivi = [&] {
            platform::HeldReplacements documenti(cartella);
            dati_note(documenti, id);
            dati_rallentamenti(documenti, id);
            dati_scheda(documenti, id);
            documenti.replace_held();
        };
        // Below `serve` the write fails and all three keep their old content.
        if (spazio < serve) {
            ASSERT_THROW(scrivi(), platform::FileError);
            for (const std::string& nome : nomi) {
                ASSERT_EQ(cartella.read(nome), vecchio) << nome;
            }
        } else {
            scrivi();
            for (std::size_t i = 0; i < 3; ++i) {
                ASSERT_EQ(cartella.read(nomi[i]), nuovi[i]) << nomi[i];
            }
        }
        // Success or failure, exactly three files remain in the folder.
        ASSERT_EQ(cartella.files().size(), 3u);
    }
}

}  // namespace
}  // namespace scenario
