#include "author/engine/compilation.h"
#include "compiler/decompiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "author/command_line/dispatch.h"
#include "benchmarks/generated_line.h"
#include "compiler/compiled_files.h"
#include "description/line_table.h"
#include "description/scenario_content.h"
#include "tests/compiler/description_fixture.h"
#include "tests/support/random_scenario.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

// The files of a compilation, read back as the decompiler reads them.
Compilati letti(const autore::Compilazione& c, const Identita& id) {
    Compilati compilati;
    compilati.celle = celle_dai_byte(c.cartella.read(nome_celle_compilate(id)));
    compilati.tabella = tabella_dai_byte(c.cartella.read(nome_tabella_compilata(id)));
    if (c.cartella.exists(nome_piano_compilato(id))) {
        compilati.tracciato = tracciato_dai_byte(c.cartella.read(nome_piano_compilato(id)));
    }
    return compilati;
}

// Compile, decompile, compile again: the three files the same to the byte,
// and the decompiler's own proof finds no difference either. Descriptions
// that do not compile with code 0 are not a round trip; false for them.
bool andata_e_ritorno(std::string_view linea, std::string_view treno, ConTracciato con_tracciato,
                      const std::string& caso) {
    const Identita id = identita_scenario();
    const autore::Compilazione prima = autore::compila(linea, treno, id, con_tracciato);
    if (prima.fatale || prima.modello.celle.empty() || prima.modello.codice_errore != codice::nessuno) {
        return false;
    }
    const Compilati compilati = letti(prima, id);
    const Descrizioni descrizioni = decompila(compilati);
    const autore::Compilazione dopo =
        autore::compila(descrizioni.linea, descrizioni.treno, id, con_tracciato);
    for (const std::string& nome :
         {nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)}) {
        EXPECT_EQ(prima.cartella.exists(nome), dopo.cartella.exists(nome)) << caso << ": " << nome;
        if (prima.cartella.exists(nome) && dopo.cartella.exists(nome)) {
            EXPECT_TRUE(test::stessi_byte(prima.cartella.read(nome), dopo.cartella.read(nome)))
                << caso << ": " << nome << "\n" << descrizioni.linea << descrizioni.treno;
        }
    }
    const auto differenza = prova_decompilazione(compilati, descrizioni, id);
    EXPECT_FALSE(differenza) << caso << ": " << differenza->file << " record " << differenza->record
                             << " " << differenza->campo;
    return true;
}

std::vector<std::string> parole_chiave(std::string_view testo) {
    std::vector<std::string> parole;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        const std::size_t fine = testo.find("\r\n", inizio);
        const std::string_view riga = testo.substr(inizio, fine - inizio);
        parole.emplace_back(riga.substr(0, riga.find(',')));
        inizio = fine + 2;
    }
    return parole;
}

TEST(Decompilatore, TheScenarioComesBackAsItsOwnDescriptionsRead) {
    const std::string linea = testo_righe(contenuto_linea());
    const std::string treno = testo_righe(contenuto_treno());
    EXPECT_TRUE(andata_e_ritorno(linea, treno, ConTracciato::si, "scenario"));
    EXPECT_TRUE(andata_e_ritorno(linea, treno, ConTracciato::no, "scenario without the plan"));

    const Identita id = identita_scenario();
    const Descrizioni d = decompila(letti(autore::compila(linea, treno, id, ConTracciato::si), id));
    // The same keywords in the same sections, line for line.
    EXPECT_EQ(parole_chiave(d.linea), parole_chiave(linea));
    EXPECT_EQ(parole_chiave(d.treno), parole_chiave(treno));
    // The line description comes back byte for byte; so does the train's
    // but for its two lines at 0 m, which the writer spaces unlike the
    // other lines of their kind.
    EXPECT_TRUE(test::stessi_byte(linea, d.linea));
    std::string treno_atteso = treno;
    for (const auto& [scritta, allineata] :
         {std::pair{"aderenza,   0,    100", "aderenza,       0,   100"},
          std::pair{"velocita,   0,    30", "velocita,       0,    30"}}) {
        const std::size_t dove = treno_atteso.find(scritta);
        ASSERT_NE(dove, std::string::npos) << scritta;
        treno_atteso.replace(dove, std::string_view(scritta).size(), allineata);
    }
    EXPECT_TRUE(test::stessi_byte(treno_atteso, d.treno));
}

