// Looking inside this scenario's compiled files with the author's tool:
// dump, profile and plot, and what they say of files that are cut short or
// do not follow their layout.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>

#include "author/command_line/dispatch.h"
#include "author/command_line/exit_status.h"
#include "author/drawing/plot.h"
#include "benchmarks/generated_line.h"
#include "compiler/compiled_files.h"
#include "description/file_names.h"
#include "tests/author/author_fixture.h"
#include "tests/support/processes.h"
#include "tests/support/test_support.h"

namespace scenario::autore {
namespace {

namespace fs = std::filesystem;

using test::Esito;
using test::strumento;

std::vector<std::string> righe(const std::string& testo) {
    std::vector<std::string> divise;
    std::istringstream flusso(testo);
    for (std::string riga; std::getline(flusso, riga);) {
        divise.push_back(riga);
    }
    return divise;
}

// The lines a command writes, after checking that it succeeded.
std::vector<std::string> righe_di(const std::vector<std::string>& comando) {
    const Esito esito = strumento(comando);
    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    return righe(esito.uscita);
}

// The scenario compiled by the tool into a folder of its own.
class Compilato : public ::testing::Test {
protected:
    Compilato() {
        const test::Descrizioni scenario = test::descrizioni_scenario();
        test::scrivi(sorgenti / "linea.txt", scenario.linea);
        test::scrivi(sorgenti / "treno.txt", scenario.treno);
        const Esito esito = strumento(test::con_nomi({"compile", (sorgenti / "linea.txt").string(),
                                       (sorgenti / "treno.txt").string(), "-o",
                                       cartella.percorso().string()}));
        EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    }

    std::string celle() const { return (cartella / nome_celle_compilate(id)).string(); }
    std::string tabella() const { return (cartella / nome_tabella_compilata(id)).string(); }
    std::string piano() const { return (cartella / nome_piano_compilato(id)).string(); }
    std::vector<std::string> decompile() const {
        return {"decompile", cartella.percorso().string(), "-o", uscita.percorso().string()};
    }

