// The compiler's rules, each named once, walked with a value on either side
// of its boundary through every part of the tool that applies it: the
// readers and the pass lay the cells; the diagnostics find the same cell
// when a later line collides with it, and name the line that laid it; the
// language server tells the same cells under that line; the decompiler
// gives descriptions that compile back to the same bytes; the viewer's page
// and the drawing get the same slowdowns.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "author/engine/compilation.h"
#include "author/engine/diagnostics.h"
#include "author/lsp/lsp_language.h"
#include "author/viewer/view_page.h"
#include "compiler/decompiler.h"
#include "compiler/placement.h"
#include "tests/compiler/description_fixture.h"

namespace scenario::autore {
namespace {

using test::testo;

// A line of 5000 m (cells 0 to 240): these lines after its length, then
// these after the general section.
std::string linea(const std::vector<std::string>& generale, const std::vector<std::string>& righe) {
    std::vector<std::string> tutte{"[generale]", "lunghezza percorso, 5000"};
    tutte.insert(tutte.end(), generale.begin(), generale.end());
    tutte.push_back("[montagne]");
    tutte.insert(tutte.end(), righe.begin(), righe.end());
    tutte.push_back("[fine]");
    return testo(tutte);
}

std::string treno(const std::vector<std::string>& righe) {
    std::vector<std::string> tutte{"[generale]"};
    tutte.insert(tutte.end(), righe.begin(), righe.end());
    tutte.push_back("[fine]");
    return testo(tutte);
}

Diagnostiche diagnostiche(const std::string& testo_linea, const std::string& testo_treno) {
    return diagnostica({testo_linea, "linea.txt", testo_treno, "treno.txt", identita_scenario(), ConTracciato::si, {}});
}

// The descriptions compile without an error, and the decompiler's own
// descriptions of what they give compile to the same bytes.
void torna_uguale(const std::string& testo_linea, const std::string& testo_treno, const std::string& caso) {
    const Identita id = identita_scenario();
    const Compilazione c = compila(testo_linea, testo_treno, id, ConTracciato::si);
    ASSERT_EQ(c.modello.codice_errore, codice::nessuno) << caso;
    const Compilati compilati = compilati_di(c, id);
    const auto differenza = prova_decompilazione(compilati, decompila(compilati), id);
    EXPECT_FALSE(differenza) << caso << ": " << differenza->file << " record " << differenza->record;
}

// A field of one cell, as the readers and the pass leave it.
struct Atteso {
    int32_t cella;
    uint8_t Cella::*campo;
    uint8_t valore;
};

struct Caso {
    std::string regola;
    std::vector<std::string> linea;
    std::vector<std::string> treno;
    std::vector<Atteso> celle;
    // An "abbattimento" added on the first cell expected: how the
    // diagnostics tell it is taken, "" when it is free; none where the pass
    // lays the cell, after the lines are read.
    std::optional<std::string> scontro;
    // What the language server tells of the train's first line: this, or,
    // when empty, no object on the first cell expected.
    std::string spiegazione;
};

std::string stazione(int tipo) {
    return "stazione, 1000, " + std::to_string(tipo) + ", 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, A";
}

TEST(Regole, EachRuleGivesEveryUserTheSameCells) {
    using C = Cella;
    const std::string fermata = "c'e' gia' la fermata di una stazione, della riga 2";
    const std::vector<Caso> casi{
        // Types below 25 get a stop cell: the zone 900 to 1100 m ends in cell
        // 21, its marks 81 to 84 before it.
        {"tipo 24", {}, {stazione(24)}, {{21, &C::tipo, 10}, {20, &C::preavviso, 81}},
         "nella cella 21 (1050 m) " + fermata, "- cella 21: fermata della stazione 1: A\n"},
        {"tipo 25", {}, {stazione(25)}, {{21, &C::tipo, 0}, {20, &C::preavviso, 0}}, "", ""},
        // Types 5 and 6 end their zone 150 m after the position, with no
        // marks; 5 to 8 reach the whole length back, 7 and 8 as far on.
        {"tipo 4", {}, {stazione(4)}, {{21, &C::tipo, 10}, {20, &C::preavviso, 81}},
         "nella cella 21 (1050 m) " + fermata, "- cella 21: fermata della stazione 1: A\n"},
        {"tipo 5", {}, {stazione(5)}, {{22, &C::tipo, 10}, {21, &C::preavviso, 0}},
         "nella cella 22 (1100 m) " + fermata, "- cella 22: fermata della stazione 1: A\n"},
        {"tipo 6", {}, {stazione(6)}, {{22, &C::tipo, 10}, {21, &C::preavviso, 0}},
         "nella cella 22 (1100 m) " + fermata, "- cella 22: fermata della stazione 1: A\n"},
        {"tipo 7", {}, {stazione(7)}, {{23, &C::tipo, 10}, {22, &C::preavviso, 81}},
         "nella cella 23 (1150 m) " + fermata, "- cella 23: fermata della stazione 1: A\n"},
        {"tipo 8", {}, {stazione(8)}, {{23, &C::tipo, 10}, {22, &C::preavviso, 81}},
         "nella cella 23 (1150 m) " + fermata, "- cella 23: fermata della stazione 1: A\n"},
        {"tipo 9", {}, {stazione(9)}, {{21, &C::tipo, 10}, {20, &C::preavviso, 81}},
         "nella cella 21 (1050 m) " + fermata, "- cella 21: fermata della stazione 1: A\n"},
        // A slowdown beyond 1500 m has a warning board 1200 m before it, and
        // with f_ta the four cells before the board.
        {"rallentamento a 1500 m", {}, {"rallentamento, 1500, 60, 200, 1, 1, 60"},
         {{7, &C::tipo, 0}, {6, &C::tipo, 0}}, "", ""},
        {"rallentamento a 1550 m", {}, {"rallentamento, 1550, 60, 200, 1, 1, 60"},
         {{8, &C::tipo, 4}, {7, &C::tipo, 5}},
         "nella cella 8 (400 m) c'e' gia' l'avviso di un rallentamento, della riga 2",
         "- cella 8: avviso di rallentamento 60 km/h d_v 60\n"},
        // A stretch that starts up to 150 m after the one before ends joins
        // it as type 3; a type above 10 asks for a marker on every fourth
        // cell, which stays free.
        {"tratto a 150 m", {"montagna, 500, 1000, 2", "montagna, 1150, 1500, 1"}, {},
         {{23, &C::montagna, 3}}, std::nullopt, ""},
        {"tratto a 151 m", {"montagna, 500, 1000, 2", "montagna, 1151, 1500, 1"}, {},
         {{23, &C::montagna, 1}}, std::nullopt, ""},
        {"tipo di montagna 10", {"montagna, 500, 1000, 10"}, {}, {{13, &C::tipo, 0}, {13, &C::montagna, 10}},
         "", ""},
        {"tipo di montagna 11", {"montagna, 500, 1000, 11"}, {}, {{13, &C::tipo, 11}, {13, &C::montagna, 1}},
         "", ""},
        // The signal on cell 30, 7 cells before a warning board, needs a code
        // change of 180 on the first free one of the two cells before it.
        {"cella prima del segnale libera",
         {},
         {"segnale, 1450, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0", "rallentamento, 3000, 60, 200, 1, 0, 0"},
         {{29, &C::tipo, 12}, {28, &C::tipo, 0}},
         std::nullopt,
         "- cella 29, prima del segnale: cambio di codice 180, chiesto dalla riga 2\n"},
        {"cella prima del segnale tagliata",
         {},
         {"segnale, 1450, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0", "rallentamento, 3000, 60, 200, 1, 0, 0",
          "abbattimento, 1450, 0"},
         {{28, &C::tipo, 12}, {29, &C::tipo, 13}},
         std::nullopt,
         "- cella 28, prima del segnale: cambio di codice 180, chiesto dalla riga 2\n"},
    };
    for (const Caso& caso : casi) {
        const std::string testo_linea = linea({}, caso.linea);
        const std::string testo_treno = treno(caso.treno);
        const Diagnostiche d = diagnostiche(testo_linea, testo_treno);
        const Modello& modello = d.compilazione.modello;
        ASSERT_EQ(modello.codice_errore, codice::nessuno) << caso.regola;
        for (const Atteso& atteso : caso.celle) {
            EXPECT_EQ(modello.celle.at(static_cast<std::size_t>(atteso.cella)).*atteso.campo, atteso.valore)
                << caso.regola << ", cella " << atteso.cella;
        }

        const int32_t cella = caso.celle.front().cella;
        if (caso.scontro) {
            std::vector<std::string> con_scontro = caso.treno;
            con_scontro.push_back("abbattimento, " + std::to_string(codifica::metro_tratto(cella)) + ", 5");
            const Diagnostiche dopo = diagnostiche(testo_linea, treno(con_scontro));
            if (caso.scontro->empty()) {
                EXPECT_EQ(dopo.quante(Gravita::errore), 0u) << caso.regola;
            } else {
                ASSERT_EQ(dopo.quante(Gravita::errore), 1u) << caso.regola;
                const auto errore = std::find_if(dopo.elenco.begin(), dopo.elenco.end(),
                                                 [](const Diagnostica& x) { return x.gravita == Gravita::errore; });
                EXPECT_EQ(errore->codice, "7") << caso.regola;
                EXPECT_NE(errore->messaggio.find(*caso.scontro), std::string::npos)
                    << caso.regola << ": " << errore->messaggio;
            }
        }

        const std::string spiegata =
            lsp::spiegazione(lsp::Genere::treno, testo_treno, 1, &modello).value_or("");
        if (caso.spiegazione.empty()) {
            EXPECT_EQ(spiegata.find("- cella " + std::to_string(cella) + ":"), std::string::npos)
                << caso.regola << ":\n" << spiegata;
        } else {
            EXPECT_NE(spiegata.find(caso.spiegazione), std::string::npos) << caso.regola << ":\n" << spiegata;
        }

        torna_uguale(testo_linea, testo_treno, caso.regola);
    }
}

// Two comment fields in a row before a keyword, ten in the line's general
// section: the next one is read as a keyword, and is warned of.
TEST(Regole, CommentRunsEndWhereTheReaderTakesAKeyword) {
    const auto commenti = [](std::size_t quanti, const std::string& commento, const std::string& valore) {
        std::vector<std::string> righe(quanti, commento);
        righe.push_back(valore);
        return righe;
    };
    const auto avvertito = [](const Diagnostiche& d, int32_t riga) {
        return std::any_of(d.elenco.begin(), d.elenco.end(), [riga](const Diagnostica& x) {
            return x.codice == "terzo-commento" && x.riga == riga;
        });
    };
    for (const std::size_t quanti : {2u, 3u}) {
        const Diagnostiche d = diagnostiche(linea({}, {}), treno(commenti(quanti, "- sabbia", "5")));
        EXPECT_EQ(d.compilazione.modello.tabella[voce::ripetizione].valore1, quanti == 3 ? 5 : 0) << quanti;
        EXPECT_EQ(avvertito(d, 4), quanti == 3) << quanti;
    }
    for (const std::size_t quanti : {10u, 11u}) {
        const Diagnostiche d = diagnostiche(linea(commenti(quanti, "- sfondo uno", "3"), {}), treno({}));
        EXPECT_EQ(d.compilazione.modello.tabella[voce::sfondi].inizio, quanti == 11 ? 3 : 0) << quanti;
        EXPECT_EQ(avvertito(d, 13), quanti == 11) << quanti;
    }
}

// Each slowdown runs from its start cell to an end cell with its own values:
// the first end cell after the start, whatever its values, would be the
// inner slowdown's for the outer one, nothing for one given a negative
// length, and the next slowdown's for one whose start and end fell on one
// cell. The decompiler's lines compile back to the same cells, and the
// viewer's page (and the drawing, from the same pairs) gets these.
TEST(Regole, SlowdownsEndAtTheirOwnEndCell) {
    const struct {
        const char* caso;
        std::vector<std::string> righe;
        std::vector<EstensioneRallentamento> estensioni;
        nlohmann::json nella_pagina;
    } casi[] = {
        {"annidati",
         {"rallentamento, 1000, 120, 500, 1, 0, 0", "rallentamento, 1200, 130, 100, 1, 0, 0"},
         {{21, 31}, {25, 27}},
         {{21, 31, 120}, {25, 27, 130}}},
        {"all'indietro", {"rallentamento, 2000, 120, -500, 1, 0, 0"}, {{41, 31}}, {{41, 31, 120}}},
        {"in una cella",
         {"rallentamento, 1000, 120, 20, 1, 0, 0", "rallentamento, 2000, 130, 500, 1, 0, 0"},
         {{21, 21}, {41, 51}},
         {{21, 21, 120}, {41, 51, 130}}},
    };
    for (const auto& caso : casi) {
        const Identita id = identita_scenario();
        const Compilazione c = compila(linea({}, {}), treno(caso.righe), id, ConTracciato::si);
        ASSERT_EQ(c.modello.codice_errore, codice::nessuno) << caso.caso;
        EXPECT_EQ(estensioni_rallentamenti(c.modello.celle), caso.estensioni) << caso.caso;
        EXPECT_EQ((*disegno_della_pagina(compilati_di(c, id)))["rallentamenti"], caso.nella_pagina) << caso.caso;
        torna_uguale(linea({}, {}), treno(caso.righe), caso.caso);
    }
}

}  // namespace
}  // namespace scenario::autore
