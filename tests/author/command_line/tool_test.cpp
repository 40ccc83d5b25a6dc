// The compiler for scenario authors, called in-process as its program calls
// it: arguments, the private folder, what reaches the output folder, and the
// exit statuses.

#include "author/command_line/dispatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include "author/command_line/command_line.h"
#include "author/command_line/commands.h"
#include "author/command_line/exit_status.h"
#include "compiler/compiler.h"
#include "compiler/error_codes.h"
#include "platform/memory_folder.h"
#include "tests/author/author_fixture.h"
#include "tests/support/test_support.h"

namespace scenario::autore {
namespace {

namespace fs = std::filesystem;

using test::Esito;
using test::strumento;

// Every file of a folder with its bytes.
std::map<std::string, std::string> contenuto(const fs::path& cartella) {
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::directory_iterator(cartella)) {
        file[voce.path().filename().string()] = test::leggi(voce.path());
    }
    return file;
}

using test::Descrizioni;
using test::descrizioni_scenario;

// The compiled files the program's compiler gives on the two descriptions,
// run in-process as the launcher runs it, in a folder held in memory.
std::map<std::string, std::string> compilati_dal_programma(const Descrizioni& descrizioni,
                                                           const Identita& id) {
    platform::MemoryFolder programma;
    programma.replace(nome_descrizione_linea(id), descrizioni.linea);
    programma.replace(nome_descrizione_treno(id), descrizioni.treno);
    Modello modello;
    modello.linea = id.linea;
    modello.treno = id.treno;
    try {
        memorizza_percorso(modello, programma, ConTracciato::si);
    } catch (const ErroreFatale&) {
        return {};
    } catch (const SenzaCelle&) {
        return {};
    }
    std::map<std::string, std::string> compilati;
    for (const auto& nome :
         {nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)}) {
        if (programma.exists(nome) && !modello.celle.empty()) {
            compilati[nome] = programma.read(nome);
        }
    }
    return compilati;
}

// An author's folder holding a line and a train description, and an empty
// output folder.
class Autore : public ::testing::Test {
protected:
    void descrivi(std::string_view linea, std::string_view treno) {
        test::scrivi(file_linea(), linea);
        test::scrivi(file_treno(), treno);
    }
    std::string file_linea() const { return (sorgenti / "linea.txt").string(); }
    std::string file_treno() const { return (sorgenti / "treno.txt").string(); }
    std::string uscita() const { return destinazione.percorso().string(); }

    test::CartellaTemporanea sorgenti;
    test::CartellaTemporanea destinazione;
};

TEST_F(Autore, CompilesTheScenarioDescriptionsIntoTheProgramsOwnBytes) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);

    const Esito esito = strumento(test::con_nomi({"compile", file_linea(), file_treno(), "-o", uscita()}));

    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(esito.errori, "");
    const auto attesi = compilati_dal_programma(scenario, identita_scenario());
    ASSERT_EQ(attesi.size(), 3u);
    const auto scritti = contenuto(destinazione.percorso());
    ASSERT_EQ(scritti.size(), attesi.size());
    for (const auto& [nome, byte] : attesi) {
        ASSERT_TRUE(scritti.contains(nome)) << nome;
        EXPECT_TRUE(test::stessi_byte(byte, scritti.at(nome))) << nome;
    }
    // The author's files are read, never changed or deleted.
    EXPECT_EQ(contenuto(sorgenti.percorso()),
              (std::map<std::string, std::string>{{"linea.txt", scenario.linea},
                                                  {"treno.txt", scenario.treno}}));
}

TEST_F(Autore, CheckReadsTheSameWayAndWritesNothing) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);
    const fs::path corrente = fs::current_path();
    fs::current_path(destinazione.percorso());

    const Esito esito = strumento(test::con_nomi({"check", file_linea(), file_treno()}));

    fs::current_path(corrente);
    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_TRUE(contenuto(destinazione.percorso()).empty());
    EXPECT_EQ(contenuto(sorgenti.percorso()).size(), 2u);
}

TEST_F(Autore, WithoutThePlanNoPlanFileIsWrittenAndAnOldOneStays) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);
    const Identita id{"Linea B", "7"};
    test::scrivi(destinazione / nome_piano_compilato(id), "vecchio");

    const Esito esito = strumento({"compile", file_linea(), file_treno(), "--senza-tracciato", "-o",
                                   uscita(), "--linea", "Linea B", "--treno", "7"});

    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(test::leggi(destinazione / nome_piano_compilato(id)), "vecchio");
    const auto scritti = contenuto(destinazione.percorso());
    EXPECT_EQ(scritti.size(), 3u);
    EXPECT_TRUE(scritti.contains(nome_tabella_compilata(id)));
    EXPECT_TRUE(scritti.contains(nome_celle_compilate(id)));
}

TEST_F(Autore, ALineThatGivesNoCellsLeavesTheOutputFolderAsItWas) {
    descrivi("[generale]\r\nlunghezza percorso, 2000000\r\n[fine]\r\n", "[generale]\r\n[fine]\r\n");
    const Identita id = identita_scenario();
    test::scrivi(destinazione / nome_celle_compilate(id), "vecchie celle");

    const Esito esito = strumento(test::con_nomi({"compile", file_linea(), file_treno(), "-o", uscita()}));

    EXPECT_EQ(esito.stato, stato::errori);
    EXPECT_NE(esito.errori.find("errore 1: "), std::string::npos) << esito.errori;
    EXPECT_EQ(contenuto(destinazione.percorso()),
              (std::map<std::string, std::string>{{nome_celle_compilate(id), "vecchie celle"}}));
}

