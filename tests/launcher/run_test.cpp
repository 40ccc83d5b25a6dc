#include "launcher/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/memory_folder.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

// Records what the program would have shown.
class FinestraDiProva final : public Finestra {
public:
    void mostra() override { eventi.push_back("mostra"); }
    void errore(const std::string& testo) override { eventi.push_back("errore:" + testo); }
    void guasto(const std::string& testo) override { eventi.push_back("guasto:" + testo); }
    void fatto(const std::vector<std::string>& scritti) override {
        eventi.push_back("fatto");
        percorsi = scritti;
    }
    std::vector<std::string> eventi;
    std::vector<std::string> percorsi;
};

TEST(Avvia, ShowsTheWindowThenWritesAndCompilesTheDescriptionsThenSaysWhereTheFilesAre) {
    platform::MemoryFolder cartella;
    FinestraDiProva finestra;
    EXPECT_EQ(avvia(finestra, cartella), uscita::normale);
    EXPECT_EQ(finestra.eventi, (std::vector<std::string>{"mostra", "fatto"}));
    // The compiler has read both descriptions and deleted them.
    const Identita id = identita_scenario();
    EXPECT_FALSE(cartella.exists(nome_descrizione_linea(id)));
    EXPECT_FALSE(cartella.exists(nome_descrizione_treno(id)));
    // The six files the run left, each named as the folder names it.
    const std::string linea = "Metropolitana di Orvalla Linea A Corvesca-Sarvedano";
    std::vector<std::string> attesi;
    for (const char* coda : {"_54_note.txt", "_54_rallentamenti.txt", "_54_scheda_treno.txt",
                             "_linea.dat", "_54.sim", "_54.dat"}) {
        attesi.push_back(cartella.path_of(linea + coda));
        EXPECT_TRUE(cartella.exists(linea + coda)) << coda;
    }
    EXPECT_EQ(finestra.percorsi, attesi);
}

// A description the compiler cannot read back, as when it vanished under
// the run: the compiled files are written as the compiler always writes
// them, but the run is not reported as done.
TEST(Avvia, ADescriptionThatCannotBeReadBackIsNoSuccess) {
    const Identita id = identita_scenario();
    platform::MemoryFolder cartella;
    cartella.fail_next(platform::MemoryFolder::Operation::read, nome_descrizione_treno(id));
    FinestraDiProva finestra;

    EXPECT_EQ(avvia(finestra, cartella), uscita::guasto);

    EXPECT_EQ(finestra.eventi,
              (std::vector<std::string>{"mostra",
                                        "guasto:Descrizioni illeggibili: codice 25; i file "
                                        "compilati non sono quelli dello scenario"}));
    EXPECT_TRUE(cartella.exists(nome_celle_compilate(id)));
}

TEST(Avvia, AFailedWriteIsReportedAndEndsTheRun) {
    const Identita id = identita_scenario();
    platform::MemoryFolder cartella;
    cartella.fail_next(platform::MemoryFolder::Operation::replace, nome_descrizione_treno(id));
    FinestraDiProva finestra;

    EXPECT_EQ(avvia(finestra, cartella), uscita::guasto);

    ASSERT_EQ(finestra.eventi.size(), 2u);
    EXPECT_EQ(finestra.eventi[1],
              "guasto:Impossibile completare l'operazione \"write\" sul file \"" +
                  nome_descrizione_treno(id) + "\": injected failure");
    // The file written before the failure stays; nothing after it is written.
    EXPECT_TRUE(cartella.exists(nome_descrizione_linea(id)));
    EXPECT_EQ(cartella.files().size(), 1u);
}

// A folder in which one file gets other content as it is written.
class CartellaCheSostituisce final : public platform::Folder {
public:
    CartellaCheSostituisce(std::string sostituito, std::string contenuto)
        : sostituito_(std::move(sostituito)), contenuto_(std::move(contenuto)) {}
    std::string path_of(std::string_view nome) const override { return dentro.path_of(nome); }
    bool exists(std::string_view nome) const override { return dentro.exists(nome); }
    void remove(std::string_view nome) override { dentro.remove(nome); }
    std::string read(std::string_view nome) const override { return dentro.read(nome); }
    void replace_set(std::span<const FileNuovo> file) override {
        std::vector<FileNuovo> dati(file.begin(), file.end());
        for (FileNuovo& f : dati) {
            if (f.name == sostituito_) {
                f.produce = [this](const Parte& parte) { parte(contenuto_); };
            }
        }
        dentro.replace_set(dati);
    }

    platform::MemoryFolder dentro;

private:
    std::string sostituito_;
    std::string contenuto_;
};

TEST(Avvia, DescriptionsWithoutCellsEndTheRunWithStatus3AndNoCompiledFile) {
    const Identita id = identita_scenario();
    CartellaCheSostituisce cartella(nome_descrizione_linea(id), "");
    FinestraDiProva finestra;

    EXPECT_EQ(avvia(finestra, cartella), uscita::senza_celle);

    EXPECT_EQ(finestra.eventi, (std::vector<std::string>{"mostra", "guasto:Nessuna cella: codice 25"}));
    for (const auto& nome : {nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)}) {
        EXPECT_FALSE(cartella.exists(nome)) << nome;
    }
    EXPECT_TRUE(cartella.exists(nome_scheda_treno(id)));
}

