/*
 * Tests memorizza_percorso, which reads a line and a train description from a folder into a
 * Modello and writes its compiled files there. A run that gets no cells throws SenzaCelle with a
 * code and leaves the old compiled files untouched. Laying the plan only while writing
 * (ModoPiano::alla_scrittura) must give the same bytes as laying it whole first. A second run on a
 * used model must end just as a run on a fresh model does.
 */
#include "compiler/compiler.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/generated_line.h"
#include "description/file_names.h"
#include "description/line_table.h"
#include "description/scenario_content.h"
#include "platform/memory_folder.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

// Joins the lines, each ended by "\r\n", into the text of a description file.
std::string testo(const std::vector<std::string>& righe) {
    std::string bytes;
    for (const auto& riga : righe) {
        bytes += riga + "\r\n";
    }
    return bytes;
}

TEST(MemorizzaPercorso, WithoutCellsWritesNoCompiledFileAndNamesTheCode) {
    struct Caso {
        std::optional<std::string> linea;
        int32_t codice;
    };
    // No line file, no [generale] section, a length of 1000001 (the 1000000 of the next test is
    // accepted), and a number too large to read.
    const Caso casi[] = {
        {std::nullopt, codice::linea_mancante},
        {testo({"[curve]", "[fine]"}), codice::generale_mancante},
        {testo({"[generale]", "lunghezza percorso,  1000001", "[fine]"}), codice::lunghezza_eccessiva},
        {testo({"[generale]", "lunghezza percorso,  99999999999", "[fine]"}), codice::lettura_fallita},
    };
    const Identita id{"L", "7"};
    const std::vector<std::string> compilati{nome_piano_compilato(id), nome_tabella_compilata(id),
                                             nome_celle_compilate(id)};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.codice);
        platform::MemoryFolder cartella;
        for (const auto& nome : compilati) {
            cartella.replace(nome, "vecchio " + nome);
        }
        if (caso.linea) {
            cartella.replace(nome_descrizione_linea(id), *caso.linea);
        }
        cartella.replace(nome_descrizione_treno(id), testo({"[generale]", "[fine]"}));
        Modello modello;
        modello.linea = id.linea;
        modello.treno = id.treno;

        try {
            memorizza_percorso(modello, cartella, ConTracciato::si);
            ADD_FAILURE() << "the run went on without cells";
        } catch (const SenzaCelle& vuoto) {
            EXPECT_EQ(vuoto.codice(), caso.codice);
            // The message text carries the code in decimal after a fixed prefix.
            EXPECT_EQ(std::string(vuoto.what()), "Nessuna cella: codice " + std::to_string(caso.codice));
        }
        for (const auto& nome : compilati) {
            EXPECT_EQ(cartella.read(nome), "vecchio " + nome);
        }
    }
}

// The files of a compilation whose plan is laid as it is written are those
// of one that holds the whole plan, byte for byte: on the scenario, on a
// long generated line, and on plans that a reading ended early (the rest
// empty), that never reached the feature part (all empty, no start) or
// that laid past metre 1000000.
TEST(MemorizzaPercorso, APlanLaidAsItIsWrittenHasTheSameBytes) {
    // Builds a line description with the given length, the given [curve] lines and a closing
    // [fine].
    const auto linea = [](int32_t lunghezza, const std::vector<std::string>& righe) {
        std::vector<std::string> tutte{"[generale]", "lunghezza percorso, " + std::to_string(lunghezza),
                                       "[curve]"};
        tutte.insert(tutte.end(), righe.begin(), righe.end());
        tutte.push_back("[fine]");
        return testo(tutte);
    };
    const banco::LineaGenerata generata = banco::genera_linea(20000);
    const std::string treno = testo({"[generale]", "[fine]"});
    struct Caso {
        const char* nome;
        std::string linea;
        std::string treno;
    };
    const Caso casi[] = {
        {"scenario", testo_righe(contenuto_linea()), testo_righe(contenuto_treno())},
        {"generated", generata.linea, generata.treno},
        {"curve refused mid-plan", linea(8000, {"curvad1, 200, 10", "curvas2, 300, 20", "curvad1, 500, 9000"}),
         treno},
        {"general section failed after the length",
         testo({"[generale]", "lunghezza percorso, 8000", "progressiva chilometrica tre, 1, 99999999999"}),
         treno},
        {"laid past metre 1000000", linea(1000000, {"curvas6, 999800, 1000"}), treno},
        {"straight to the end", linea(1000000, {}), treno},
    };
    const Identita id{"L", "7"};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        std::vector<std::string> file[2];
        int32_t codici[2] = {};
        // Index 0 holds the run with the plan laid whole, index 1 the run that lays it while
        // writing.
        for (const ModoPiano modo : {ModoPiano::posato, ModoPiano::alla_scrittura}) {
            const auto i = static_cast<std::size_t>(modo == ModoPiano::alla_scrittura);
            platform::MemoryFolder cartella;
            cartella.replace(nome_descrizione_linea(id), caso.linea);
            cartella.replace(nome_descrizione_treno(id), caso.treno);
            Modello modello;
            modello.linea = id.linea;
            modello.treno = id.treno;
            modello.modo_piano = modo;
            memorizza_percorso(modello, cartella, ConTracciato::si);
            codici[i] = modello.codice_errore;
            for (const auto& nome : {nome_piano_compilato(id), nome_tabella_compilata(id),
                                     nome_celle_compilate(id)}) {
                file[i].push_back(cartella.read(nome));
            }
            // Only the write-time mode leaves modello.tracciato empty after the run.
            EXPECT_EQ(modello.tracciato.empty(), modo == ModoPiano::alla_scrittura);
        }
        EXPECT_EQ(codici[0], codici[1]);
        // The plan file holds bytes in every case, so the comparison below is never between two
        // empty files.
        ASSERT_GT(file[0][0].size(), 0u);
        for (std::size_t f = 0; f < 3; ++f) {
            EXPECT_TRUE(test::stessi_byte(file[0][f], file[1][f])) << f;
        }
    }
}