// Faulty description pairs, one per family of codes: every error with the
// line and column of the field that caused it, a note where a reading
// stopped, and the exit status, as written by hand in
// tests/author/diagnostics/NAME.err (the descriptions' folder left out),
// by compile and by check alike. What reaches the output folder is what the program's compiler gives on the
// same files; the author's files stay as they were.
struct CasoErrato {
    const char* nome;
    std::string linea;
    std::string treno;
    int stato = stato::errori;
};

constexpr const char* linea_base =
    "[generale]\r\nlunghezza percorso,    22500\r\n[curve]\r\n[fine]\r\n";
constexpr const char* treno_base = "[generale]\r\nnumero vetture,    4\r\n[fine]\r\n";

std::string con_linea(std::string_view righe) {
    return std::string(linea_base).insert(std::string(linea_base).find("[fine]"), righe);
}

std::string con_treno(std::string_view righe) {
    return std::string(treno_base).insert(std::string(treno_base).find("[fine]"), righe);
}

std::string stazione(int32_t posizione, std::string_view nome) {
    std::ostringstream riga;
    riga << "stazione,    " << posizione << ", 26,  300,  0, 0, 0,  0,0,0,  0,0,0,  0,   0, 0, 0, "
         << nome << "\r\n";
    return riga.str();
}

std::string segnale(int32_t posizione) {
    std::ostringstream riga;
    riga << "segnale,    " << posizione << ",   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n";
    return riga.str();
}

const std::vector<CasoErrato>& casi_errati() {
    static const std::vector<CasoErrato> casi{
        {"NoGeneralSection",
         "lunghezza percorso,    22500\r\n[fine]\r\n",
         treno_base},
        {"LengthTooLargeGivesNoCells",
         "[generale]\r\nlunghezza percorso,    2000000\r\n[fine]\r\n",
         treno_base},
        {"RepetitionWithoutCodes",
         "[generale]\r\nlunghezza percorso,    22500\r\nripetizione segnali,    0    "
         ",50\r\n[curve]\r\n[fine]\r\n",
         treno_base},
        {"CurveWithoutClass", con_linea("curvad,  1000,  500\r\n"), treno_base},
        {"SignboardOnIndicatorBoards",
         con_linea("indicatori_vmax,  500,  90,  90,  90,  0,  90,  90,  90,  0\r\n"
                   "[indicazioni]\r\ncartello_indicatore,  500,   (PONTE)\r\n"),
         treno_base},
        {"NumberWiderThanItsField",
         con_linea("pendenza,  99999999999,   3\r\n"),
         treno_base},
        {"LineBeyondTheCellsThenChainage",
         "[generale]\r\nlunghezza percorso,    22500\r\nprogressiva tre,  5010, 0, "
         "0\r\n[pendenze]\r\n"
         "pendenza,  30000,   3\r\n[fine]\r\n",
         treno_base},
        {"TrainBeyondTheCells", linea_base, con_treno(segnale(30000))},
        {"StationNotOnAMultipleOf50",
         linea_base,
         con_treno(stazione(1325, "VALCHIARA'"))},
        {"StationsTooClose",
         linea_base,
         con_treno(stazione(1000, "PRIMA") + stazione(1300, "SECONDA"))},
        {"StationsInTheWrongOrder",
         linea_base,
         con_treno(stazione(3000, "PRIMA") + stazione(1000, "SECONDA"))},
        {"SignalOnASignal",
         linea_base,
         con_treno(segnale(1850) + segnale(1850))},
        {"TrainNumberWiderThanItsField",
         linea_base,
         "[generale]\r\nsabbia,    99999\r\n[fine]\r\n"},
        // Signals on cells 8, 9 and 10 before the warning board on cell 17;
        // signals on cells 34, 35 and 36 fill the first window before the
        // slowdown start on cell 41.
        {"PassErrorsInTheOrderFound",
         linea_base,
         con_treno(segnale(350) + segnale(400) + segnale(450) + segnale(1650) + segnale(1700) +
                   segnale(1750) + "rallentamento,    2000,    60,  350, 1,  0,  0\r\n")},
        {"CodeChangeOnCell1IsFatal",
         linea_base,
         con_treno("abbattimento,    50,    5\r\n"),
         stato::fallito},
        {"SpeedWhoseFifthDoesNotFit",
         linea_base,
         "[generale]\r\nvelocita,    0,    1300\r\nvelocita,    1000,    90\r\n[fine]\r\n"},
        {"FileEndsInsideASignal",
         linea_base,
         "[generale]\r\nsegnale,    1850,   2, 4, 0,  0, 0,    2,  2,0,0\r\n"},
        {"RepetitionDistanceNotAMultipleOf50",
         "[generale]\r\nlunghezza percorso,    22500\r\nripetizione segnali 4 codici,    25    "
         ",0\r\n[curve]\r\n[fine]\r\n",
         treno_base},
        {"CodeCutOnATakenCell", linea_base,
         con_treno(segnale(1850) + "abbattimento,    1900, 0\r\n")},
        {"StationZoneNotAMultipleOf100", linea_base,
         con_treno("stazione,    1000, 26,  250,  0, 0, 0,  0,0,0,  0,0,0,  0,   0, 0, 0, PRIMA\r\n")},
        {"IndicatorBoardsOnASignboard",
         con_linea("cartello_indicatore,  500,   (PONTE)\r\n[cartelli]\r\n"
                   "indicatori_vmax,  500,  90,  90,  90,  0,  90,  90,  90,  0\r\n"),
         treno_base},
        {"StationStopCellAtTheOrigin", linea_base,
         con_treno("stazione,    0, 24,  100,  0, 0, 0,  0,0,0,  0,0,0,  0,   0, 0, 0, PRIMA\r\n")},
        {"SlowdownStartOnASignal", linea_base,
         con_treno(segnale(2000) + "rallentamento,    2000,    60,  350, 1,  0,  0\r\n")},
        {"OneStationTooMany",
         "[generale]\r\nlunghezza percorso,    100000\r\n[curve]\r\n[fine]\r\n",
         [] {
             std::string stazioni;
             for (int32_t n = 1; n <= 79; ++n) {
                 stazioni += stazione(n * 1000, "S");
             }
             return con_treno(stazioni);
         }()},
        {"RepetitionSecondDistanceNotAMultipleOf50",
         "[generale]\r\nlunghezza percorso,    22500\r\nripetizione segnali 4 codici,    0    "
         ",25\r\n[curve]\r\n[fine]\r\n",
         treno_base},
        // 90 / 5 + 9000 x 20 does not fit the 16 bits of the first pair.
        {"ComputedValueThatDoesNotFit",
         con_linea("indicatori_vmax,  500,  9000,  90,  90,  0,  90,  90,  90,  0\r\n"),
         treno_base},
        {"OneSignboardTooMany",
         con_linea([] {
             std::string cartelli;
             for (int32_t n = 0; n <= 80; ++n) {
                 cartelli += "cartello_indicatore,  " + std::to_string(1000 + n * 100) + ",   X\r\n";
             }
             return cartelli;
         }()),
         treno_base},
        {"OneMountainStretchTooMany",
         con_linea([] {
             std::string tratti;
             for (int32_t n = 0; n <= 80; ++n) {
                 const int32_t inizio = 1000 + n * 100;
                 tratti += "montagna,  " + std::to_string(inizio) + ",  " +
                           std::to_string(inizio + 50) + ",  1\r\n";
             }
             return tratti;
         }()),
         treno_base},
        {"SignboardTextTooLong",
         con_linea("cartello_indicatore,  500,   " + std::string(65536, 'A') + "\r\n"),
         treno_base},
        // The boards' second pair, 90 x 20 + 90 / 5, takes the check code's
        // slot on cell 1; their first pair, 0, leaves the marker's free.
        {"ChecksumSlotTakenIsFatal",
         con_linea("indicatori_vmax,  0,  0,  90,  0,  0,  0,  90,  0,  0\r\n"),
         treno_base,
         stato::fallito},
        // The warning board 1200 m before 2000 m falls on cell 17, the
        // signal's; the end, 350 m on, on cell 48; the approach cells, 16 to
        // 13, on cell 14.
        {"SlowdownWarningBoardOnASignal", linea_base,
         con_treno(segnale(800) + "rallentamento,    2000,    60,  350, 1,  0,  0\r\n")},
        {"SlowdownEndOnASignal", linea_base,
         con_treno(segnale(2350) + "rallentamento,    2000,    60,  350, 1,  0,  0\r\n")},
        {"SlowdownApproachCellOnASignal", linea_base,
         con_treno(segnale(650) + "rallentamento,    2000,    60,  350, 1,  1,  0\r\n")},
        // Eight cells into the slowdown from cell 41, cells 48, 49 and 50
        // are all signals.
        {"NoCellForACodeChangeInsideASlowdown", linea_base,
         con_treno(segnale(2350) + segnale(2400) + segnale(2450) +
                   "rallentamento,    2000,    60,  1000, 1,  0,  0\r\n")},
        {"LineWithoutALength", "[generale]\r\n[curve]\r\n[fine]\r\n", treno_base},
        {"LineOutOfRangeStopsTheTrainAtItsFirstSignal",
         con_linea("pendenza,  30000,   3\r\n"),
         con_treno("velocita,    0,    90\r\n" + segnale(1850) + segnale(2500))},
    };
    return casi;
}

