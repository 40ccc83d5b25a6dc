#include "compiler/compile_descriptions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/compiled_files.h"
#include "compiler/compiler.h"
#include "description/line_table.h"
#include "description/scenario_content.h"
#include "platform/memory_folder.h"
#include "tests/compiler/description_fixture.h"

namespace scenario {
namespace {

using File = std::map<std::string, std::string, std::less<>>;

// The compiled files of a compilation, in the order they come, each made
// whole.
std::vector<std::pair<std::string, std::string>> fatti(const EsitoCompilazione& esito) {
    std::vector<std::pair<std::string, std::string>> file;
    for (const FileCompilato& f : file_da_scrivere(esito.modello)) {
        std::string byte;
        f.produci([&byte](std::string_view parte) { byte.append(parte); });
        file.emplace_back(f.nome, std::move(byte));
    }
    return file;
}

// What the program's run leaves in a folder that held the two descriptions
// (none: no file) and nothing else; a line description that cannot be read
// is in the folder, but its reading fails.
File del_programma(const Identita& id, const std::optional<std::string>& linea,
                   const std::optional<std::string>& treno, ConTracciato con_tracciato,
                   bool linea_illeggibile = false) {
    platform::MemoryFolder cartella;
    if (linea) {
        cartella.replace(nome_descrizione_linea(id), *linea);
    }
    if (linea_illeggibile) {
        cartella.fail_next(platform::MemoryFolder::Operation::read, nome_descrizione_linea(id));
    }
    if (treno) {
        cartella.replace(nome_descrizione_treno(id), *treno);
    }
    Modello modello;
    modello.linea = id.linea;
    modello.treno = id.treno;
    try {
        memorizza_percorso(modello, cartella, con_tracciato);
    } catch (const SenzaCelle&) {
    } catch (const ErroreFatale&) {
    }
    return cartella.files();
}

// The scenario's pair, with and without the plan: the files made from the
// texts alone are the program's, name for name and byte for byte, in the
// order it writes them.
TEST(CompilaDescrizioni, MakesFromTwoTextsTheFilesTheProgramWrites) {
    const Identita id = identita_scenario();
    const std::string linea = testo_righe(contenuto_linea());
    const std::string treno = testo_righe(contenuto_treno());
    for (const ConTracciato con_tracciato : {ConTracciato::si, ConTracciato::no}) {
        const bool con_piano = con_tracciato == ConTracciato::si;
        SCOPED_TRACE(con_piano ? "with the plan" : "without the plan");
        TracceLettura tracce;
        const EsitoCompilazione esito =
            compila_descrizioni(id, linea, treno, {.con_tracciato = con_tracciato, .tracce = &tracce});

        EXPECT_EQ(esito.modello.codice_errore, 0);
        EXPECT_FALSE(esito.fatale);
        EXPECT_EQ(esito.consumate, (Consumate{true, true}));
        ASSERT_TRUE(esito.da_scrivere());
        const auto file = fatti(esito);
        std::vector<std::string> nomi;
        for (const auto& [nome, byte] : file) {
            nomi.push_back(nome);
        }
        std::vector<std::string> attesi{nome_tabella_compilata(id), nome_celle_compilate(id)};
        if (con_piano) {
            attesi.insert(attesi.begin(), nome_piano_compilato(id));
            // Two values of 4 bytes, 29497 of 10 and two of 2, per coordinate.
            EXPECT_EQ(file.front().second.size(), 2u * (2 * 4 + 29497 * 10 + 2 * 2));
        }
        EXPECT_EQ(nomi, attesi);
        // 591 cells of 15 bytes; cell 1 carries the marker 5121 (0x1401).
        const std::string& celle = file.back().second;
        ASSERT_EQ(celle.size(), 591u * 15);
        EXPECT_EQ(celle[16], '\x01');
        EXPECT_EQ(celle[17], '\x14');
        // The fields were read from the texts given, the first one first.
        ASSERT_FALSE(tracce.linea.empty());
        EXPECT_EQ(tracce.linea[0].byte, linea.substr(0, tracce.linea[0].byte.size()));

        const File programma = del_programma(id, linea, treno, con_tracciato);
        EXPECT_EQ(programma, File(file.begin(), file.end()));
    }
}

// Each way the readers end: the code recorded, the descriptions the program
// deletes after it, whether there are cells to write. The program's folder
// keeps the descriptions not used up, and the compiled files when there
// are any.
TEST(CompilaDescrizioni, EndsWithTheReadersCodeAndTheDescriptionsUsedUp) {
    const std::string linea = test::testo(test::linea_breve());
    const std::string stazione_fuori_passo =
        test::treno({"stazione,  1025, 26, 200, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, A"});
    struct Caso {
        const char* nome;
        std::optional<std::string> linea;  // none: missing
        bool linea_illeggibile;
        std::optional<std::string> treno;  // none: missing
        ConTracciato con_tracciato;
        int32_t codice;
        std::optional<int32_t> posizione;
        Consumate consumate;
        bool celle;
    };
    const Caso casi[] = {
        {"no line description", std::nullopt, false, test::treno(), ConTracciato::si, 101,
         std::nullopt, {false, false}, false},
        {"a line description that cannot be read", linea, true, test::treno(), ConTracciato::si, 25,
         std::nullopt, {true, true}, false},
        {"no general section", test::testo({"[curve]", "[fine]"}), false, test::treno(),
         ConTracciato::si, 102, std::nullopt, {true, false}, false},
        {"a repetition distance off the cells after the length",
         test::testo({"[generale]", "lunghezza percorso,  1000", "ripetizione segnali 4 codici, 25, 0",
                      "[fine]"}),
         false, test::treno(), ConTracciato::si, 3, std::nullopt, {true, false}, true},
        {"a curve without its class", test::testo(test::linea_breve({"curva, 100, 50"})), false,
         test::treno(), ConTracciato::si, 103, std::nullopt, {true, false}, true},
        {"the same curve without the plan", test::testo(test::linea_breve({"curva, 100, 50"})), false,
         test::treno(), ConTracciato::no, 0, std::nullopt, {true, true}, true},
        {"no train description", linea, false, std::nullopt, ConTracciato::si, 25, std::nullopt,
         {true, true}, true},
        {"a station off the cells", linea, false, stazione_fuori_passo, ConTracciato::si, 8, 1025,
         {true, true}, true},
    };
    const Identita id{"L", "7"};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        using Stato = TestoDescrizione::Stato;
        const auto testo_di = [](const std::optional<std::string>& testo, bool illeggibile) {
            if (illeggibile) {
                return TestoDescrizione(Stato::illeggibile);
            }
            return testo ? TestoDescrizione(*testo) : TestoDescrizione(Stato::mancante);
        };
        const EsitoCompilazione esito =
            compila_descrizioni(id, testo_di(caso.linea, caso.linea_illeggibile), testo_di(caso.treno, false),
                                {.con_tracciato = caso.con_tracciato});

        EXPECT_EQ(esito.modello.codice_errore, caso.codice);
        if (caso.codice == codice::lettura_fallita) {
            EXPECT_EQ(esito.modello.segnalazioni.back().causa, CausaLettura::file_illeggibile);
        }
        if (caso.posizione) {
            EXPECT_EQ(esito.modello.posizione_errore, *caso.posizione);
        }
        EXPECT_EQ(esito.consumate, caso.consumate);
        EXPECT_EQ(esito.senza_celle(), !caso.celle);
        EXPECT_EQ(esito.da_scrivere(), caso.celle);

        File attesi;
        if (caso.linea && !caso.consumate.linea) {
            attesi.emplace(nome_descrizione_linea(id), *caso.linea);
        }
        if (caso.treno && !caso.consumate.treno) {
            attesi.emplace(nome_descrizione_treno(id), *caso.treno);
        }
        if (caso.celle) {
            for (auto& [nome, byte] : fatti(esito)) {
                attesi.emplace(nome, std::move(byte));
            }
        }
        EXPECT_EQ(del_programma(id, caso.linea, caso.treno, caso.con_tracciato, caso.linea_illeggibile),
                  attesi);
    }
}

// A code change that an "abbattimento" line puts on cell 1 takes the slot of
// the marker: the run stops with 1250, the marker not stamped, and no
// compiled file is to be written; the program has used up both descriptions.
TEST(CompilaDescrizioni, ABusyCheckSlotIsFatal) {
    const Identita id{"L", "7"};
    const std::string linea = test::testo(test::linea_breve());
    const std::string treno = test::treno({"abbattimento, 50, 180"});
    const EsitoCompilazione esito = compila_descrizioni(id, linea, treno);

    EXPECT_EQ(esito.fatale, 1250);
    EXPECT_EQ(esito.modello.codice_errore, 0);
    EXPECT_EQ(esito.consumate, (Consumate{true, true}));
    EXPECT_FALSE(esito.da_scrivere());
    EXPECT_EQ(esito.modello.celle.at(1).dato1, 180);
    EXPECT_EQ(esito.modello.tabella[voce::sfondi].valore1, 0);
    EXPECT_EQ(del_programma(id, linea, treno, ConTracciato::si), File{});
}

// Whether the model keeps the plan changes neither a code nor a byte of the
// table and the cells; only measuring it makes no plan file.
TEST(CompilaDescrizioni, TheWayThePlanIsTreatedChangesNoOtherByte) {
    const Identita id = identita_scenario();
    const std::string linea = testo_righe(contenuto_linea());
    const std::string treno = testo_righe(contenuto_treno());
    const auto file_di = [&](ModoPiano modo) {
        return fatti(compila_descrizioni(id, linea, treno, {.modo_piano = modo}));
    };
    const auto posato = file_di(ModoPiano::posato);
    const auto alla_scrittura = file_di(ModoPiano::alla_scrittura);
    const auto misurato = file_di(ModoPiano::misurato);
    ASSERT_EQ(posato.size(), 3u);
    EXPECT_TRUE(alla_scrittura == posato);
    EXPECT_TRUE(misurato == std::vector(posato.begin() + 1, posato.end()));
}

}  // namespace
}  // namespace scenario