TEST(Decompilatore, FixturesThatCompileComeBack) {
    EXPECT_TRUE(andata_e_ritorno(test::dati_attesi("description/data/linea.txt"),
                                 test::dati_attesi("description/data/treno.txt"), ConTracciato::si, "data"));
    // The fuzzer's corpus: the first byte is the plan flag, then the line
    // description up to a NUL byte, then the train description.
    const std::filesystem::path corpus =
        std::filesystem::path(SCENARIO_TEST_DATA) / ".." / "fuzz" / "corpus" / "compiler";
    int32_t compilati = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        const std::string byte = test::leggi(file.path());
        if (byte.empty()) {
            continue;
        }
        const std::string_view resto = std::string_view(byte).substr(1);
        const std::size_t taglio = resto.find('\0');
        if (taglio == std::string_view::npos) {
            continue;
        }
        compilati += andata_e_ritorno(resto.substr(0, taglio), resto.substr(taglio + 1), (byte[0] & 1) != 0 ? ConTracciato::si : ConTracciato::no,
                                      file.path().filename().string())
                         ? 1
                         : 0;
    }
    EXPECT_GE(compilati, 2);
}

TEST(Decompilatore, ObjectsLaterOverwrittenComeBack) {
    // The signboard's cell, 350/50 + 1 = 8, becomes the stop cell of the
    // station whose zone ends at 450 m: its text stays in entry 80 with no
    // cell naming it.
    const std::string linea = "[generale]\r\nlunghezza percorso, 1000\r\n[indicazioni]\r\n"
                              "cartello_indicatore, 350, SOTTO LA FERMATA\r\n[fine]\r\n";
    const std::string treno = "[generale]\r\n[stazioni]\r\n"
                              "stazione, 350, 24, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, A\r\n"
                              "[fine]\r\n";
    EXPECT_TRUE(andata_e_ritorno(linea, treno, ConTracciato::si, "signboard under a stop"));

    // A signal on cell 23 given before a station whose stop is cell 21: the
    // station's marks 82 and 84 on cells 19 and 17 lie over the signal's 42
    // and 43, and its marks 41 and 44 on cells 21 and 15 stay.
    const std::string segnale_prima = "[generale]\r\n[segnali]\r\n"
                                      "segnale, 1100, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0\r\n[stazioni]\r\n"
                                      "stazione, 1000, 24, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, A\r\n"
                                      "[fine]\r\n";
    EXPECT_TRUE(andata_e_ritorno(test::testo({"[generale]", "lunghezza percorso, 1000", "[fine]"}),
                                 segnale_prima, ConTracciato::si, "signal before a station"));

    // A signal on cell 21 itself, the stop cell of that station: the stop
    // takes its type and `dato1`, its other values stay, and so do its
    // marks on cells 15 and 13 (the station's lie on 20 to 17). With sx 2
    // its time stays too.
    for (const char* segnale : {"segnale, 1000, 2, 1, 2, 3, 4, 1, 5, 6, 7, 30",
                                "segnale, 1000, 1, 0, 9, 3, 0, 2, 0, 0, 7, 0",
                                "segnale, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"}) {
        const std::string sotto = "[generale]\r\n[segnali]\r\n" + std::string(segnale) +
                                  "\r\n[stazioni]\r\n"
                                  "stazione, 1000, 24, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, A\r\n"
                                  "[fine]\r\n";
        EXPECT_TRUE(andata_e_ritorno(test::testo({"[generale]", "lunghezza percorso, 1000", "[fine]"}),
                                     sotto, ConTracciato::si, segnale));
    }
}

TEST(Decompilatore, SignalsWithSidesAboveNineKeepTheirMarks) {
    // The signal at 1350 m (cell 28, sides 9) lays 91 to 94 on cells 26 to
    // 20; the one at 1250 m (sides 3) lays 32 and 33 over cells 22 and 20,
    // the one at 1550 m (sides 10) 103 and 104 over 26 and 24. Nothing of
    // the first is left, and read with sides -41 it would seem to have left
    // 103 and 104: those are the last one's, and it keeps its sides 9.
    const std::string treno = test::testo({"[generale]", "[segnali]",
                                           "segnale, 1350, 3, 3, 0, 3, 3, 0, 2, 4, 0, 0",
                                           "segnale, 1250, 1, 3, 6, 6, 2, 0, 6, 2, 1, 0",
                                           "segnale, 1550, 3, 5, 1, 1, 2, 1, 7, 8, 6, 0", "[fine]"});
    EXPECT_TRUE(andata_e_ritorno(test::testo({"[generale]", "lunghezza percorso, 2000", "[fine]"}),
                                 treno, ConTracciato::si, "signals with sides above nine"));
}

TEST(Decompilatore, GeneratedLinesComeBack) {
    for (const int32_t metri : {10000, 100000, 1000000}) {
        const banco::LineaGenerata g = banco::genera_linea(metri);
        EXPECT_TRUE(andata_e_ritorno(g.linea, g.treno, ConTracciato::si, std::to_string(metri) + " m"));
    }
    // Explicit code changes of 180 every 100 m wherever the cells allow,
    // among those the pass places: each is told from the pass's own.
    const banco::LineaGenerata g = banco::genera_linea(100000, 100);
    ASSERT_GT(g.abbattimenti, 500);
    EXPECT_TRUE(andata_e_ritorno(g.linea, g.treno, ConTracciato::si, "100000 m with code changes"));
}