class DescrizioniErrate : public ::testing::TestWithParam<CasoErrato> {};

void PrintTo(const CasoErrato& caso, std::ostream* os) { *os << caso.nome; }

TEST_P(DescrizioniErrate, NameEachErrorWhereItIs) {
    const CasoErrato& caso = GetParam();
    test::CartellaTemporanea sorgenti;
    test::CartellaTemporanea destinazione;
    const std::string file_linea = (sorgenti / "linea.txt").string();
    const std::string file_treno = (sorgenti / "treno.txt").string();
    test::scrivi(file_linea, caso.linea);
    test::scrivi(file_treno, caso.treno);

    const Esito esito =
        strumento(test::con_nomi({"compile", file_linea, file_treno, "-o", destinazione.percorso().string()}));

    std::string errori = esito.errori;
    const std::string cartella = (sorgenti.percorso() / "").string();
    for (auto dove = errori.find(cartella); dove != std::string::npos; dove = errori.find(cartella)) {
        errori.erase(dove, cartella.size());
    }
    EXPECT_EQ(errori, test::dati_attesi(std::string("author/diagnostics/") + caso.nome + ".err"));
    EXPECT_EQ(esito.stato, caso.stato);
    // check lays no plan, and tells the same.
    const Esito verifica = strumento(test::con_nomi({"check", file_linea, file_treno}));
    EXPECT_EQ(verifica.errori, esito.errori);
    EXPECT_EQ(verifica.stato, esito.stato);
    EXPECT_EQ(contenuto(destinazione.percorso()),
              compilati_dal_programma({caso.linea, caso.treno}, identita_scenario()));
    EXPECT_EQ(
        contenuto(sorgenti.percorso()),
        (std::map<std::string, std::string>{{"linea.txt", caso.linea}, {"treno.txt", caso.treno}}));
}

