// The reference of the description format, docs/description-format.md, held
// to the compiler where it states a number: each case quotes a statement of
// the reference, which must still be there word for word, and checks that
// the compiler does what it says. A change to either shows here.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "author/command_line/dispatch.h"
#include "author/engine/compilation.h"
#include "compiler/error_codes.h"
#include "compiler/track_model.h"
#include "description/file_names.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

// The reference as plain words: emphasis and code marks dropped, every run
// of blanks and line ends one space.
std::string riferimento() {
    // Only space, line feed and carriage return count as blanks, so a tab is kept as it is.
    // Leading blanks are dropped because `testo` is still empty, and a trailing blank may be left
    // as one space.
    std::string testo;
    for (const char c : test::dati_attesi("../docs/description-format.md")) {
        if (c == '*' || c == '`') {
            continue;
        }
        const bool spazio = c == ' ' || c == '\n' || c == '\r';
        if (spazio && (testo.empty() || testo.back() == ' ')) {
            continue;
        }
        testo += spazio ? ' ' : c;
    }
    return testo;
}

// A line of 1000 m: its cells run from 0 to 160.
constexpr std::string_view linea_breve = "[generale]\r\nlunghezza percorso, 1000\r\n[fine]\r\n";

// Each row must end in its own "\r\n"; an empty `righe` gives a train with only the two section
// lines.
std::string treno(const std::string& righe) {
    return std::string("[generale]\r\n") + righe + "[fine]\r\n";
}

// Compiles without the metre-by-metre plan (`ConTracciato::no`); the one case that measures the
// plan calls `autore::compila` itself.
autore::Compilazione compila(std::string_view linea, const std::string& treno_) {
    return autore::compila(linea, treno_, identita_scenario(), ConTracciato::no);
}

// Only the position varies; the other eleven fields stay fixed, so cases differ in where the
// signal lands and nothing else.
std::string segnale(int32_t posizione) {
    return std::string("segnale, ") + std::to_string(posizione) + ", 2, 4, 0, 0, 0, 2, 2, 0, 0, 0\r\n";
}

// Position and type vary, the third field is always 200, then thirteen zeros, then the name.
std::string stazione(int32_t posizione, int tipo, const std::string& nome) {
    std::string riga("stazione, ");
    riga.append(std::to_string(posizione)).append(", ").append(std::to_string(tipo));
    return riga.append(", 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ").append(nome).append("\r\n");
}

// `testo` is looked up word for word in the normalised reference, and `verifica` runs whether or
// not it is found.
struct Affermazione {
    std::string testo;  // as the reference words it
    std::function<void()> verifica;
};