    const Identita id = identita_scenario();
    test::CartellaTemporanea sorgenti;
    test::CartellaTemporanea cartella;
    test::CartellaTemporanea uscita;
};

// A record per line with every field named; the plan shows each value's kind.
TEST_F(Compilato, DumpNamesEveryFieldOfEachFile) {
    const auto linee_celle = righe_di({"dump", celle()});
    ASSERT_EQ(linee_celle.size(), 1u + 591u);
    // Cell 38, 15 bytes a cell: the signal at 1850 m on a cell with gradient
    // 5, speed 90 km/h, adhesion 100, stretch type 3.
    EXPECT_EQ(linee_celle[1 + 38],
              "cella=38 byte=570 tipo=1 dato1=42 dato2=0 dato3=0 dato4=8 tempo=0 preavviso=0 "
              "montagna=3 velocita=18 pendenza=105 aderenza=100");

    const auto linee_tabella = righe_di({"dump", tabella()});
    ASSERT_EQ(linee_tabella.size(), 1u + 87u);
    // Entry 2 follows entry 0 (34 bytes) and entry 1 (34 + 8 for "CORVESCA").
    EXPECT_EQ(linee_tabella[1 + 2],
              "voce=2 byte=76 tipo=26 inizio=1150 fine=1450 posizione=1300 attributo=0 "
              "nome=\"VALCHIARA'\" valore1=0 valore2=0 valore3=0 valore4=0 valore5=0 opzione1=0 "
              "opzione2=160 opzione3=0 opzione4=0 orario=0");

    const auto linee_piano = righe_di({"dump", piano()});
    ASSERT_EQ(linee_piano.size(), 1u + 29501u);
    EXPECT_EQ(linee_piano[1 + 1], "metro=1 x=0 y=1");
    EXPECT_EQ(linee_piano[1 + 2000], "metro=2000 x=0.0 y=2000.0");
    EXPECT_EQ(linee_piano[1 + 29500], "metro=29500 x=vuoto y=vuoto");

    const Esito json = strumento({"dump", tabella(), "--json"});
    ASSERT_EQ(json.stato, stato::pulito) << json.errori;
    const auto documento = nlohmann::json::parse(json.uscita);
    EXPECT_EQ(documento["file"], "tabella");
    ASSERT_EQ(documento["voci"].size(), 87u);
    EXPECT_EQ(documento["voci"][0]["voce"], 0);
    EXPECT_EQ(documento["voci"][2]["nome"], "VALCHIARA'");
    EXPECT_EQ(documento["voci"][2]["byte"], 76);
}

// Each kind of file cut short or made inconsistent: one line naming the file
// and the byte, status 2, nothing on standard output.
TEST_F(Compilato, AFileThatDoesNotFollowItsLayoutIsNamedWithItsByte) {
    const std::string byte_celle = test::leggi(celle());
    const std::string byte_tabella = test::leggi(tabella());
    const std::string byte_piano = test::leggi(piano());
    struct Caso {
        std::string file;
        std::string contenuto;
        std::vector<std::string> comando;
        std::string messaggio;
    };
    std::string etichetta_3 = byte_piano;
    etichetta_3[0] = 3;
    const std::vector<Caso> casi{
        // 8865 bytes less 8: the last cell, 590, starts at 590 x 15.
        {celle(), byte_celle.substr(0, 8857), {"dump", celle()},
         celle() + ": byte 8850: la cella 590 e' incompleta: il file ha 8857 byte"},
        {celle(), byte_celle.substr(0, 8857), {"profile", celle()},
         celle() + ": byte 8850: la cella 590 e' incompleta"},
        // Entry 0 takes 34 bytes; in entry 1, `fine` starts at 34 + 5.
        {tabella(), byte_tabella.substr(0, 40), {"dump", tabella()},
         tabella() + ": byte 39: il file finisce dentro il campo fine della voce 1, ma la tabella "
                     "ha 87 voci (il file ha 40 byte)"},
        {tabella(), byte_tabella + "x", {"dump", tabella()},
         tabella() + ": byte " + std::to_string(byte_tabella.size()) +
             ": 1 byte dopo la voce 86, l'ultima della tabella"},
        {tabella(), byte_tabella.substr(0, 40), {"plot", cartella.percorso().string()},
         tabella() + ": byte 39: il file finisce dentro il campo fine della voce 1"},
        // 59002 values; the last, empty, takes the file's last two bytes.
        {piano(), byte_piano.substr(0, 589963), {"dump", piano()},
         piano() + ": byte 589962: il file finisce dentro il valore 59001 del tracciato"},
        {piano(), byte_piano.substr(0, 589962), {"dump", piano()},
         piano() + ": byte 589962: il tracciato ha 59001 valori, un numero dispari"},
        {piano(), etichetta_3, {"dump", piano()},
         piano() + ": byte 0: il valore 0 del tracciato ha l'etichetta 3, che non e' 0, 2 ne' 5"},
        // Fewer cells or metres than the shortest line (0 m) has: 141 cells,
        // 7001 metres. 140 cells are 2100 bytes; 7000 metres 14000 values,
        // two 4-byte integers and then 10-byte reals.
        {celle(), "", {"dump", celle()},
         celle() + ": il file ha 0 celle, meno delle 141 della linea piu' corta (0 m con i 7000 m "
                   "di margine): non e' un file delle celle compilato"},
        {celle(), byte_celle.substr(0, 2100), {"profile", celle()},
         celle() + ": il file ha 140 celle, meno delle 141"},
        {celle(), byte_celle.substr(0, 2100), {"plot", cartella.percorso().string()},
         celle() + ": il file ha 140 celle, meno delle 141"},
        {piano(), byte_piano.substr(0, 2 * 4 + 13998 * 10), {"dump", piano()},
         piano() + ": il tracciato ha 7000 metri, meno dei 7001 della linea piu' corta (0 m con "
                   "i 7000 m di margine): non e' un tracciato compilato"},
        {celle(), byte_celle.substr(0, 8857), decompile(),
         celle() + ": byte 8850: la cella 590 e' incompleta: il file ha 8857 byte"},
        {tabella(), byte_tabella + "x", decompile(),
         tabella() + ": byte " + std::to_string(byte_tabella.size()) +
             ": 1 byte dopo la voce 86, l'ultima della tabella"},
        {piano(), etichetta_3, decompile(),
         piano() + ": byte 0: il valore 0 del tracciato ha l'etichetta 3, che non e' 0, 2 ne' 5"},
    };
    for (const Caso& caso : casi) {
        const std::string originale = test::leggi(caso.file);
        test::scrivi(caso.file, caso.contenuto);
        const Esito esito = strumento(caso.comando);
        test::scrivi(caso.file, originale);
        EXPECT_EQ(esito.stato, stato::fallito) << caso.messaggio;
        EXPECT_EQ(esito.errori.rfind("scenario-tool: " + caso.messaggio, 0), 0u) << esito.errori;
        EXPECT_EQ(std::count(esito.errori.begin(), esito.errori.end(), '\n'), 1) << esito.errori;
        EXPECT_EQ(esito.uscita, "") << caso.messaggio;
    }
    // decompile wrote nothing for any of them.
    EXPECT_TRUE(fs::is_empty(uscita.percorso()));
}

TEST_F(Compilato, DecompileWritesDescriptionsThatCompileToTheSameFiles) {
    const Esito esito = strumento(decompile());
    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(esito.errori, "");
    const fs::path linea = uscita / nome_descrizione_linea(id);
    const fs::path treno = uscita / nome_descrizione_treno(id);
    EXPECT_EQ(esito.uscita, "scritte " + linea.string() + " e " + treno.string() +
                                ": compilate danno gli stessi byte dei file compilati\n");
    // Compiled by the tool as an author would, they give the same files.
    test::CartellaTemporanea di_nuovo;
    const Esito compilazione =
        strumento(test::con_nomi({"compile", linea.string(), treno.string(), "-o", di_nuovo.percorso().string()}));
    EXPECT_EQ(compilazione.stato, stato::pulito) << compilazione.errori;
    for (const std::string& nome :
         {nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)}) {
        EXPECT_TRUE(test::stessi_byte(test::leggi(cartella / nome), test::leggi(di_nuovo / nome)))
            << nome;
    }
}

TEST_F(Compilato, DecompileNamesTheFirstByteItCannotGiveBackAndWritesAllTheSame) {
    // Cell 100 of a type no description line makes: its record starts at
    // byte 100 x 15, with the type.
    std::string byte_celle = test::leggi(celle());
    byte_celle[1500] = 7;
    test::scrivi(celle(), byte_celle);
    const Esito esito = strumento(decompile());
    EXPECT_EQ(esito.stato, stato::errori);
    EXPECT_EQ(esito.errori.rfind("scenario-tool: " + celle() +
                                     ": byte 1500: cella 100 (5000 m), campo tipo: compilate, le "
                                     "descrizioni scritte danno un altro valore\n",
                                 0),
              0u)
        << esito.errori;
    EXPECT_TRUE(fs::exists(uscita / nome_descrizione_linea(id)));
    EXPECT_TRUE(fs::exists(uscita / nome_descrizione_treno(id)));
}

// A plan left from an earlier compilation of a line of another length,
// beside the files of one without the plan: named, and the chart drawn
// alone, with status 1.
TEST_F(Compilato, APlanOfAnotherLineIsNamedAndLeftOutOfTheDrawing) {
    std::string linea = test::leggi(sorgenti / "linea.txt");
    const std::string lunghezza = "lunghezza percorso,    22500";
    linea.replace(linea.find(lunghezza), lunghezza.size(), "lunghezza percorso,    22550");
    test::scrivi(sorgenti / "linea.txt", linea);
    ASSERT_EQ(strumento(test::con_nomi({"compile", (sorgenti / "linea.txt").string(), (sorgenti / "treno.txt").string(),
                         "-o", cartella.percorso().string(), "--senza-tracciato"}))
                  .stato,
              stato::pulito);

    const Esito discorde = strumento({"plot", cartella.percorso().string()});

    EXPECT_EQ(discorde.stato, stato::errori);
    EXPECT_EQ(discorde.errori,
              "scenario-tool: " + piano() +
                  ": il tracciato e' di una linea di 22500 m, la tabella di una linea di 22550 m: "
                  "non e' di questa compilazione (forse di una precedente, rimasto dopo una "
                  "compilazione senza tracciato) e non e' disegnato\n");
    std::filesystem::remove(piano());
    const Esito senza_piano = strumento({"plot", cartella.percorso().string()});
    ASSERT_EQ(senza_piano.stato, stato::pulito);
    EXPECT_EQ(discorde.uscita, senza_piano.uscita);
}

TEST(Ispezione, ArgumentsAndNamesThatDoNotFitAreRefused) {
    test::CartellaTemporanea cartella;
    const std::string testo = (cartella / "note.txt").string();
    test::scrivi(testo, "");
    const std::string tabella = (cartella / "x.sim").string();
    test::scrivi(tabella, "");
    // Folders with the tables of other scenarios: the message names them.
    test::CartellaTemporanea altri;
    test::scrivi(altri / "Linea_C_12.sim", "");
    test::scrivi(altri / "Linea B_7.sim", "");
    test::CartellaTemporanea solo_uno;
    test::scrivi(solo_uno / "Metropolitana di Orvalla Linea A Corvesca-Sarvedano_54.sim", "");
    const std::vector<std::pair<std::vector<std::string>, std::string>> casi{
        {{"dump"}, "manca FILE"},
        {{"dump", testo}, "non so quale file compilato sia " + testo},
        {{"dump", tabella, "--csv"}, "opzione sconosciuta per dump: --csv"},
        {{"profile", tabella}, tabella + " e' la tabella, non il file delle celle"},
        {{"profile", "a.dat", "b.dat"}, "argomento in piu': \"b.dat\""},
        {{"plot", (cartella / "assente").string()}, "non esiste"},
        {{"plot", cartella.percorso().string()},
         "nella cartella " + cartella.percorso().string() +
             " non c'e' lo scenario compilato della linea \"Metropolitana di Orvalla Linea A "
             "Corvesca-Sarvedano\" e del treno \"54\" (manca Metropolitana di Orvalla Linea A "
             "Corvesca-Sarvedano_54.dat); nessun altro scenario compilato vi si trova "
             "(NOME_NUMERO.sim)\n"},
        {{"plot", altri.percorso().string(), "--linea", "Linea B"},
         "(manca Linea B_54.dat); ci sono quelli di --linea \"Linea B\" --treno \"7\", --linea "
         "\"Linea_C\" --treno \"12\"\n"},
        {{"decompile", solo_uno.percorso().string(), "--treno", "8"},
         "(manca Metropolitana di Orvalla Linea A Corvesca-Sarvedano_8.dat); c'e' quello di --linea "
         "\"Metropolitana di Orvalla Linea A Corvesca-Sarvedano\" --treno \"54\"\n"},
    };
    for (const auto& [comando, messaggio] : casi) {
        const Esito esito = strumento(comando);
        EXPECT_EQ(esito.stato, stato::fallito) << messaggio;
        EXPECT_NE(esito.errori.find(messaggio), std::string::npos) << esito.errori;
        EXPECT_EQ(esito.uscita, "");
    }
}

// A folder with one compiled scenario, not this one: plot, view and
// decompile find it without --linea and --treno. With a second one beside
// it, they name both and read neither.
TEST(Ispezione, TheOnlyScenarioOfAFolderNeedsNoNames) {
    const test::Descrizioni scenario = test::descrizioni_scenario();
    test::CartellaTemporanea sorgenti;
    test::CartellaTemporanea cartella;
    test::CartellaTemporanea uscita;
    test::scrivi(sorgenti / "linea.txt", scenario.linea);
    test::scrivi(sorgenti / "treno.txt", scenario.treno);
    const auto compila_treno = [&](const std::string& treno) {
        const Esito esito = strumento({"compile", (sorgenti / "linea.txt").string(),
                                       (sorgenti / "treno.txt").string(), "-o", cartella.percorso().string(),
                                       "--linea", "Linea B", "--treno", treno});
        ASSERT_EQ(esito.stato, stato::pulito) << esito.errori;
    };
    compila_treno("7");
    const std::string dove = cartella.percorso().string();

    const Esito nominato = strumento({"plot", dove, "--linea", "Linea B", "--treno", "7"});
    ASSERT_EQ(nominato.stato, stato::pulito) << nominato.errori;
    const Esito trovato = strumento({"plot", dove});
    EXPECT_EQ(trovato.stato, stato::pulito) << trovato.errori;
    EXPECT_EQ(trovato.uscita, nominato.uscita);
    EXPECT_EQ(strumento({"view", dove}).stato, stato::pulito);
    const Esito decompilato = strumento({"decompile", dove, "-o", uscita.percorso().string()});
    EXPECT_EQ(decompilato.stato, stato::pulito) << decompilato.errori;
    EXPECT_TRUE(fs::exists(uscita / "Linea B_linea.txt"));
    EXPECT_TRUE(fs::exists(uscita / "Linea B_7-.txt"));

    compila_treno("8");
    for (const char* comando : {"plot", "view", "decompile"}) {
        const Esito esito = strumento({comando, dove});
        EXPECT_EQ(esito.stato, stato::fallito);
        EXPECT_EQ(esito.uscita, "");
        EXPECT_NE(esito.errori.find("nella cartella " + dove +
                                    " ci sono 2 scenari compilati: scegline uno con --linea \"Linea B\" "
                                    "--treno \"7\" o --linea \"Linea B\" --treno \"8\"\n"),
                  std::string::npos)
            << esito.errori;
    }
}

// Rows of cells with known content: gradient 5 in cells 0 to 59, speed
// 90 km/h from cell 1, adhesion 100 to cell 39 and 96 from 40, stretch type 2
// in cells 7 to 16 and 3 from 20; the stop of the first station, the
// slowdown at 2000 m with its approach and warning cells, the code change
// the slowdown asks for on cell 36 under the signal's first approach mark,
// the signal at 1850 m. Each object beside the position its line gave it.
TEST_F(Compilato, ProfileDescribesEachCellInWords) {
    const auto linee = righe_di({"profile", celle(), "--csv"});
    ASSERT_EQ(linee.size(), 1u + 591u);
    EXPECT_EQ(linee[0],
              "cella,km (inizio della cella = cella x 0.05),m (posizione dell'oggetto),pendenza,"
              "velocita (km/h),aderenza,montagna,preavviso,margine (oltre la fine della linea),"
              "oggetti");
    const std::vector<std::pair<std::size_t, std::string>> attese{
        {6, "6,0.300,0,5,90,100,,,,fermata della stazione 1: CORVESCA"},
        {13, "13,0.650,650,5,90,100,2,,,preavviso di rallentamento 4"},
        {16, "16,0.800,800,5,90,100,2,,,preavviso di rallentamento 1"},
        {17, "17,0.850,800,5,90,100,,,,avviso di rallentamento 60 km/h d_v 60"},
        {36, "36,1.800,1800,5,90,100,3,81,,cambio di codice 180"},
        {38, "38,1.900,1850,5,90,100,3,,,segnale s1/d1 4/2 sx/dx 2/2"},
        {41, "41,2.050,2000,5,90,96,3,,,inizio rallentamento 60 km/h d_v 60 f_tt 1"},
        {48, "48,2.400,2350,5,90,96,3,,,fine rallentamento 60 km/h d_v 60 f_tt 1"},
        // The stations without a stop cell are named where they stand.
        {26, "26,1.300,1300,5,90,100,3,,,\"stazione 2: VALCHIARA', tipo 26, senza fermata, zona "
             "da 1150 a 1450 m\""},
        // The line ends at 22500 m: the cells from 450 on are the margin.
        {449, "449,22.450,,-4,90,104,3,,,"},
        {450, "450,22.500,22500,-4,90,104,3,84,si',\"stazione 20: BRENTIO, tipo 26, senza "
              "fermata, zona da 22400 a 22600 m\""},
        // Past the last filled cell neither gradient nor speed is written.
        {590, "590,29.500,,,0,0,,,si',"},
    };
    for (const auto& [cella, riga] : attese) {
        EXPECT_EQ(linee[1 + cella], riga);
    }

    // The text form: the meaning of the columns first, then aligned rows.
    const Esito testo = strumento({"profile", celle()});
    ASSERT_EQ(testo.stato, stato::pulito) << testo.errori;
    EXPECT_NE(testo.uscita.find("cella k = k x 0.05 km"), std::string::npos);
    EXPECT_NE(testo.uscita.find("\n   38   1.900    1850        5    90      100        3     "
                                "               segnale s1/d1 4/2 sx/dx 2/2\n"),
              std::string::npos)
        << testo.uscita.substr(0, 3000);

    // Without the table beside it the stop is named by its entry only.
    fs::remove(tabella());
    EXPECT_EQ(righe_di({"profile", celle(), "--csv"}).at(1 + 6),
              "6,0.300,,5,90,100,,,,fermata della stazione 1");
}

// A line of 1000 m, whose cells run to 8000 m: objects at positions that are
// multiples of 50 and one at 510 m, which lands where 500 m would; stations
// with and without a stop cell, GAMMA past the end of the line; a signal and
// a code cut in the margin.
class LineaBreve : public ::testing::Test {
protected:
    LineaBreve() {
        const std::string linea = (sorgenti / "linea.txt").string();
        const std::string treno = (sorgenti / "treno.txt").string();
        test::scrivi(linea,
                     "[generale]\r\n"
                     "lunghezza percorso, 1000\r\n"
                     "[cartelli]\r\n"
                     "indicatori_vmax, 300, 90, 90, 90, 0, 90, 90, 90, 0\r\n"
                     "[indicazioni]\r\n"
                     "cartello_indicatore, 600, (PONTE)\r\n"
                     "[fine]\r\n");
        test::scrivi(treno,
                     "[generale]\r\n"
                     "velocita, 0, 60\r\n"
                     "stazione, 100, 24, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ALFA\r\n"
                     "stazione, 700, 26, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, BETA\r\n"
                     "stazione, 1500, 24, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, GAMMA\r\n"
                     "segnale, 510, 2, 4, 0, 0, 0, 2, 2, 0, 0, 0\r\n"
                     "segnale, 1100, 2, 4, 0, 0, 0, 2, 2, 0, 0, 0\r\n"
                     "abbattimento, 1200, 0\r\n"
                     "[fine]\r\n");
        const Esito esito =
            strumento(test::con_nomi({"compile", linea, treno, "-o", cartella.percorso().string()}));
        EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    }