INSTANTIATE_TEST_SUITE_P(Casi, DescrizioniErrate, ::testing::ValuesIn(casi_errati()),
                         [](const auto& parametro) { return std::string(parametro.param.nome); });

// Every code and every cause of a failed reading stands, in one of the
// files above, at the field the table of codes gives it: each is written
// there at its line and column.
TEST(DescrizioniErrateTutte, WalkEveryCodeAndCauseToItsField) {
    std::string tutti;
    for (const CasoErrato& caso : casi_errati()) {
        tutti += test::dati_attesi(std::string("author/diagnostics/") + caso.nome + ".err");
    }
    // A missing description and one that cannot be read are the tool's own
    // failures: it reads the files itself, before the compiler does.
    constexpr int32_t dal_solo_programma = codice::linea_mancante;
    for (const VoceCodice& voce : codici) {
        if (voce.numero != dal_solo_programma) {
            EXPECT_NE(tutti.find("errore " + std::to_string(voce.numero) + ": "), std::string::npos) << voce.numero;
        }
    }
    for (const VoceCausa& causa : cause_lettura) {
        if (causa.causa != CausaLettura::file_illeggibile) {
            EXPECT_NE(tutti.find("errore 25: descrizione illeggibile: " + std::string(causa.significato)),
                      std::string::npos)
                << causa.significato;
        }
    }
}

// The starting point: this scenario's two descriptions, byte for byte as the
// documented text has them, in a folder made for them; they compile without
// an error.
TEST_F(Autore, EsempioWritesTheProgramsDescriptionsWhichCompileCleanly) {
    const fs::path nuova = sorgenti / "scenari" / "linea B";
    const Esito esito =
        strumento({"esempio", "-o", nuova.string(), "--linea", "Collina", "--treno", "7"});
    ASSERT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(esito.errori, "");
    const auto scritti = contenuto(nuova);
    ASSERT_EQ(scritti.size(), 2u);
    EXPECT_TRUE(test::stessi_byte(test::dati_attesi("description/data/linea.txt"),
                                  scritti.at("Collina_linea.txt")));
    EXPECT_TRUE(test::stessi_byte(test::dati_attesi("description/data/treno.txt"),
                                  scritti.at("Collina_7-.txt")));

    // Named as the program names a pair, they give the compiled files their
    // line and train.
    const Esito compilato = strumento({"compile", (nuova / "Collina_linea.txt").string(),
                                       (nuova / "Collina_7-.txt").string(), "-o", uscita()});
    EXPECT_EQ(compilato.stato, stato::pulito);
    EXPECT_EQ(compilato.errori, "");
    const auto compilati = contenuto(destinazione.percorso());
    EXPECT_EQ(compilati.size(), 3u);
    EXPECT_TRUE(compilati.contains("Collina_linea.dat"));
    EXPECT_TRUE(compilati.contains("Collina_7.sim"));
    EXPECT_TRUE(compilati.contains("Collina_7.dat"));
}

// The line and train the names of two description files give, when they
// are named as the program names a pair.
TEST(IdentitaDaiNomi, OnlyAPairNamedAsTheProgramNamesOneGivesItsLineAndTrain) {
    struct Caso {
        std::string_view linea, treno;
        std::optional<Identita> attesa;
    };
    const Caso casi[] = {
        {"Linea B_linea.txt", "Linea B_7-.txt", Identita{"Linea B", "7"}},
        {"A_b_linea.txt", "A_b_12_x-.txt", Identita{"A_b", "12_x"}},
        {"linea.txt", "treno.txt", std::nullopt},
        {"_linea.txt", "_7-.txt", std::nullopt},       // no line name
        {"B_linea.txt", "B_-.txt", std::nullopt},      // no train number
        {"B_linea.txt", "C_7-.txt", std::nullopt},     // another line's train
        {"B_linea.txt", "B_7.txt", std::nullopt},      // not a train description's name
    };
    for (const Caso& caso : casi) {
        const auto trovata = identita_dai_nomi(caso.linea, caso.treno);
        ASSERT_EQ(trovata.has_value(), caso.attesa.has_value()) << caso.linea << " " << caso.treno;
        if (trovata) {
            EXPECT_EQ(trovata->linea, caso.attesa->linea);
            EXPECT_EQ(trovata->treno, caso.attesa->treno);
        }
    }
}

// An author's edited copy is never replaced; without -o the current folder
// is used.
TEST_F(Autore, EsempioNeverReplacesAFile) {
    const fs::path corrente = fs::current_path();
    fs::current_path(destinazione.percorso());
    const Esito prima = strumento({"esempio"});
    const std::string treno = "Metropolitana di Orvalla Linea A Corvesca-Sarvedano_54-.txt";
    test::scrivi(destinazione / treno, "modificato");
    const Esito seconda = strumento({"esempio"});
    const Esito in_un_file = strumento({"esempio", "-o", treno});
    fs::current_path(corrente);

    EXPECT_EQ(prima.stato, stato::pulito) << prima.errori;
    EXPECT_EQ(prima.uscita,
              "Metropolitana di Orvalla Linea A Corvesca-Sarvedano_linea.txt: la descrizione "
              "della linea\n"
              "Metropolitana di Orvalla Linea A Corvesca-Sarvedano_54-.txt: la descrizione del "
              "treno\n"
              "per controllarle: scenario-tool check \"Metropolitana di Orvalla Linea A "
              "Corvesca-Sarvedano_linea.txt\" \"Metropolitana di Orvalla Linea A "
              "Corvesca-Sarvedano_54-.txt\"\n");
    EXPECT_EQ(seconda.stato, stato::fallito);
    EXPECT_EQ(seconda.errori.rfind("scenario-tool: Metropolitana di Orvalla Linea A "
                                   "Corvesca-Sarvedano_linea.txt c'e' gia': esempio non "
                                   "sostituisce un file",
                                   0),
              0u)
        << seconda.errori;
    EXPECT_EQ(test::leggi(destinazione / treno), "modificato");
    EXPECT_EQ(in_un_file.stato, stato::fallito);
    EXPECT_EQ(in_un_file.errori, "scenario-tool: " + treno + " non e' una cartella\n");
}