// Signals on cells 2 and 3 leave the first look-back window of a slowdown
// starting on cell 8 only cell 1, where the pass places a code change: the
// marker slot is taken and the run stops before any compiled file.
TEST(Avvia, AFatalErrorIsShownAndEndsTheRunWithStatus1) {
    const Identita id = identita_scenario();
    CartellaCheSostituisce cartella(nome_descrizione_treno(id),
                                    "[generale]\r\n"
                                    "segnale,  50, 2, 4, 0, 0, 0, 2, 2, 0, 0, 0\r\n"
                                    "segnale, 100, 2, 4, 0, 0, 0, 2, 2, 0, 0, 0\r\n"
                                    "rallentamento, 350, 60, 500, 1, 0, 0\r\n"
                                    "[fine]\r\n");
    FinestraDiProva finestra;

    EXPECT_EQ(avvia(finestra, cartella), uscita::errore_fatale);

    EXPECT_EQ(finestra.eventi, (std::vector<std::string>{"mostra", "errore: Errore n. 1250"}));
    for (const auto& nome : {nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)}) {
        EXPECT_FALSE(cartella.exists(nome)) << nome;
    }
}

// The run leaves the scenario's six files as they are kept under tests/,
// made once by the program and held there to figures worked out by hand
// (tests/compiler/scenario_compiled_files_test.cpp for the compiled files,
// tests/documents for the crew documents).
TEST(EseguiSequenza, LeavesTheScenariosFilesAsKeptUnderTests) {
    platform::MemoryFolder cartella;
    esegui_sequenza(cartella, identita_scenario());
    EXPECT_TRUE(test::file_della_corsa(cartella.files()));
}

// A compiled file that parts from the kept one is told by the byte, the
// record and the field where it first does; a crew document by the byte
// and the line; a file the run did not leave by its name.
TEST(EseguiSequenza, AFileThatPartsFromTheKeptOneIsToldWhere) {
    const Identita id = identita_scenario();
    platform::MemoryFolder cartella;
    esegui_sequenza(cartella, id);
    struct Caso {
        std::string nome;
        std::size_t byte;
        std::string detto;
    };
    const Caso casi[] = {
        // Cell 38's `dato1`, one byte into its record at 570.
        {nome_celle_compilate(id), 571, "byte 571, cell 38, field dato1"},
        // Entry 85's `valore1`, after its 51-byte name, at 3212.
        {nome_tabella_compilata(id), 3212, "byte 3212, entry 85, field valore1"},
        // Metre 2001 of coordinate 0, a double whose tag starts at byte
        // 8 + 1999 * 10.
        {nome_piano_compilato(id), 20000, "byte 19998, plan value 2001, field valore"},
        // The sheet's third line, after two empty ones.
        {nome_scheda_treno(id), 5, "offset 5 (line 3)"},
    };
    for (const Caso& caso : casi) {
        std::map<std::string, std::string, std::less<>> file = cartella.files();
        char& byte = file.at(caso.nome).at(caso.byte);
        byte = static_cast<char>(byte ^ 1);
        const ::testing::AssertionResult esito = test::file_della_corsa(file);
        ASSERT_FALSE(esito) << caso.nome;
        EXPECT_NE(std::string(esito.message()).find(caso.nome + " (against tests/"), std::string::npos)
            << esito.message();
        EXPECT_NE(std::string(esito.message()).find(caso.detto), std::string::npos) << esito.message();
    }
    std::map<std::string, std::string, std::less<>> senza_note = cartella.files();
    senza_note.erase(nome_note(id));
    const ::testing::AssertionResult mancante = test::file_della_corsa(senza_note);
    ASSERT_FALSE(mancante);
    EXPECT_NE(std::string(mancante.message()).find("missing: " + nome_note(id)), std::string::npos)
        << mancante.message();
}

// The files in the order the run writes them: a failure on a description
// leaves exactly the ones before it, a failure on a crew document none of
// the three, which are replaced as a set.
TEST(EseguiSequenza, WritesTheDescriptionsThenNotesFormAndSheet) {
    const Identita id = identita_scenario();
    const std::vector<std::string> ordine{nome_descrizione_linea(id), nome_descrizione_treno(id), nome_note(id),
                                          nome_rallentamenti(id), nome_scheda_treno(id)};
    for (std::size_t guasto = 0; guasto < ordine.size(); ++guasto) {
        platform::MemoryFolder cartella;
        cartella.fail_next(platform::MemoryFolder::Operation::replace, ordine[guasto]);
        EXPECT_THROW(esegui_sequenza(cartella, id), platform::FileError);
        std::vector<std::string> scritti;
        for (const auto& [nome, byte] : cartella.files()) {
            scritti.push_back(nome);
        }
        const std::size_t prima_dei_documenti = 2;
        std::vector<std::string> attesi(
            ordine.begin(), ordine.begin() + static_cast<std::ptrdiff_t>(std::min(guasto, prima_dei_documenti)));
        std::sort(attesi.begin(), attesi.end());
        EXPECT_EQ(scritti, attesi) << "failure on " << ordine[guasto];
    }
}

TEST(Errore, TheMessageStartsWithASpace) {
    EXPECT_EQ(testo_errore("1250"), " Errore n. 1250");
    EXPECT_EQ(testo_errore("1251"), " Errore n. 1251");
}

}  // namespace
}  // namespace scenario