// The seeds of the random scenarios: 1 to 300, or, for a longer search by
// hand, the range FROM-TO that SCENARIO_RANDOM_SEEDS names.
std::pair<uint32_t, uint32_t> semi() {
    const char* scelti = std::getenv("SCENARIO_RANDOM_SEEDS");
    if (scelti == nullptr) {
        return {1, 300};
    }
    const std::string testo(scelti);
    const std::size_t trattino = testo.find('-');
    return {static_cast<uint32_t>(std::stoul(testo.substr(0, trattino))),
            static_cast<uint32_t>(std::stoul(testo.substr(trattino + 1)))};
}

TEST(Decompilatore, RandomScenariosComeBack) {
    const auto [primo, ultimo] = semi();
    const uint32_t casi = ultimo - primo + 1;
    int32_t compilati = 0;
    for (uint32_t seme = primo; seme <= ultimo; ++seme) {
        const test::ScenarioCasuale s = test::scenario_casuale(seme);
        compilati += andata_e_ritorno(s.linea, s.treno, seme % 4 == 0 ? ConTracciato::no : ConTracciato::si, "seed " + std::to_string(seme)) ? 1 : 0;
    }
    // Most of them compile without an error code, so that the round trip
    // is made on many.
    EXPECT_GE(compilati, static_cast<int32_t>(casi / 2));
}

TEST(Decompilatore, TheProofNamesWhereDescriptionsPartFromTheFiles) {
    const Identita id = identita_scenario();
    const Compilati compilati = letti(
        autore::compila(testo_righe(contenuto_linea()), testo_righe(contenuto_treno()), id, ConTracciato::si), id);
    const Descrizioni giuste = decompila(compilati);

    // A second signboard: its text takes entry 79 of the table, empty in the
    // files; the plan is the same, so that name is the first field to differ.
    Descrizioni cartello = giuste;
    cartello.linea.insert(cartello.linea.find("[fine]"), "cartello_indicatore,  5000,   X\r\n");
    const auto nome = prova_decompilazione(compilati, cartello, id);
    ASSERT_TRUE(nome);
    EXPECT_EQ(nome->genere, Differenza::Genere::valore);
    EXPECT_EQ(nome->file, nome_tabella_compilata(id));
    EXPECT_EQ(nome->record, 79u);
    EXPECT_EQ(nome->campo, "nome");

    // A code change on cell 1 takes the slot of the marker 5121: the
    // compiler stops with 1250 and writes nothing.
    Descrizioni fatale = giuste;
    fatale.treno.insert(fatale.treno.rfind("[fine]"), "abbattimento,      50,   200\r\n");
    const auto fermata = prova_decompilazione(compilati, fatale, id);
    ASSERT_TRUE(fermata);
    EXPECT_EQ(fermata->genere, Differenza::Genere::fatale);
    EXPECT_EQ(fermata->fatale, 1250);
    EXPECT_EQ(fermata->file, nome_celle_compilate(id));
    EXPECT_EQ(fermata->byte, 16u);  // cell 1's record starts at 15, its dato1 one byte on
    EXPECT_EQ(fermata->record, 1u);
    EXPECT_EQ(fermata->campo, "dato1");

    // Indicator boards on cell 1 whose first pair is 0 leave the marker's
    // slot free but fill the check code's, dato2 (90 x 20 + 90 / 5 = 1818):
    // the compiler stops with 1251.
    Descrizioni controllo = giuste;
    controllo.linea.insert(controllo.linea.find("[fine]"),
                           "indicatori_vmax,  0,  0,  90,  0,  0,  0,  90,  0,  0\r\n");
    const auto fermata_controllo = prova_decompilazione(compilati, controllo, id);
    ASSERT_TRUE(fermata_controllo);
    EXPECT_EQ(fermata_controllo->genere, Differenza::Genere::fatale);
    EXPECT_EQ(fermata_controllo->fatale, 1251);
    EXPECT_EQ(fermata_controllo->byte, 18u);  // dato1's two bytes on from 16
    EXPECT_EQ(fermata_controllo->campo, "dato2");

    // A gradient changed at 3000 m: cell 60 is the first to differ, in its
    // `pendenza`, 13 bytes into its record.
    Descrizioni pendenza = giuste;
    const std::size_t dove = pendenza.linea.find("pendenza,  3000,   3");
    ASSERT_NE(dove, std::string::npos);
    pendenza.linea.replace(dove, 20, "pendenza,  3000,   4");
    const auto cella = prova_decompilazione(compilati, pendenza, id);
    ASSERT_TRUE(cella);
    EXPECT_EQ(cella->file, nome_celle_compilate(id));
    EXPECT_EQ(cella->record, 60u);
    EXPECT_EQ(cella->campo, "pendenza");
    EXPECT_EQ(cella->byte, 60u * 15u + 13u);
}

}  // namespace
}  // namespace scenario