    std::string celle() const { return (cartella / nome_celle_compilate(id)).string(); }

    const Identita id = identita_scenario();
    test::CartellaTemporanea sorgenti;
    test::CartellaTemporanea cartella;
};

std::size_t volte(std::string_view testo, std::string_view parte) {
    std::size_t n = 0;
    for (auto i = testo.find(parte); i != std::string_view::npos; i = testo.find(parte, i + 1)) {
        ++n;
    }
    return n;
}

// The element of a drawing that holds `parte`.
std::string elemento_con(const std::string& svg, std::string_view parte) {
    const auto dove = svg.find(parte);
    if (dove == std::string::npos) {
        return "";
    }
    const auto inizio = svg.rfind('<', dove);
    return svg.substr(inizio, svg.find('>', dove) + 1 - inizio);
}

TEST_F(LineaBreve, ProfileGivesEachObjectsPositionAndMarksTheEndOfTheLine) {
    const std::string file_celle = celle();
    const Esito csv = strumento({"profile", file_celle, "--csv"});
    ASSERT_EQ(csv.stato, stato::pulito) << csv.errori;
    const auto linee = righe(csv.uscita);
    ASSERT_EQ(linee.size(), 1u + 161u);
    const std::vector<std::pair<std::size_t, std::string>> attese{
        {2, "2,0.100,100,0,60,0,,81,,\"stazione 1: ALFA, tipo 24, fermata nella cella 3, zona da 0 "
            "a 200 m\""},
        {3, "3,0.150,100,0,60,0,,84,,fermata della stazione 1: ALFA"},
        // 1818 = 90 x 20 + 90 / 5: 90 km/h either side.
        {7, "7,0.350,300,0,60,0,,82,,indicatori di velocita' massima a 90/90 km/h b 90/90 km/h "
            "c 90/90 km/h strisce 0/0"},
        {11, "11,0.550,500,0,60,0,,,,segnale s1/d1 4/2 sx/dx 2/2"},
        {13, "13,0.650,600,0,60,0,,,,cartello della voce 80: (PONTE)"},
        {14, "14,0.700,700,0,60,0,,,,\"stazione 2: BETA, tipo 26, senza fermata, zona da 600 a "
             "800 m\""},
        {19, "19,0.950,,0,60,0,,82,,"},
        {20, "20,1.000,,0,60,0,,,si',"},
        {23, "23,1.150,1100,0,60,0,,,si',segnale s1/d1 4/2 sx/dx 2/2"},
        {24, "24,1.200,1200,0,60,0,,,si',taglio di codice"},
        {30, "30,1.500,1500,0,60,0,,81,si',\"stazione 3: GAMMA, tipo 24, fermata nella cella 31, "
             "zona da 1400 a 1600 m\""},
        {31, "31,1.550,1500,0,60,0,,,si',fermata della stazione 3: GAMMA"},
        {160, "160,8.000,,,0,0,,,si',"},
    };
    for (const auto& [cella, riga] : attese) {
        EXPECT_EQ(linee.at(1 + cella), riga);
    }

    // The text form says where the line ends, just before the first cell of
    // the margin; without the table, from the number of cells.
    const std::string fine =
        "82\n# fine della linea: 1000 m (lunghezza del percorso); dalla cella 20 le celle sono "
        "il margine di 7000 m oltre la linea\n   20   1.000 ";
    EXPECT_NE(strumento({"profile", file_celle}).uscita.find(fine), std::string::npos);
    fs::remove(cartella / nome_tabella_compilata(id));
    EXPECT_NE(strumento({"profile", file_celle})
                  .uscita.find("\n# fine della linea: circa 1000 m (dal numero delle celle: la "
                               "tabella non c'e'); dalla cella 20 le celle"),
              std::string::npos);
}

// The end of the line at 1000 m: a mark on the plan and a dashed line across
// the chart at 105 + 1000 / 8050 x 1010 = 230.5 px (the chart spans the
// 161 cells' 8050 m over 1010 px from x = 105), each labelled, and in the
// legend. Past it GAMMA, its signal and code cut are drawn paler: in the
// plan in groups of the margin's opacity, in the chart under two white veils
// from the end to the right edge. Cut off, the chart ends at 1000 m and
// nothing past the end is drawn.
TEST_F(LineaBreve, PlotMarksTheEndOfTheLineAndDrawsTheMarginPalerOrNotAtAll) {
    const Esito con = strumento({"plot", cartella.percorso().string()});
    ASSERT_EQ(con.stato, stato::pulito) << con.errori;
    EXPECT_EQ(volte(con.uscita, ">fine della linea</text>"), 3u);
    const std::string tratteggio = "stroke-dasharray=\"6 3\"";
    EXPECT_EQ(volte(con.uscita, tratteggio), 1u);
    EXPECT_EQ(elemento_con(con.uscita, tratteggio).rfind("<line x1=\"230.5\" ", 0), 0u);
    EXPECT_EQ(volte(con.uscita, "<rect x=\"230.5\" "), 2u);
    EXPECT_EQ(volte(con.uscita, "<g opacity=\"0.35\">"), 3u);  // GAMMA, the signal, the code cut
    EXPECT_EQ(volte(con.uscita, ">GAMMA</text>"), 2u);
    EXPECT_EQ(volte(con.uscita, ">ALFA</text>"), 2u);

    const Esito senza = strumento({"plot", cartella.percorso().string(), "--senza-margine"});
    ASSERT_EQ(senza.stato, stato::pulito) << senza.errori;
    EXPECT_EQ(volte(senza.uscita, ">fine della linea</text>"), 3u);
    EXPECT_EQ(elemento_con(senza.uscita, tratteggio).rfind("<line x1=\"1115\" ", 0), 0u);
    EXPECT_EQ(volte(senza.uscita, "opacity=\"0.35\""), 0u);
    EXPECT_EQ(volte(senza.uscita, ">GAMMA</text>"), 0u);
    EXPECT_EQ(volte(senza.uscita, ">ALFA</text>"), 2u);
    EXPECT_EQ(volte(senza.uscita, ">BETA</text>"), 2u);
}

// The drawing holds every station's name, escaped, once in the plan and once
// in the chart; its well-formedness is checked by an XML parser in a test of
// its own.
TEST_F(Compilato, PlotNamesEveryStation) {
    const std::string disegno = (cartella / "scenario.svg").string();
    const Esito esito = strumento({"plot", cartella.percorso().string(), "-o", disegno});
    ASSERT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(esito.uscita, "");
    const std::string svg = test::leggi(disegno);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    for (const char* nome :
         {"CORVESCA", "VALCHIARA&apos;", "ROSSAVELLA", "MARCO TESSITORE", "PIANO SERENO",
          "CORTE DEI MERLAI", "PORTA SALICE ORTENSE", "ARCO DI PIETRALUNA", "COLLI SERENI",
          "PIAZZA LAVINA", "PONTE VALLE", "SAN BASILIDE", "FERLANI", "GIARDINO DEL PERO", "SORVELO",
          "CORTESELLA", "MALVASINI", "TORNEA", "VERDANIO", "BRENTIO", "SARVEDANO"}) {
        const std::string testo = std::string(">") + nome + "</text>";
        std::size_t volte = 0;
        for (auto i = svg.find(testo); i != std::string::npos; i = svg.find(testo, i + 1)) {
            ++volte;
        }
        EXPECT_EQ(volte, 2u) << nome;
    }
    EXPECT_EQ(svg.find("VALCHIARA'"), std::string::npos);

    // Without -o the drawing goes to standard output; without the plan file
    // only the chart is drawn.
    fs::remove(piano());
    const Esito senza_piano = strumento({"plot", cartella.percorso().string()});
    ASSERT_EQ(senza_piano.stato, stato::pulito) << senza_piano.errori;
    EXPECT_NE(senza_piano.uscita.find("Nessun tracciato"), std::string::npos);
    EXPECT_NE(senza_piano.uscita.find(">SARVEDANO</text>"), std::string::npos);
}

// What no compiler writes but a damaged file may hold still gives a drawing:
// no cells, no stations, a slowdown without its end, plan values that are
// not numbers or lie far away, names with XML's reserved characters and
// bytes outside ASCII.
TEST(Disegno, OddContentStillGivesADrawing) {
    // The plan, when there is one, drawn from its file's bytes, as plot draws it.
    const auto disegno_intero = [](const Compilati& compilati) {
        std::string byte;
        std::optional<TracciatoNeiByte> piano;
        if (compilati.tracciato) {
            Modello modello;
            modello.tracciato = *compilati.tracciato;
            byte = byte_tracciato(modello);
            piano.emplace(byte);
        }
        std::string svg;
        disegno(compilati, piano ? &*piano : nullptr, true, [&svg](std::string_view parte) { svg += parte; });
        return svg;
    };
    const std::string vuoto = disegno_intero(Compilati{});
    EXPECT_NE(vuoto.find("</svg>"), std::string::npos);

    Compilati strani;
    strani.celle.resize(4);
    strani.celle[1].tipo = tipo_cella::inizio_rallentamento;
    strani.celle[1].dato1 = -100;
    strani.celle[2] = {tipo_cella::segnale, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255};
    strani.tabella[1].posizione = -5000;
    strani.tabella[1].nome = "A<&>\"'\x01\xE8";
    strani.tabella[2].posizione = 1000000;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    strani.tracciato = test::piano_di(
        {{nan, 1.0}, {inf, -inf}, {std::monostate{}, 2.0}, {1e300, -1e300}, {int16_t{5}, 3.0}});
    const std::string svg = disegno_intero(strani);
    EXPECT_NE(svg.find(">A&lt;&amp;&gt;&quot;&apos;?\xC3\xA8</text>"), std::string::npos);
    for (const char* parola : {"nan", "inf", "e+"}) {
        EXPECT_EQ(svg.find(parola), std::string::npos) << parola;
    }

    // The same plan read in place from its file's bytes draws the same page.
    Modello modello;
    modello.tracciato = *strani.tracciato;
    const std::string byte = byte_tracciato(modello);
    const TracciatoNeiByte nel_file(byte);
    std::string dal_file;
    disegno(strani, &nel_file, true, [&dal_file](std::string_view parte) { dal_file += parte; });
    EXPECT_EQ(dal_file, svg);
}

#ifndef _WIN32
// The most memory the tool held at once, in bytes, run with these arguments
// and its output thrown away.
std::size_t picco_dello_strumento(const std::vector<std::string>& argomenti) {
    std::vector<std::string> comando{SCENARIO_TOOL};
    comando.insert(comando.end(), argomenti.begin(), argomenti.end());
    const test::FineProcesso fine = test::attendi(test::avvia_processo(comando));
    EXPECT_EQ(fine.stato, 0) << argomenti.front();
    return fine.picco_byte;
}

// Dump and plot read the plan in place from its file's bytes: on a line of
// 300 km the most memory they hold grows, over that of a line of 2 km, by
// the plan file and little more, where the plan whole in memory beside the
// file would more than double it. The drawing's own points and cells grow
// with the line too, a few bytes a metre.
TEST(Ispezione, DumpAndPlotHoldThePlanFileAndLittleMore) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory hides the figures";
#endif
    const Identita id = identita_scenario();
    test::CartellaTemporanea breve;
    test::CartellaTemporanea lunga;
    for (const auto& [cartella, metri] : {std::pair{&breve, 2000}, std::pair{&lunga, 300000}}) {
        const banco::LineaGenerata linea = banco::genera_linea(metri);
        const fs::path dove = cartella->percorso();
        test::scrivi(dove / "linea.txt", linea.linea);
        test::scrivi(dove / "treno.txt", linea.treno);
        ASSERT_EQ(strumento(test::con_nomi({"compile", (dove / "linea.txt").string(), (dove / "treno.txt").string(),
                             "-o", dove.string()}))
                      .stato,
                  stato::pulito);
    }
    const auto piano = [&](const test::CartellaTemporanea& cartella) {
        return (cartella.percorso() / nome_piano_compilato(id)).string();
    };
    const auto file = static_cast<double>(fs::file_size(piano(lunga)));
    struct Caso {
        std::vector<std::string> breve;
        std::vector<std::string> lunga;
        double oltre_il_file;  // of the file's size
    };
    const Caso casi[] = {
        {{"dump", piano(breve)}, {"dump", piano(lunga)}, 0.1},
        {{"dump", "--json", piano(breve)}, {"dump", "--json", piano(lunga)}, 0.1},
        {{"plot", breve.percorso().string(), "-o", "/dev/null"},
         {"plot", lunga.percorso().string(), "-o", "/dev/null"},
         0.5},
    };
    for (const Caso& caso : casi) {
        const double crescita = static_cast<double>(picco_dello_strumento(caso.lunga)) -
                                static_cast<double>(picco_dello_strumento(caso.breve));
        EXPECT_LT(crescita, file * (1 + caso.oltre_il_file))
            << caso.lunga[0] << " " << caso.lunga[1] << ": the plan file has " << file << " bytes";
    }
}
#endif

}  // namespace
}  // namespace scenario::autore