// Wrong command lines and unusable files: one line saying what is wrong and
// why, status 2, nothing written. A wrong command line is followed by the
// usage, within 79 columns: the command's own, or the names of all commands.
TEST_F(Autore, BadArgumentsAndMissingFilesGetTheirMessageAndStatusTwo) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);
    const std::string assente = (sorgenti / "assente.txt").string();
    // Wrapped at 79 columns, the lines after the first lined up under the
    // first argument.
    const std::string uso_compile =
        "uso: scenario-tool compile FILE_LINEA FILE_TRENO [-o CARTELLA] [--linea NOME]\n"
        "                           [--treno NUMERO] [--senza-tracciato] [-WNOME]\n"
        "                           [-Wno-NOME] [--avvisi-come-errori]\n"
        "                           [--formato testo|json|sarif]\n";
    const std::string uso_check =
        "uso: scenario-tool check FILE_LINEA FILE_TRENO [--linea NOME] [--treno NUMERO]\n"
        "                         [--senza-tracciato] [-WNOME] [-Wno-NOME]\n"
        "                         [--avvisi-come-errori] [--formato testo|json|sarif]\n";
    const std::string uso_generale = "uso: scenario-tool COMANDO ..., COMANDO uno tra ";
    struct Caso {
        std::vector<std::string> argomenti;
        std::string messaggio;
        std::string uso;  // the start of the second line; none for a file that cannot be used
    };
    const std::vector<Caso> casi{
        {{}, "manca il comando", uso_generale},
        {{"compila", file_linea(), file_treno()}, "comando sconosciuto \"compila\"", uso_generale},
        {{"compile", file_linea()}, "manca FILE_TRENO", uso_compile},
        {{"check"}, "mancano FILE_LINEA e FILE_TRENO", uso_check},
        {{"compile", file_linea(), file_treno(), "terzo"}, "argomento in piu': \"terzo\"",
         uso_compile},
        {{"compile", file_linea(), file_treno(), "--veloce"},
         "opzione sconosciuta per compile: --veloce", uso_compile},
        {{"check", file_linea(), file_treno(), "-o", uscita()},
         "opzione sconosciuta per check: -o", uso_check},
        {{"compile", file_linea(), file_treno(), "-o"}, "manca il valore di -o", uso_compile},
        {{"compile", file_linea(), file_treno(), "--treno", "7", "--treno", "8"},
         "opzione ripetuta: --treno", uso_compile},
        {{"compile", file_linea(), file_treno(), "--linea", "Linea B/C"},
         "valore non valido per --linea: \"Linea B/C\": i file compilati prendono nome da questo "
         "valore, e \"/\" vi separerebbe una cartella",
         uso_compile},
        {{"check", file_linea(), file_treno(), "--treno", "7\\8"},
         "valore non valido per --treno: \"7\\8\": i file compilati prendono nome da questo "
         "valore, e \"\\\" vi separerebbe una cartella",
         uso_check},
        {{"compile", file_linea(), file_treno(), "--treno", ""},
         "valore non valido per --treno: \"\": i file compilati prendono nome da questo valore, "
         "che non puo' essere vuoto",
         uso_compile},
        {{"compile", file_linea(), file_treno(), "--treno", "linea"},
         "il nome del file del tracciato", uso_compile},
        {{"compile", file_linea(), file_treno(), "-o", uscita()},
         "i nomi dei file non dicono la linea e il treno (NOME_linea.txt e NOME_NUMERO-.txt): "
         "vanno dati con --linea NOME e --treno NUMERO",
         uso_compile},
        {{"check", file_linea(), file_treno(), "--treno", "7"},
         "i nomi dei file non dicono la linea e il treno", uso_check},
        {{"compile", file_linea(), file_treno(), "--linea", "Linea\nB"},
         "valore non valido per --linea: \"Linea\\x0AB\": i file compilati prendono nome da questo "
         "valore, e il carattere di controllo \\x0A non puo' stare nel nome di un file",
         uso_compile},
        {{"check", file_linea(), file_treno(), "--treno", std::string("7\0", 2)},
         "valore non valido per --treno: \"7\\x00\": i file compilati prendono nome da questo "
         "valore, e il carattere di controllo \\x00 non puo' stare nel nome di un file",
         uso_check},
        {{"compile", file_linea(), file_treno(), "--linea", " Linea B"},
         "valore non valido per --linea: \" Linea B\": i file compilati prendono nome da questo "
         "valore, che non puo' cominciare ne' finire con uno spazio",
         uso_compile},
        {{"compile", file_linea(), file_treno(), "--treno", "7 "},
         "valore non valido per --treno: \"7 \": i file compilati prendono nome da questo valore, "
         "che non puo' cominciare ne' finire con uno spazio",
         uso_compile},
        {{"check", file_linea(), ""}, "FILE_TRENO e' vuoto: \"\" non e' il nome di un file", uso_check},
        {{"compile", "", file_treno()}, "FILE_LINEA e' vuoto: \"\" non e' il nome di un file", uso_compile},
        {test::con_nomi({"compile", assente, file_treno(), "-o", uscita()}),
         "impossibile leggere " + assente + ": ", ""},
        {test::con_nomi({"check", file_linea(), sorgenti.percorso().string()}), "impossibile leggere ", ""},
        {test::con_nomi({"compile", file_linea(), file_treno(), "-o", assente}),
         "la cartella " + assente + " non esiste\n", ""},
        {test::con_nomi({"compile", file_linea(), file_treno(), "-o", file_linea()}),
         file_linea() + " non e' una cartella\n", ""},
    };
    for (const Caso& caso : casi) {
        const Esito esito = strumento(caso.argomenti);
        EXPECT_EQ(esito.stato, stato::fallito) << caso.messaggio;
        EXPECT_EQ(esito.errori.rfind("scenario-tool: ", 0), 0u) << esito.errori;
        const std::size_t fine_prima = esito.errori.find('\n') + 1;
        const std::string prima = esito.errori.substr(0, fine_prima);
        const std::string seconda = esito.errori.substr(fine_prima);
        EXPECT_NE(prima.find(caso.messaggio), std::string::npos) << esito.errori;
        if (caso.uso.empty()) {
            EXPECT_EQ(seconda, "") << esito.errori;
        } else {
            EXPECT_EQ(seconda.rfind(caso.uso, 0), 0u) << esito.errori;
            if (caso.uso.ends_with('\n')) {
                EXPECT_EQ(seconda, caso.uso);
            }
            std::istringstream righe(seconda);
            for (std::string riga; std::getline(righe, riga);) {
                EXPECT_LE(riga.size(), 79u) << riga;
            }
        }
        EXPECT_EQ(esito.uscita, "");
    }
    EXPECT_TRUE(contenuto(destinazione.percorso()).empty());
    EXPECT_EQ(contenuto(sorgenti.percorso()).size(), 2u);
}

