/*
 * Tests `formatta`, which lays out a train or line description. It right-aligns the numeric fields
 * of each section into shared columns, trims stray spaces and ends every line with CR LF. Laying
 * out an already laid-out text gives it back unchanged. When the laid-out text would be read
 * differently, or its reading stops, the text is returned as it came, with a reason. The last two
 * tests drive `formatta_file`, the command behind it, through in-memory streams and temporary
 * files: checking only, rewriting in place, and "-" for standard input and output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "author/command_line/format_command.h"
#include "author/engine/formatting.h"
#include "tests/author/author_fixture.h"
#include "tests/support/test_support.h"

namespace scenario::autore {
namespace {

// A train description as an author may leave it: LF line ends, values
// written with no care for columns, a single-byte letter in a name.
constexpr std::string_view treno_scritto =
    "Treno di prova, seconda versione\n"
    "[generale]\n"
    "numero vetture,6\n"
    "-- le fermate\n"
    "[stazioni]\n"
    "stazione,1300,26,300,0,0,0,0,0,0,0,0,0,160,0,0,0,VALCHIARA'\n"
    "stazione,  12000 ,3,  1200,0,0,0,0,0,0,0,0,0,160,0,0,0,  CORT\xC8\n"
    "[fine]\n";

// Within `[stazioni]` each column is as wide as its widest value, and a value is padded on the
// left after ", ". The positions 1300 and 12000 give width 5, so 1300 becomes ",  1300". The
// values 26 and 3 give width 2, so 3 becomes ",  3". The spaces written around "  12000 " are
// dropped. Text fields, comments and headers keep their bytes and gain only the CR LF.
constexpr std::string_view treno_impaginato =
    "Treno di prova, seconda versione\r\n"
    "[generale]\r\n"
    "numero vetture, 6\r\n"
    "-- le fermate\r\n"
    "[stazioni]\r\n"
    "stazione,  1300, 26,  300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, VALCHIARA'\r\n"
    "stazione, 12000,  3, 1200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, CORT\xC8\r\n"
    "[fine]\r\n";

// `motivo` is streamed only when the expectation fails, which is when it holds a value, so the
// dereference never meets an empty optional.
TEST(Formattazione, ColonneAllineateNellaSezioneERigheChiuseDaCrLf) {
    const Formattazione fatta = formatta(treno_scritto, GenereDescrizione::treno);
    EXPECT_FALSE(fatta.motivo) << *fatta.motivo;
    EXPECT_EQ(fatta.testo, treno_impaginato);

    // A second pass over its own output must change nothing, or the editor would see edits on
    // every format request.
    const Formattazione seconda = formatta(treno_impaginato, GenereDescrizione::treno);
    EXPECT_FALSE(seconda.motivo);
    EXPECT_EQ(seconda.testo, treno_impaginato);
}

// The same stability is checked on the full scenario descriptions of both kinds, not only on the
// small sample above.
TEST(Formattazione, LeDescrizioniDelloScenarioSiImpaginanoProvate) {
    const test::Descrizioni proprie = test::descrizioni_scenario();
    for (const auto& [testo, genere] : {std::pair{proprie.linea, GenereDescrizione::linea},
                                        std::pair{proprie.treno, GenereDescrizione::treno}}) {
        // `ASSERT` rather than `EXPECT`: if the first pass refuses, its output is the unchanged
        // input and the second pass would prove nothing.
        const Formattazione una = formatta(testo, genere);
        ASSERT_FALSE(una.motivo) << *una.motivo;
        const Formattazione due = formatta(una.testo, genere);
        EXPECT_FALSE(due.motivo);
        EXPECT_EQ(due.testo, una.testo);
    }
}

// Each text is one whose layout could change how it is read, or whose reading stops before the
// end. `formatta` must give back every byte as it came and say why.
TEST(Formattazione, UnFileCheSiLeggerebbeInAltroModoRestaComEra) {
    struct Caso {
        std::string testo;
        std::string motivo;
    };
    const Caso casi[] = {
        {"[generale]\r\n-- una nota, con virgola\r\nnumero vetture,6\r\n[fine]\r\n",
         "riga 2: un commento con una virgola"},
        {"[generale]\r\naderenza, 100\r\naderenza, 200, 5\r\n[fine]\r\n",
         "riga 3: comincia con un valore, \"aderenza\""},
        {"[generale]\r\nnumero vetture, 6, 7\r\n[fine]\r\n", "riga 2: il campo \"7\" e' letto come parola chiave"},
        {"[generale]\r\nnumero vetture, 99999999999\r\n[fine]\r\n", "riga 2: la lettura si ferma su \"99999999999\""},
        {"[generale]\r\nstazione, 1300\r\n", "la lettura chiede un campo oltre la fine del file"},
        {"[generale]\r\nnumero vetture,6\r\nstazione,1325,26,300,0,0,0,0,0,0,0,0,0,160,0,0,0,VALCHIARA'\r\n"
         "numero vetture,6\r\n[fine]\r\n",
         "riga 3: la lettura si ferma con l'errore 8"},
    };
    for (const Caso& caso : casi) {
        const Formattazione fatta = formatta(caso.testo, GenereDescrizione::treno);
        // The text is checked before the reason, so a refusal that still altered the bytes is
        // reported even when a reason is present.
        EXPECT_EQ(fatta.testo, caso.testo);
        ASSERT_TRUE(fatta.motivo) << caso.testo;
        // Only a prefix is compared, because the reason may go on with further detail (": la riga
        // ha un valore in piu'" in the command test below).
        EXPECT_TRUE(fatta.motivo->starts_with(caso.motivo)) << *fatta.motivo;
    }
}

// The kind comes from the file name when the name has one of the two patterns, even against the
// content: a train name wins over a line keyword. The name "-" gives no kind, so the first keyword
// found decides. "Lunghezza Percorso" shows that the match ignores case.
TEST(Formattazione, IlGenereDalNomeODalContenuto) {
    EXPECT_EQ(genere_descrizione("x/Collina_linea.txt", ""), GenereDescrizione::linea);
    EXPECT_EQ(genere_descrizione("Collina_7-.txt", "lunghezza percorso, 4000"), GenereDescrizione::treno);
    EXPECT_EQ(genere_descrizione("-", "[generale]\r\nLunghezza Percorso, 4000"), GenereDescrizione::linea);
    EXPECT_EQ(genere_descrizione("-", "[generale]\r\nnumero vetture, 6"), GenereDescrizione::treno);
}

// Holds what one run of the command leaves: its exit status and everything written to its output
// and error streams.
struct Comando {
    int stato;
    std::string uscita;
    std::string errori;
};

// Runs `formatta_file` on in-memory streams. `ingresso` is what a "-" argument reads as standard
// input, and is empty by default.
Comando formatta_con(const std::vector<std::string>& argomenti, const std::string& ingresso = {}) {
    std::istringstream dentro(ingresso);
    std::ostringstream uscita;
    std::ostringstream errori;
    const int stato = formatta_file(argomenti, dentro, uscita, errori);
    return {stato, uscita.str(), errori.str()};
}

// Binary mode keeps CR LF as written on every platform; text mode could translate line ends and
// spoil the comparisons.
void scrivi(const std::filesystem::path& file, std::string_view testo) {
    std::ofstream(file, std::ios::binary) << testo;
}

std::string leggi(const std::filesystem::path& file) {
    std::ifstream dentro(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(dentro), {}};
}

// With `--controlla`, each file needing layout is named, the status is 1 and nothing is written.
// Without it, only the file that needs layout is rewritten and named; the one already laid out is
// not mentioned. A later check then returns 0.
TEST(ComandoFormatta, ControllaNominaESostituisceSoloSenza) {
    const test::CartellaTemporanea cartella;
    const std::string da_fare = (cartella / "Collina_7-.txt").string();
    const std::string fatto = (cartella / "Valle_3-.txt").string();
    scrivi(da_fare, treno_scritto);
    scrivi(fatto, treno_impaginato);

    const Comando controllo = formatta_con({"--controlla", da_fare, fatto});
    EXPECT_EQ(controllo.stato, 1);
    EXPECT_EQ(controllo.uscita, da_fare + ": da impaginare\n");
    EXPECT_EQ(leggi(da_fare), treno_scritto);

    const Comando scrittura = formatta_con({da_fare, fatto});
    EXPECT_EQ(scrittura.stato, 0) << scrittura.errori;
    EXPECT_EQ(scrittura.uscita, da_fare + ": impaginato\n");
    EXPECT_EQ(leggi(da_fare), treno_impaginato);
    EXPECT_EQ(formatta_con({"--controlla", da_fare}).stato, 0);
}

// "-" reads standard input and writes the result to standard output. A text that cannot be laid
// out is written back as it came, with status 1, and the reason goes to the error stream after the
// tool name and "-".
TEST(ComandoFormatta, TrattinoDaIngressoAUscitaELasciatoConIlMotivo) {
    const Comando dal_flusso = formatta_con({"-"}, std::string(treno_scritto));
    EXPECT_EQ(dal_flusso.stato, 0);
    EXPECT_EQ(dal_flusso.uscita, treno_impaginato);

    const std::string rotto = "[generale]\r\nnumero vetture, 6, 7\r\n[fine]\r\n";
    const Comando lasciato = formatta_con({"-"}, rotto);
    EXPECT_EQ(lasciato.stato, 1);
    EXPECT_EQ(lasciato.uscita, rotto);
    EXPECT_EQ(lasciato.errori, "scenario-tool: -: lasciato com'era: riga 2: il campo \"7\" e' letto come "
                               "parola chiave: la riga ha un valore in piu'\n");
}

}  // namespace
}  // namespace scenario::autore