TEST(RiferimentoDelFormato, SaysWhatTheCompilerDoes) {
    const std::vector<Affermazione> affermazioni{
        {"a signal at 1510 m lands where one at 1500 m would, in cell 31",
         [] {
             // The 10 m between the two positions must not move the signal out of cell 31.
             for (const int32_t posizione : {1510, 1500}) {
                 const auto c = compila(linea_breve, treno(segnale(posizione)));
                 EXPECT_EQ(c.modello.celle.at(31).tipo, tipo_cella::segnale) << posizione;
             }
         }},
        {"they, and the line plan, go on 7000 m past the end of the line",
         [] {
             const auto c = autore::compila(linea_breve, treno(""), identita_scenario(), ConTracciato::si);
             // 1000 m plus 7000 m is 8000 m, which is 160 cells of 50 m and 161 with cell 0. The
             // plan holds one value per metre from 0 to 8000, so 8001.
             EXPECT_EQ(c.modello.celle.size(), 161u);
             EXPECT_EQ(c.modello.tracciato.size(), 8001u);
         }},
        {"(p + 100) / 50 ≤ N, that is p ≤ 50N - 100",
         [] {
             // With N = 160, 50 × 160 − 100 = 7900 is the last accepted position; 7901 is refused
             // with `fuori_linea`.
             EXPECT_EQ(compila(linea_breve, treno(segnale(7900))).modello.codice_errore,
                       codice::nessuno);
             EXPECT_EQ(compila(linea_breve, treno(segnale(7901))).modello.codice_errore,
                       codice::fuori_linea);
         }},
        {"a limit of 83 km/h is kept as 85, 82 as 80, 1277 as 1275",
         [] {
             const auto c = compila(linea_breve, treno("velocita, 0, 83\r\nvelocita, 50, 82\r\n"
                                                       "velocita, 100, 1277\r\nvelocita, 150, 0\r\n"));
             // The cells store the limit divided by 5: 83 becomes 17 (85), 82 becomes 16 (80), and
             // 1277 becomes 255 (1275).
             EXPECT_EQ(c.modello.celle.at(0).velocita * 5, 85);
             EXPECT_EQ(c.modello.celle.at(1).velocita * 5, 80);
             EXPECT_EQ(c.modello.celle.at(2).velocita * 5, 1275);
         }},
        {"limits from -2 to 1277 km/h (else code 25)",
         [] {
             // -2 is the lowest limit accepted; -3 and 1278, one step past each end, both fail
             // reading.
             for (const auto& [limite, codice_atteso] :
                  {std::pair{-2, codice::nessuno}, std::pair{-3, codice::lettura_fallita},
                   std::pair{1278, codice::lettura_fallita}}) {
                 const auto c = compila(linea_breve, treno(std::string("velocita, 0, ") +
                                                           std::to_string(limite) + "\r\n"));
                 EXPECT_EQ(c.modello.codice_errore, codice_atteso) << limite;
             }
         }},
        {"-100 to 155 are kept (-100 as the byte 0, which profile and plot show as no gradient, "
         "like the last three cells); others wrap (156 becomes -100, -101 becomes 155)",
         [] {
             const auto c = compila("[generale]\r\nlunghezza percorso, 1000\r\n[pendenze]\r\n"
                                    "pendenza, 0, 155\r\npendenza, 50, 156\r\n"
                                    "pendenza, 100, -101\r\npendenza, 150, 0\r\n[fine]\r\n",
                                    treno(""));
             // Gradients are stored as value + 100: 155 gives 255. 156 wraps to -100 and gives 0,
             // and -101 wraps to 155 and gives 255. Cell 160, past the line's end, holds 0.
             EXPECT_EQ(c.modello.celle.at(0).pendenza, 255);
             EXPECT_EQ(c.modello.celle.at(1).pendenza, 0);
             EXPECT_EQ(c.modello.celle.at(2).pendenza, 255);
             EXPECT_EQ(c.modello.celle.at(160).pendenza, 0);
         }},
        {"cut to its low byte (0 to 255 kept, 256 is 0, 300 is 44)",
         [] {
             const auto c = compila(linea_breve, treno("aderenza, 0, 300\r\naderenza, 50, 256\r\n"
                                                       "aderenza, 100, 0\r\n"));
             // 300 − 256 = 44, and 256 keeps only its low byte, 0.
             EXPECT_EQ(c.modello.celle.at(0).aderenza, 44);
             EXPECT_EQ(c.modello.celle.at(1).aderenza, 0);
         }},
        {"Below 25 the station gets a stop cell; from 25 on it is only in the table.",
         [] {
             // Zones from 200 to 400 m: the stop cell would be 400 / 50 - 1 = 7.
             for (const auto& [tipo, tipo_atteso] :
                  {std::pair{24, tipo_cella::fermata}, std::pair{25, tipo_cella::vuota}}) {
                 // Both types compile without error and both enter the table at index 1, so only
                 // the cell type tells them apart.
                 const auto c = compila(linea_breve, treno(stazione(300, tipo, "ALFA")));
                 EXPECT_EQ(c.modello.codice_errore, codice::nessuno) << tipo;
                 EXPECT_EQ(c.modello.celle.at(7).tipo, tipo_atteso) << tipo;
                 EXPECT_EQ(c.modello.tabella[1].nome, "ALFA");
             }
         }},
        {"stations | 78 less one per signboard | code 10 (the station that reaches it is kept)",
         [] {
             // Two signboards leave room for 76 stations, 600 m apart.
             const std::string linea =
                 "[generale]\r\nlunghezza percorso, 50000\r\n[cartelli]\r\n"
                 "cartello_indicatore, 100, A\r\ncartello_indicatore, 200, B\r\n[fine]\r\n";
             // Each station is named "S" plus its number and stands 600 m after the one before, up
             // to 45 600 m on a 50 000 m line.
             std::string stazioni;
             for (int32_t k = 1; k <= 76; ++k) {
                 std::string nome(1, 'S');
                 stazioni += stazione(600 * k, 26, nome.append(std::to_string(k)));
             }
             // 76 stations are exactly 78 minus the two signboards, so this set is accepted.
             EXPECT_EQ(compila(linea, treno(stazioni)).modello.codice_errore, codice::nessuno);
             // The 77th station raises `troppe_stazioni`, yet it still occupies table entry 77.
             const auto c = compila(linea, treno(stazioni + stazione(600 * 77, 26, "S77")));
             EXPECT_EQ(c.modello.codice_errore, codice::troppe_stazioni);
             EXPECT_EQ(c.modello.tabella[77].nome, "S77");
         }},
        {"line length | 0 to 1000000 m | code 1, nothing compiled",
         [] {
             const auto accettata =
                 compila("[generale]\r\nlunghezza percorso, 1000000\r\n[fine]\r\n", treno(""));
             EXPECT_EQ(accettata.modello.codice_errore, codice::nessuno);
             // (1 000 000 + 7000) / 50 = 20 140 cells after cell 0, so 20 141 in all.
             EXPECT_EQ(accettata.modello.celle.size(), 20141u);
             const auto rifiutata =
                 compila("[generale]\r\nlunghezza percorso, 1000001\r\n[fine]\r\n", treno(""));
             EXPECT_EQ(rifiutata.modello.codice_errore, codice::lunghezza_eccessiva);
             // Over the limit the compiler produces no cells at all, not a shortened line.
             EXPECT_TRUE(rifiutata.modello.celle.empty());
         }},
        {"At most two comments in a row are passed over in the train description",
         [] {
             // The two comment lines are skipped, so the signal at 500 m still reaches cell 11.
             const auto due = compila(linea_breve, treno(std::string("- uno\r\n- due\r\n") + segnale(500)));
             EXPECT_EQ(due.modello.celle.at(11).tipo, tipo_cella::segnale);
             // A third is read as a keyword field: this one as a signal
             // without its values.
             const auto tre = compila(linea_breve, treno("- uno\r\n- due\r\n- tre segnale\r\n"));
             EXPECT_EQ(tre.modello.codice_errore, codice::lettura_fallita);
         }},
    };

    // The reference is normalised once; each statement then gets its own trace, so a failure names
    // the statement it belongs to.
    const std::string testo = riferimento();
    for (const Affermazione& affermazione : affermazioni) {
        SCOPED_TRACE(affermazione.testo);
        EXPECT_NE(testo.find(affermazione.testo), std::string::npos)
            << "the reference no longer says this";
        affermazione.verifica();
    }
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// The rows of the Markdown table that follows `titolo` in `testo`, each cut
// into its cells.
std::vector<std::vector<std::string>> righe_tabella(const std::string& testo,
                                                    std::string_view titolo) {
    // If `titolo` is missing, or the table has fewer than two rows, the result is empty.
    std::vector<std::vector<std::string>> righe;
    std::size_t dove = testo.find(titolo);
    if (dove == std::string::npos) {
        return righe;
    }
    // A title at the very start of `testo` wraps `dove` to npos, which the loop's first check
    // turns into no rows.
    --dove;  // the line end before the header
    // Rows are read while each line starts with "|"; the first line that does not ends the table.
    while (dove != std::string::npos && testo.compare(dove, 2, "\n|") == 0) {
        // On the last line without a line end, `fine` is npos: `substr` takes the rest of the text
        // and the loop stops on the next check.
        const std::size_t fine = testo.find('\n', dove + 1);
        const std::string riga = testo.substr(dove + 2, fine - dove - 2);
        std::vector<std::string> celle;
        std::size_t inizio = 0;
        // Cells are split on " |". Text after the last such mark, the closing bar, is dropped, and
        // each cell loses its leading spaces. An all-space cell becomes empty.
        for (std::size_t barra = riga.find(" |"); barra != std::string::npos;
             barra = riga.find(" |", inizio)) {
            std::string cella = riga.substr(inizio, barra - inizio);
            cella.erase(0, cella.find_first_not_of(' '));
            celle.push_back(cella);
            inizio = barra + 2;
        }
        righe.push_back(std::move(celle));
        dove = fine;
    }
    // The header and the line under it.
    righe.erase(righe.begin(), righe.begin() + std::min<std::ptrdiff_t>(2, std::ssize(righe)));
    return righe;
}

// The author's guide's two tables are the table of codes, row by row; the
// format reference names every code of it and no other.
TEST(TabellaDeiCodici, TheGuideAndTheReferenceHoldIt) {
    const std::string guida = test::dati_attesi("../docs/authors-guide.md");
    const auto righe_avvisi = righe_tabella(guida, "| Name | Meaning |");
    // The guide's rows must match `avvisi` in number and order, with names written between
    // backticks.
    ASSERT_EQ(righe_avvisi.size(), avvisi.size());
    for (std::size_t i = 0; i < avvisi.size(); ++i) {
        std::string nome(1, '`');
        nome.append(avvisi[i].nome).push_back('`');
        EXPECT_EQ(righe_avvisi[i],
                  (std::vector<std::string>{nome, std::string(avvisi[i].significato)}));
    }
    const auto righe_codici = righe_tabella(guida, "| Code | Meaning |");
    ASSERT_EQ(righe_codici.size(), codici.size());
    for (std::size_t i = 0; i < codici.size(); ++i) {
        EXPECT_EQ(righe_codici[i], (std::vector<std::string>{std::to_string(codici[i].numero),
                                                             std::string(codici[i].significato)}));
    }

    std::set<int32_t> nel_riferimento;
    for (const auto& riga : righe_tabella(test::dati_attesi("../docs/description-format.md"),
                                          "| Code | Cause | Found in | What stops |")) {
        // A reference row may list several codes in its first cell, separated by commas; `stoi`
        // skips the spaces after each comma.
        std::istringstream numeri(riga.at(0));
        for (std::string numero; std::getline(numeri, numero, ',');) {
            nel_riferimento.insert(std::stoi(numero));
        }
    }
    std::set<int32_t> nella_tabella;
    for (const VoceCodice& voce : codici) {
        nella_tabella.insert(voce.numero);
    }
    // Compared as sets, so order and repeats in the reference do not matter; a missing or extra
    // code does.
    EXPECT_EQ(nel_riferimento, nella_tabella);
}

}  // namespace
}  // namespace scenario