// The help has an entry for every command, with every option, and names the
// reference of the description format.
TEST(Strumento, HelpExplainsEveryCommandAndOption) {
    for (const auto& argomenti :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h", "compile"}}) {
        const Esito esito = strumento(argomenti);
        EXPECT_EQ(esito.stato, stato::pulito);
        EXPECT_EQ(esito.errori, "");
        for (const char* parola :
             {"\n  compile FILE_LINEA FILE_TRENO", "\n  check FILE_LINEA FILE_TRENO",
              "\n  dump FILE", "\n  profile FILE_CELLE", "\n  plot CARTELLA", "-o CARTELLA",
              "--linea NOME", "--treno NUMERO", "--senza-tracciato", "--senza-margine", "--help",
              "--version",
              "docs/description-format.md"}) {
            EXPECT_NE(esito.uscita.find(parola), std::string::npos) << parola;
        }
    }
}

// After a command's name, the help is that command's alone: its usage, its
// paragraph and the options of every command, within the help's width.
TEST(Strumento, ACommandsHelpIsItsAlone) {
    const Esito compile = strumento({"compile", "-h"});
    EXPECT_EQ(compile.stato, stato::pulito);
    EXPECT_EQ(compile.errori, "");
    EXPECT_EQ(compile.uscita.rfind("uso: scenario-tool compile FILE_LINEA FILE_TRENO [-o CARTELLA]", 0), 0u)
        << compile.uscita;
    for (const char* parola : {"--avvisi-come-errori  stato di uscita 1", "\nopzioni di ogni comando:\n",
                               "--version           scrive la versione"}) {
        EXPECT_NE(compile.uscita.find(parola), std::string::npos) << parola;
    }
    for (const char* altro : {"\n  check ", "\n  dump ", "profile", "stato di uscita:"}) {
        EXPECT_EQ(compile.uscita.find(altro), std::string::npos) << altro;
    }
    for (const Comando& comando : comandi()) {
        const Esito esito = strumento({std::string(comando.nome), "--help"});
        EXPECT_EQ(esito.uscita, aiuto_comando(comando));
        EXPECT_NE(esito.uscita.find(comando.spiegazione), std::string::npos) << comando.nome;
        std::istringstream righe(esito.uscita);
        for (std::string riga; std::getline(righe, riga);) {
            EXPECT_LE(riga.size(), 79u) << riga;
        }
    }
}

// Past "--" a name that reads as an option is a file's: no help, and the
// file it names is looked for.
TEST(Strumento, AHelpFlagPastTheEndOfTheOptionsIsAFile) {
    const Esito esito = strumento({"check", "--linea", "L", "--treno", "1", "--", "-h", "--version"});
    EXPECT_EQ(esito.stato, stato::fallito);
    EXPECT_EQ(esito.uscita, "");
    EXPECT_EQ(esito.errori.rfind("scenario-tool: impossibile leggere -h", 0), 0u) << esito.errori;
}

TEST(Strumento, VersionIsTheProjects) {
    for (const auto& argomenti :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"plot", "--version"}}) {
        const Esito esito = strumento(argomenti);
        EXPECT_EQ(esito.stato, stato::pulito);
        EXPECT_EQ(esito.uscita, "scenario-tool " SCENARIO_VERSIONE_PROGETTO "\n");
        EXPECT_EQ(esito.errori, "");
    }
}

// Descriptions named like the compiled files they would become, in the
// output folder: refused before anything is written.
TEST_F(Autore, ADescriptionThatIsAlsoAnOutputIsRefusedBeforeAnythingIsWritten) {
    const Descrizioni scenario = descrizioni_scenario();
    const Identita id = identita_scenario();
    const fs::path linea = destinazione / nome_piano_compilato(id);
    const fs::path treno = destinazione / nome_tabella_compilata(id);
    test::scrivi(linea, scenario.linea);
    test::scrivi(treno, scenario.treno);

    const Esito esito = strumento(test::con_nomi({"compile", linea.string(), treno.string(), "-o", uscita()}));

    EXPECT_EQ(esito.stato, stato::fallito);
    EXPECT_NE(esito.errori.find("e' anche il file letto"), std::string::npos) << esito.errori;
    EXPECT_EQ(contenuto(destinazione.percorso()),
              (std::map<std::string, std::string>{{nome_piano_compilato(id), scenario.linea},
                                                  {nome_tabella_compilata(id), scenario.treno}}));
}