// What one run left: its errors, the fatal code if any, and the folder's files.
struct Esito {
    std::vector<Segnalazione> segnalazioni;
    std::optional<int32_t> fatale;
    // std::less<> allows lookups by string_view or literal without building a std::string.
    std::map<std::string, std::string, std::less<>> file;

    bool operator==(const Esito&) const = default;
};

struct Coppia {
    std::string nome;
    std::string linea;
    std::string treno;
    ConTracciato con_tracciato = ConTracciato::si;
};

Modello modello_di(const Identita& id) {
    Modello modello;
    modello.linea = id.linea;
    modello.treno = id.treno;
    return modello;
}

// Runs on a fresh folder holding only the two descriptions, so the files it records are those of
// this run alone.
Esito compila(Modello& modello, const Coppia& coppia) {
    const Identita id{modello.linea, modello.treno};
    platform::MemoryFolder cartella;
    cartella.replace(nome_descrizione_linea(id), coppia.linea);
    cartella.replace(nome_descrizione_treno(id), coppia.treno);
    Esito esito;
    try {
        memorizza_percorso(modello, cartella, coppia.con_tracciato);
    } catch (const ErroreFatale& fatale) {
        // The fatal code is kept; SenzaCelle is swallowed, since its files and reports are
        // compared anyway.
        esito.fatale = fatale.codice();
    } catch (const SenzaCelle&) {
    }
    esito.segnalazioni = modello.segnalazioni;
    esito.file = cartella.files();
    return esito;
}

TEST(MemorizzaPercorso, ASecondRunOnOneModelEndsAsOnAFreshOne) {
    platform::MemoryFolder scenario;
    const Identita id{"L", "7"};
    dati_linea(scenario, id);
    dati_treno(scenario, id);
    const Coppia coppie[] = {
        {"scenario", scenario.read(nome_descrizione_linea(id)), scenario.read(nome_descrizione_treno(id))},
        {"stazione fuori passo", testo({"[generale]", "lunghezza percorso,  1000", "[curve]", "[fine]"}),
         testo({"[generale]", "stazione,  1025, 26, 200, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, A", "[fine]"})},
        {"senza celle", testo({"[curve]", "[fine]"}), testo({"[generale]", "[fine]"})},
        {"senza tracciato", testo({"[generale]", "lunghezza percorso,  500", "[fine]"}),
         testo({"[generale]", "[fine]"}), ConTracciato::no},
    };
    // Every ordered pair, a case with itself included: a second run on a used model must match the
    // second case run on a fresh model in reports, fatal code, files, error code and position,
    // cells and plan.
    for (const Coppia& prima : coppie) {
        for (const Coppia& seconda : coppie) {
            SCOPED_TRACE(prima.nome + ", then " + seconda.nome);
            Modello usato = modello_di(id);
            compila(usato, prima);
            Modello nuovo = modello_di(id);
            const Esito atteso = compila(nuovo, seconda);

            const Esito ottenuto = compila(usato, seconda);
            EXPECT_EQ(ottenuto.fatale, atteso.fatale);
            EXPECT_EQ(usato.codice_errore, nuovo.codice_errore);
            EXPECT_EQ(ottenuto, atteso);
            EXPECT_EQ(usato.posizione_errore, nuovo.posizione_errore);
            EXPECT_EQ(usato.celle, nuovo.celle);
            EXPECT_EQ(usato.tracciato, nuovo.tracciato);
        }
    }
}

}  // namespace
}  // namespace scenario