// A line name as long as a file name may be, with the plan's "_linea.dat":
// the temporary files beside the targets have short names of their own.
TEST_F(Autore, ALegalLongLineNameCompiles) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);
    const std::string linea(255 - std::string("_linea.dat").size(), 'L');

    const Esito esito = strumento({"compile", file_linea(), file_treno(), "-o", uscita(), "--linea", linea, "--treno", "54"});

    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(contenuto(destinazione.percorso()).size(), 3u);
}

// "--" ends the options: what follows is a file even when it starts with "-",
// or with "-W" as a warning's option does.
TEST_F(Autore, TwoDashesEndTheOptions) {
    const Descrizioni scenario = descrizioni_scenario();
    test::scrivi(sorgenti / "-l", scenario.linea);
    test::scrivi(sorgenti / "-Wordine", scenario.treno);
    const fs::path corrente = fs::current_path();
    fs::current_path(sorgenti.percorso());

    const Esito esito = strumento(test::con_nomi({"check", "-Wno-ordine", "--", "-l", "-Wordine"}));

    fs::current_path(corrente);
    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
}

// A train description without "[generale]", or that is no text at all,
// compiles as the program compiles it, with a warning of no line that says
// so, after those of the file's lines; -W options and --avvisi-come-errori
// take these warnings as any other.
TEST_F(Autore, ATrainThatIsNoDescriptionGetsAWarning) {
    const Descrizioni scenario = descrizioni_scenario();
    std::mt19937 caso(22);
    std::string casuale(100000, '\0');
    for (char& c : casuale) {
        c = static_cast<char>(caso() & 0xFF);
    }
    const std::string senza_generale = "stazione, 0, 24, 700\r\n";
    const std::string avviso_generale =
        ": avviso: manca \"[generale]\": il treno e' letto senza stazioni, segnali ne' "
        "rallentamenti [-Wsenza-generale]\n";
    const std::string avviso_testo =
        ": avviso: piu' di un byte su 20 e' un carattere di controllo: non sembra una "
        "descrizione [-Wnon-testo]\n";
    const std::string avviso_fuori_sezione =
        ":1:1: avviso: 'stazione' sta prima di \"[generale]\": non e' letta "
        "[-Wparola-chiave-fuori-sezione]\n";
    const struct {
        const std::string& treno;
        std::vector<std::string> opzioni;
        int stato;
        std::string errori;
    } casi[] = {
        {senza_generale, {}, stato::pulito,
         file_treno() + avviso_fuori_sezione + file_treno() + avviso_generale + "0 errori, 2 avvisi\n"},
        {casuale, {}, stato::pulito,
         file_treno() + avviso_testo + file_treno() + avviso_generale + "0 errori, 2 avvisi\n"},
        {casuale, {"-Wno-senza-generale", "--avvisi-come-errori"}, stato::errori,
         file_treno() + avviso_testo + "0 errori, 1 avviso\n"},
        {casuale, {"-Wno-non-testo", "-Wno-senza-generale"}, stato::pulito, ""},
    };
    for (const auto& prova : casi) {
        descrivi(scenario.linea, prova.treno);
        std::vector<std::string> argomenti{"compile", file_linea(), file_treno(), "-o", uscita()};
        argomenti.insert(argomenti.end(), prova.opzioni.begin(), prova.opzioni.end());
        const Esito esito = strumento(test::con_nomi(argomenti));
        EXPECT_EQ(esito.stato, prova.stato);
        EXPECT_EQ(esito.errori, prova.errori);
    }

    // In JSON: of no line, named by their kind; a line description that is
    // no text gets its own.
    descrivi(casuale, senza_generale);
    const nlohmann::json diagnostiche =
        nlohmann::json::parse(strumento(test::con_nomi({"check", file_linea(), file_treno(), "--formato", "json"})).uscita)["diagnostiche"];
    std::vector<std::tuple<std::string, int, std::string, std::string>> senza_riga;
    for (const nlohmann::json& d : diagnostiche) {
        if (d["riga"] == 0) {
            senza_riga.emplace_back(d["file"].get<std::string>(), d["colonna"].get<int>(),
                                    d["gravita"].get<std::string>(), d["codice"].get<std::string>());
        }
    }
    EXPECT_EQ(senza_riga, (std::vector<std::tuple<std::string, int, std::string, std::string>>{
                              {file_linea(), 0, "avviso", "non-testo"},
                              {file_treno(), 0, "avviso", "senza-generale"}}));
}

// A stream that takes `posti` characters, then fails as a full disk does.
class FlussoPieno final : public std::streambuf {
public:
    explicit FlussoPieno(std::size_t posti) : posti_(posti) {}

protected:
    int_type overflow(int_type c) override {
        if (posti_ == 0) {
            return traits_type::eof();
        }
        --posti_;
        return traits_type::not_eof(c);
    }

private:
    std::size_t posti_;
};

// Output that does not all reach standard output ends with a message and
// status 2, whatever the command.
TEST_F(Autore, AFullStandardOutputIsAFailure) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);
    ASSERT_EQ(strumento(test::con_nomi({"compile", file_linea(), file_treno(), "-o", uscita()})).stato, stato::pulito);
    const std::string celle = (destinazione / nome_celle_compilate(identita_scenario())).string();
    for (const auto& argomenti : {std::vector<std::string>{"dump", celle},
                                  std::vector<std::string>{"profile", celle},
                                  std::vector<std::string>{"plot", uscita()},
                                  std::vector<std::string>{"view", uscita()},
                                  std::vector<std::string>{"--help"}}) {
        FlussoPieno pieno(1000);
        std::ostream uscita_piena(&pieno);
        std::ostringstream errori;
        EXPECT_EQ(esegui(argomenti, uscita_piena, errori), stato::fallito) << argomenti[0];
        EXPECT_EQ(errori.str(), "scenario-tool: impossibile scrivere sull'uscita standard\n");
    }
#ifndef _WIN32
    // view --watch, when the address of its page cannot be told, ends at
    // once instead of serving a page nobody can find. (A server of this
    // machine: not started under the Windows emulation.)
    {
        FlussoPieno pieno(0);
        std::ostream uscita_piena(&pieno);
        std::ostringstream errori;
        EXPECT_EQ(esegui(std::vector<std::string>{"view", "--watch", file_linea(), file_treno()},
                         uscita_piena, errori),
                  stato::fallito);
        EXPECT_TRUE(errori.str().ends_with(" 0 diagnostiche\nscenario-tool: impossibile scrivere "
                                           "sull'uscita standard\n"))
            << errori.str();
    }
#endif
    // Diagnostics that cannot all be written: status 2 too.
    descrivi(scenario.linea, "");
    FlussoPieno pieno(10);
    std::ostream errori_pieni(&pieno);
    std::ostringstream vuota;
    EXPECT_EQ(esegui(std::vector<std::string>{"check", file_linea(), file_treno()}, vuota, errori_pieni),
              stato::fallito);
}

#ifndef _WIN32
// A device, a pipe or a file too large is refused as a description at once,
// without waiting for a writer or reading it.
TEST_F(Autore, DevicesPipesAndHugeFilesAreRefusedAsDescriptions) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);
    const fs::path tubo = sorgenti / "tubo";
    ASSERT_EQ(::mkfifo(tubo.c_str(), 0600), 0);
    const fs::path enorme = sorgenti / "enorme";
    test::scrivi(enorme, "");
    fs::resize_file(enorme, limite_lettura + 1);
    for (const auto& [file, motivo] :
         {std::pair<std::string, std::string>{"/dev/zero", "non e' un file regolare"},
          {tubo.string(), "non e' un file regolare"},
          {enorme.string(), "ha piu' di 64 MiB"}}) {
        const Esito esito = strumento(test::con_nomi({"check", file_linea(), file}));
        EXPECT_EQ(esito.stato, stato::fallito) << file;
        EXPECT_EQ(esito.errori, "scenario-tool: impossibile leggere " + file + ": " + motivo +
                                    (motivo == "ha piu' di 64 MiB" ? ", il massimo che lo strumento legge\n"
                                                                  : " (una cartella, un dispositivo o una pipe)\n"));
    }
}

// An output that is a device or "-" is written in place, a link to a file
// has its file replaced, and stays a link.
TEST_F(Autore, PlotWritesDevicesInPlaceAndFollowsALink) {
    const Descrizioni scenario = descrizioni_scenario();
    descrivi(scenario.linea, scenario.treno);
    ASSERT_EQ(strumento(test::con_nomi({"compile", file_linea(), file_treno(), "-o", uscita()})).stato, stato::pulito);
    const Esito su_uscita = strumento({"plot", uscita()});
    ASSERT_EQ(su_uscita.stato, stato::pulito);
    const std::string& svg = su_uscita.uscita;

    EXPECT_EQ(strumento({"plot", uscita(), "-o", "-"}).uscita, svg);

    EXPECT_EQ(strumento({"plot", uscita(), "-o", "/dev/null"}).stato, stato::pulito);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    test::scrivi(sorgenti / "disegno.svg", "vecchio");
    fs::create_symlink(sorgenti / "disegno.svg", sorgenti / "collegamento.svg");
    EXPECT_EQ(strumento({"plot", uscita(), "-o", (sorgenti / "collegamento.svg").string()}).stato,
              stato::pulito);
    EXPECT_TRUE(fs::is_symlink(sorgenti / "collegamento.svg"));
    EXPECT_EQ(test::leggi(sorgenti / "disegno.svg"), svg);
}

// The built program only forwards its arguments and streams. (Started through
// the POSIX shell.)
TEST(Strumento, TheProgramForwardsArgumentsAndStatus) {
    test::CartellaTemporanea cartella;
    std::string comando("'");
    comando.append(SCENARIO_TOOL).append("' check >'").append((cartella / "uscita").string());
    comando.append("' 2>'").append((cartella / "errori").string()).append("'");
    const int stato = std::system(comando.c_str());
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), stato::fallito);
    EXPECT_EQ(test::leggi(cartella / "uscita"), "");
    EXPECT_EQ(test::leggi(cartella / "errori").rfind("scenario-tool: mancano FILE_LINEA", 0), 0u);

    // Standard output on a full device.
    comando.assign("'").append(SCENARIO_TOOL).append("' --help >/dev/full 2>'");
    comando.append((cartella / "errori").string()).append("'");
    const int pieno = std::system(comando.c_str());
    ASSERT_TRUE(WIFEXITED(pieno));
    EXPECT_EQ(WEXITSTATUS(pieno), stato::fallito);
    EXPECT_EQ(test::leggi(cartella / "errori"), "scenario-tool: impossibile scrivere sull'uscita standard\n");
}
#endif

}  // namespace
}  // namespace scenario::autore
