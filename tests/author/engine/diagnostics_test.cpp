// The diagnostics an author gets on a pair of descriptions: a warning for
// each way a line can be read otherwise than it looks, none on descriptions
// that read as they look, compiled files that warnings never change, and the
// machine-readable forms.

#include "author/command_line/exit_status.h"
#include "author/engine/diagnostics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "author/command_line/fixes.h"
#include "author/reports/diagnostic_output.h"
#include "benchmarks/generated_line.h"
#include "tests/author/author_fixture.h"
#include "tests/support/test_support.h"

namespace scenario::autore {
namespace {

using nlohmann::json;

// Runs diagnostica on a pair of description texts under the fixed names "linea.txt" and
// "treno.txt" and the scenario identity, so every expected message below can name those two files.
// By default the plan is laid (ConTracciato::si) and every warning is on; callers pass
// SceltaAvvisi to switch warnings off.
Diagnostiche di(const std::string& linea, const std::string& treno, ConTracciato con_tracciato = ConTracciato::si,
                SceltaAvvisi avvisi = {}) {
    return diagnostica({linea, "linea.txt", treno, "treno.txt", identita_scenario(),
                        con_tracciato, std::move(avvisi)});
}

// Turns each diagnostic into its one-line text with in_riga, keeping the order of elenco.
// Comparing the result with an empty vector checks for no diagnostic of any kind: errors and notes
// count, not only warnings.
std::vector<std::string> righe(const Diagnostiche& d) {
    std::vector<std::string> testo;
    for (const Diagnostica& x : d.elenco) {
        testo.push_back(in_riga(x));
    }
    return testo;
}

// The text with `vecchio` replaced once; the test fails if it is not there.
std::string cambiato(std::string testo, std::string_view vecchio, std::string_view nuovo) {
    // Only the first occurrence is replaced. When `vecchio` is missing, the failure is recorded
    // and the text comes back unchanged, so a loop over many cases still runs the rest.
    const auto dove = testo.find(vecchio);
    EXPECT_NE(dove, std::string::npos) << vecchio;
    if (dove != std::string::npos) {
        testo.replace(dove, vecchio.size(), nuovo);
    }
    return testo;
}

// The untouched scenario must draw no diagnostic at all, whether or not the plan is laid. The same
// holds for generated lines and for a set of unusual writings that still mean what they seem to
// mean.
TEST(Avvisi, DescriptionsThatReadAsTheyLookGiveNone) {
    const auto scenario = test::descrizioni_scenario();
    for (const ConTracciato con_tracciato : {ConTracciato::si, ConTracciato::no}) {
        EXPECT_EQ(righe(di(scenario.linea, scenario.treno, con_tracciato)), std::vector<std::string>{})
            << (con_tracciato == ConTracciato::si ? "with the plan" : "without the plan");
    }
    // Each value is passed to banco::genera_linea, which returns a line and a train built to go
    // together. The value is printed when a case fails.
    for (const int32_t metri : {2000, 22500, 250000}) {
        const auto generata = banco::genera_linea(metri);
        EXPECT_EQ(righe(di(generata.linea, generata.treno)), std::vector<std::string>{}) << metri;
    }
    // Writings that look odd but read as they are meant.
    const std::vector<std::pair<std::string, std::string>> pari{
        {scenario.linea, cambiato(scenario.treno, "orologio,    17              10            0 ",
                                  "orologio,    17,10,  0")},
        {cambiato(scenario.linea, "lunghezza percorso", "Lunghezza Percorso"),
         cambiato(cambiato(scenario.treno, "numero vetture", "NUMERO VETTURE"), "[stazioni]",
                  "[STAZIONI]")},
        {cambiato(scenario.linea, "[pendenze]", "[pendenze]\r\n-- salite\r\n-- e discese"),
         cambiato(scenario.treno, "[segnali]", "[segnali]\r\n- uno\r\n- due")},
        {scenario.linea + "\r\n\r\n", cambiato(scenario.treno, "sabbia,    80", "sabbia,    80,")},
        {scenario.linea, cambiato(scenario.treno, "VALCHIARA'", "VAL D'ORO DI SOPRA")},
        // Values read as written: a speed of a multiple of 5, a signal's
        // digits up to 9, a later station at 18:00:00, a run past midnight.
        {scenario.linea, cambiato(scenario.treno, "velocita,      50,    90", "velocita,      50,    85")},
        {scenario.linea, cambiato(scenario.treno, "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
                                  "segnale,    3400,   2, 4, 9,  9, 0,    2,  9,9,9, 0")},
        {scenario.linea, cambiato(scenario.treno, "17,45, 0, SARVEDANO", "18,00, 0, SARVEDANO")},
        {scenario.linea, cambiato(cambiato(scenario.treno, "17,10, 0, CORVESCA", "23,50, 0, CORVESCA"),
                                  "17,45, 0, SARVEDANO", "0,20, 0, SARVEDANO")},
        {cambiato(scenario.linea, "curvas2,  7000", "curva s 2,  7000"), scenario.treno},
        // A signal whose last approach mark is on cell 0; boards whose speeds
        // are steps of 5 km/h; a limit on a cell's first metre.
        {scenario.linea, cambiato(scenario.treno, "segnale,    3400", "segnale,    350")},
        {cambiato(scenario.linea, "500,  90,  90,  90,  0,  90,", "500,  95,  90,  90,  0,  85,"), scenario.treno},
        {scenario.linea, cambiato(scenario.treno, "velocita,      50,    90", "velocita,      1050,    90")},
    };
    // Each pair must give an empty list. That rules out errors and notes as well as warnings, so
    // none of these writings may even draw a note.
    for (const auto& [linea, treno] : pari) {
        EXPECT_EQ(righe(di(linea, treno)), std::vector<std::string>{});
    }
}

// One slip made by a single text edit on the scenario, together with the warnings it must produce.
struct Sbaglio {
    const char* nome;
    // Chooses which description gets the edit; the other one stays as the scenario has it.
    // `vecchio` has to occur in the chosen text, or cambiato fails the case.
    bool nel_treno;  // else in the line description
    std::string vecchio;
    std::string nuovo;
    // Every warning expected: file ("linea.txt" or "treno.txt"), line, name.
    std::vector<std::tuple<std::string, int32_t, std::string>> attesi;
};

// Only diagnostics of gravity avviso are collected, as (file, line, code) tuples, and they are
// compared in order with attesi. A wrong count, a wrong order or a wrong line each fail the case.
// Errors and notes that the same slip causes are ignored here.
TEST(Avvisi, EachMistakeIsNamedAtItsLine) {
    // Shared by many cases. The signal line carries the 11 values that 'segnale' takes (see the
    // message checked below). Dropping the last value gives the "10 values" case, and appending
    // one gives the "12 values" case.
    const std::string segnale_3400 = "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 0";
    const std::string rossavella =
        "stazione,    2650, 26,  200,  0, 0, 0,  0,0,0,  0,0,0,    0,   0, 0, 0, ROSSAVELLA";
    const std::vector<Sbaglio> sbagli{
        {"signal with 10 values", true, segnale_3400,
         "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0",
         {{"treno.txt", 39, "valori-mancanti"}}},
        {"signal with 12 values", true, segnale_3400,
         "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 0, 7",
         {{"treno.txt", 39, "valori-in-piu"}}},
        {"station with a field too few", true, rossavella,
         "stazione,    2650, 26,  200,  0, 0, 0,  0,0,0,  0,0,0,    0,   0, 0, ROSSAVELLA",
         {{"treno.txt", 16, "valori-mancanti"}}},
        {"pendeza", false, "pendenza,  3000", "pendeza,  3000",
         {{"linea.txt", 19, "parola-chiave-sconosciuta"}}},
        {"stazoine", true, "stazione,    1300", "stazoine,    1300",
         {{"treno.txt", 15, "parola-chiave-sconosciuta"}}},
        {"ralentamento", true, "rallentamento,", "ralentamento,",
         {{"treno.txt", 36, "parola-chiave-sconosciuta"}}},
        {"segnal", true, "segnale,    1850", "segnal,    1850",
         {{"treno.txt", 38, "parola-chiave-sconosciuta"}}},
        {"speed line in the line description", false, "[fine]", "velocita,  0,  30\r\n[fine]",
         {{"linea.txt", 30, "parola-chiave-altro-file"}}},
        {"gradient line in the train description", true, "[codici]", "pendenza,  0,  5\r\n[codici]",
         {{"treno.txt", 57, "parola-chiave-altro-file"}}},
        {"general keyword after the general section", false, "[fine]", "sfondo uno,  1\r\n[fine]",
         {{"linea.txt", 30, "parola-chiave-fuori-sezione"}}},
        {"feature keyword in the general section", false, "sfondo uno",
         "pendenza,  0,  5\r\nsfondo uno", {{"linea.txt", 6, "parola-chiave-fuori-sezione"}}},
        {"keyword lines before [generale]", true, "[generale]\r\nnumero vetture,    4",
         "numero vetture,    4\r\n[generale]", {{"treno.txt", 1, "parola-chiave-fuori-sezione"}}},
        {"capital P", false, "progressiva chilometrica uno", "Progressiva chilometrica uno",
         {{"linea.txt", 3, "maiuscole"}}},
        {"a word for a number", true, "velocita,      50,    90", "velocita,      50,    ottanta",
         {{"treno.txt", 12, "non-un-numero"}}},
        {"a decimal", true, "aderenza,    2000,    96", "aderenza,    2000,    9.6",
         {{"treno.txt", 8, "non-un-numero"}}},
        {"letters after digits", true, "aderenza,    2000,    96", "aderenza,    2000,    12abc",
         {{"treno.txt", 8, "non-un-numero"}}},
        {"an empty value", true, "aderenza,    2000,    96", "aderenza,    2000,",
         {{"treno.txt", 8, "non-un-numero"}}},
        {"a tab", true, "rallentamento,    2000,    60,  350", "rallentamento,    2000,    60,\t350",
         {{"treno.txt", 36, "tabulazione"}}},
        {"adhesion 300", true, "aderenza,    2000,    96", "aderenza,    2000,    300",
         {{"treno.txt", 8, "non-entra"}}},
        {"gradient 200", false, "pendenza,  3000,   3", "pendenza,  3000,   200",
         {{"linea.txt", 19, "non-entra"}}},
        {"signal time 300", true, segnale_3400,
         "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 300", {{"treno.txt", 39, "non-entra"}}},
        // Never stored, so never stored wrong: the error alone.
        {"signal time outside 32 bits", true, segnale_3400,
         "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 99999999999", {}},
        {"gradients out of order", false, "pendenza,  3000", "pendenza,  8000",
         {{"linea.txt", 20, "ordine"}}},
        {"curves out of order", false, "curvas2,  7000", "curvas2,  1000",
         {{"linea.txt", 12, "ordine"}}},
        {"a curve inside the one before", false, "curvas2,  7000", "curvas2,  4000",
         {{"linea.txt", 12, "curve-sovrapposte"}}},
        {"stretches out of order", false, "montagna,   1000,", "montagna,   100,",
         {{"linea.txt", 23, "ordine"}}},
        {"speed limits out of order", true, "velocita,   0,", "velocita,   100,",
         {{"treno.txt", 12, "ordine"}}},
        {"adhesion out of order", true, "aderenza,    3000", "aderenza,    1000",
         {{"treno.txt", 9, "ordine"}}},
        {"a comma in a station name", true, "VALCHIARA'", "VAL,CHIARA",
         {{"treno.txt", 15, "nome-tagliato"}}},
        {"a third comment line", true, "[segnali]", "[segnali]\r\n- a\r\n- b\r\n- c",
         {{"treno.txt", 40, "terzo-commento"}}},
        {"a signal on the last line", true, "[codici]\r\n[fine]",
         "[codici]\r\nsegnale,    24500,   2, 5, 0,  0, 0,    2,  5,0,0, 0",
         {{"treno.txt", 58, "ultima-riga"}}},
        {"lines after [fine]", false, "[fine]", "[fine]\r\n[fine]",
         {{"linea.txt", 31, "dopo-fine"}}},
        {"a UTF-8 name", true, "VALCHIARA'", "CITT\xC3\x80",
         {{"treno.txt", 15, "testo-non-a-un-byte"}}},
        {"speed 83", true, "velocita,      50,    90", "velocita,      50,    83",
         {{"treno.txt", 12, "arrotondato"}}},
        {"a signal between two cells", true, segnale_3400, "segnale,    3410,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
         {{"treno.txt", 39, "arrotondato"}}},
        {"d1 12", true, segnale_3400, "segnale,    3400,   2, 4, 0,  0, 0,    2,  12,0,0, 0",
         {{"treno.txt", 39, "cifre-accavallate"}}},
        {"dx 3", true, segnale_3400, "segnale,    3400,   2, 4, 0,  0, 0,    3,  2,0,0, 0",
         {{"treno.txt", 39, "cifre-accavallate"}}},
        {"a signal at 0 m", true, segnale_3400, "segnale,    0,   0, 0, 0,  0, 0,    0,  0,0,0, 0",
         {{"treno.txt", 39, "cella-riservata"}, {"treno.txt", 39, "fuori-dalle-celle"}}},
        {"a signal at 200 m", true, segnale_3400, "segnale,    200,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
         {{"treno.txt", 39, "fuori-dalle-celle"}}},
        {"a speed limit at 1030 m", true, "velocita,      50,    90", "velocita,      1030,    90",
         {{"treno.txt", 12, "arrotondato"}}},
        {"a slowdown 330 m long", true, "rallentamento,    2000,    60,  350", "rallentamento,    2000,    60,  330",
         {{"treno.txt", 36, "arrotondato"}}},
        {"a stretch ending at 840 m", false, "montagna,   350,  850", "montagna,   350,  840",
         {{"linea.txt", 22, "arrotondato"}}},
        {"boards at 83 km/h on the right", false, "90,  0,  90,  90,  90,  0", "90,  0,  83,  90,  90,  0",
         {{"linea.txt", 27, "arrotondato"}}},
        {"boards at 83 km/h on the left", false, "500,  90,", "500,  83,",
         {{"linea.txt", 27, "cifre-accavallate"}}},
        {"boards at 500 km/h on the right", false, "90,  0,  90,  90,  90,  0", "90,  0,  500,  90,  90,  0",
         {{"linea.txt", 27, "cifre-accavallate"}}},
        {"clock at 17:70", true, "orologio,    17              10", "orologio,    17              70",
         {{"treno.txt", 5, "orario"}}},
        {"a station at 25:99:30", true, "17,10, 0, CORVESCA", "25,99,30, CORVESCA",
         {{"treno.txt", 14, "orario"}}},
        {"the last station before the first", true, "17,45, 0, SARVEDANO", "17,05, 0, SARVEDANO",
         {{"treno.txt", 34, "orario"}}},
        {"curva destra", false, "curvas2,  7000", "curva destra 2,  7000",
         {{"linea.txt", 12, "senso-della-curva"}}},
    };
    const auto scenario = test::descrizioni_scenario();
    // Each case edits one description only. Both texts go through di together, so warnings that
    // depend on the other file, such as a keyword that belongs to the other description, are
    // produced as in real use.
    for (const Sbaglio& sbaglio : sbagli) {
        const std::string linea =
            sbaglio.nel_treno ? scenario.linea : cambiato(scenario.linea, sbaglio.vecchio, sbaglio.nuovo);
        const std::string treno =
            sbaglio.nel_treno ? cambiato(scenario.treno, sbaglio.vecchio, sbaglio.nuovo) : scenario.treno;
        std::vector<std::tuple<std::string, int32_t, std::string>> avvisi;
        for (const Diagnostica& d : di(linea, treno).elenco) {
            if (d.gravita == Gravita::avviso) {
                avvisi.emplace_back(d.file, d.riga, d.codice);
            }
        }
        EXPECT_EQ(avvisi, sbaglio.attesi) << sbaglio.nome;
    }
}

// Here the full text of a message is checked: file:line:column, the gravity word, the message
// itself, and the [-Wname] tag that in_riga appends. A misspelt keyword must be the only
// diagnostic, and it names the keyword it most resembles.
TEST(Avvisi, MessagesNameWhatWasMeant) {
    const auto scenario = test::descrizioni_scenario();
    const auto d = di(scenario.linea, cambiato(scenario.treno, "segnale,    1850", "segnal,    1850"));
    ASSERT_EQ(d.elenco.size(), 1u);
    EXPECT_EQ(in_riga(d.elenco[0]),
              "treno.txt:38:1: avviso: 'segnal' non contiene nessuna parola chiave: la riga non e' "
              "letta; forse 'segnale'? [-Wparola-chiave-sconosciuta]");
    const auto mancanti = di(scenario.linea, cambiato(scenario.treno, ",0,0, 0\r\nsegnale,    3400",
                                                     ",0,0\r\nsegnale,    3400"));
    ASSERT_FALSE(mancanti.elenco.empty());
    EXPECT_EQ(in_riga(mancanti.elenco[0]),
              "treno.txt:38:1: avviso: 'segnale' prende 11 valori, la sua riga ne ha 10: tempo e' "
              "preso dalla riga 39 [-Wvalori-mancanti]");
    // Only the words with capitals, at the first of them.
    const std::vector<std::pair<std::string, std::string>> maiuscole{
        {"progressiva chilometrica Uno",
         "linea.txt:3:26: avviso: 'progressiva chilometrica Uno' non e' letta: \"uno\" va scritta "
         "in minuscolo [-Wmaiuscole]"},
        {"Progressiva chilometrica UNO",
         "linea.txt:3:1: avviso: 'Progressiva chilometrica UNO' non e' letta: \"progressiva\" e "
         "\"uno\" vanno scritte in minuscolo [-Wmaiuscole]"},
    };
    for (const auto& [scritta, attesa] : maiuscole) {
        const auto scritte = di(cambiato(scenario.linea, "progressiva chilometrica uno", scritta),
                                scenario.treno);
        ASSERT_EQ(scritte.elenco.size(), 1u) << scritta;
        EXPECT_EQ(in_riga(scritte.elenco[0]), attesa);
    }    // What a value becomes once compiled, in the author's numbers.
    // Each tuple holds: edit in the train?, old text, new text, the one expected message. For
    // example, "velocita,      50,    83" puts 83 at column 23. 83 / 5 = 16.6 rounds to 17, and 17
    // x 5 = 85 km/h. The d1 case gives 4 x 10 + 12 = 52, which reads back as 5 and 2.
    const std::vector<std::tuple<bool, std::string, std::string, std::string>> significati{
        {true, "velocita,      50,    90", "velocita,      50,    83",
         "treno.txt:12:23: avviso: limite di 83 km/h: il simulatore ne riceve il quinto "
         "arrotondato, 85 km/h [-Warrotondato]"},
        {true, "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
         "segnale,    3400,   2, 4, 0,  0, 0,    2,  12,0,0, 0",
         "treno.txt:39:44: avviso: d1 = 12 non sta in una cifra (da 0 a 9): s1 x 10 + d1 = 52 si "
         "rilegge come s1 5 e d1 2 [-Wcifre-accavallate]"},
        {true, "17,45, 0, SARVEDANO", "17,05, 0, SARVEDANO",
         "treno.txt:34:63: avviso: la stazione alle 17:05:00 viene dopo una alle 17:10:00: lungo "
         "la linea gli orari vanno in avanti [-Worario]"},
        {false, "curvas2,  7000", "curva destra 2,  7000",
         "linea.txt:12:1: avviso: 'curva destra 2' e' letta come curva a sinistra di classe 2: la "
         "classe e' la prima cifra da 1 a 6, e una \"s\" ovunque la fa a sinistra "
         "[-Wsenso-della-curva]"},
        // 3430 / 50 + 1 = 69.6: the signal goes to cell 70, which stands for 3450 m.
        {true, "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 0", "segnale,    3430,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
         "treno.txt:39:13: avviso: il segnale a 3430 m va nella cella 70, come a 3450 m [-Warrotondato]"},
        // Cell 5: the marks on cells 3 and 1 are written, those on -1 and -3 not.
        {true, "segnale,    3400,   2, 4, 0,  0, 0,    2,  2,0,0, 0", "segnale,    200,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
         "treno.txt:39:13: avviso: il segnale a 200 m e' nella cella 5: 2 dei suoi 4 segni di "
         "avvicinamento cadrebbero prima della cella 0 e non sono scritti; da 350 m li ha tutti "
         "[-Wfuori-dalle-celle]"},
        {true, "0,   0, 0, 0, ROSSAVELLA", "0,   0, 0, ROSSAVELLA",
         "treno.txt:16:1: avviso: 'stazione' prende 17 valori, la sua riga ne ha 16: manca un valore "
         "prima di 'ROSSAVELLA', che e' letto come secondi, e nome e' preso dalla riga 17 "
         "[-Wvalori-mancanti]"},
        {false, "90,  0,  90,  90,  90,  0", "90,  0,  83,  90,  90,  0",
         "linea.txt:27:44: avviso: velocita' a destra di 83 km/h: il simulatore ne riceve il quinto "
         "arrotondato, 85 km/h [-Warrotondato]"},
        // 83 x 20 + 90 / 5 = 1678: 16 steps of 5 km/h on the left, 78 fifths on the right.
        {false, "500,  90,", "500,  83,",
         "linea.txt:27:25: avviso: velocita' a sinistra x 20 + velocita' a destra / 5 = 1678 si "
         "rilegge come velocita' a sinistra 80 km/h e velocita' a destra 390 km/h: a sinistra vanno "
         "multipli di 5 km/h [-Wcifre-accavallate]"},
    };
    // Each edit must give exactly one diagnostic, and its full text must match. A second
    // diagnostic from the same edit fails the case before the text is compared.
    for (const auto& [nel_treno, vecchio, nuovo, attesa] : significati) {
        const auto letto = nel_treno ? di(scenario.linea, cambiato(scenario.treno, vecchio, nuovo))
                                     : di(cambiato(scenario.linea, vecchio, nuovo), scenario.treno);
        ASSERT_EQ(letto.elenco.size(), 1u) << nuovo;
        EXPECT_EQ(in_riga(letto.elenco[0]), attesa);
    }
}

// A value the readers compute from a line that does not fit where it is
// kept: named with its number and width, at the field that weighs most in it.
TEST(Errori, AComputedValueThatDoesNotFitNamesItsField) {
    // A minimal line of 22500 m with an empty curve section. The train lambda places a single
    // given line between [generale] and [fine], so each case isolates one computed value.
    const std::string linea = "[generale]\r\nlunghezza percorso,    22500\r\n[curve]\r\n[fine]\r\n";
    const auto treno = [](std::string_view stazione) {
        return "[generale]\r\n" + std::string(stazione) + "\r\n[fine]\r\n";
    };
    // Worked numbers: 40000000 minutes x 60 = 2400000000, past 2147483647, and the column points
    // at the minutes field. 1000 + 2147483600 = 2147484600 for the end of the station zone.
    // 2147483600 + 100 = 2147483700 for the kilometre post.
    const std::string causa =
        "errore 25: descrizione illeggibile: valore calcolato che non entra dove va: ";
    const std::string oltre_32 = " non sta in 32 bit (da -2147483648 a 2147483647), campo ";
    const std::vector<std::tuple<std::string, std::string, std::string>> casi{
        {linea,
         treno("stazione,    1000, 26,  300,  0, 0, 0,  0,0,0,  0,0,0,  0,   0, 40000000, 0, PRIMA"),
         "treno.txt:2:65: " + causa + "(ore x 60 + minuti) x 60 + secondi = 2400000000" + oltre_32 +
             "minuti di 'stazione'"},
        {linea,
         treno("stazione,    1000, 7,  2147483600,  0, 0, 0,  0,0,0,  0,0,0,  0,   0, 0, 0, PRIMA"),
         "treno.txt:2:24: " + causa + "fine della zona della stazione = 2147484600" + oltre_32 +
             "lunghezza della zona di 'stazione'"},
        {"[generale]\r\nlunghezza percorso,    22500\r\nprogressiva chilometrica tre,  5000,  "
         "2147483600,  1\r\n[curve]\r\n[fine]\r\n",
         treno(""),
         "linea.txt:3:39: " + causa + "secondo valore + 100 (terzo valore 1) = 2147483700" + oltre_32 +
             "secondo valore di 'progressiva chilometrica tre'"},
    };
    // Only errors are kept. Each case must produce exactly the one expected error. Warnings raised
    // by these odd values do not affect the comparison.
    for (const auto& [linea_, treno_, atteso] : casi) {
        std::vector<std::string> errori;
        for (const Diagnostica& d : di(linea_, treno_).elenco) {
            if (d.gravita == Gravita::errore) {
                errori.push_back(in_riga(d));
            }
        }
        EXPECT_EQ(errori, std::vector<std::string>{atteso});
    }
}

// The edited train carries two warnings: non-entra from an adhesion of 300 and
// parola-chiave-sconosciuta from "segnal". Options are applied one after another to the same
// SceltaAvvisi, so -Wnon-entra after -Wno-non-entra turns that warning back on.
TEST(Avvisi, CanBeTurnedOffOneByOneOrAll) {
    const auto scenario = test::descrizioni_scenario();
    const std::string treno = cambiato(cambiato(scenario.treno, "aderenza,    2000,    96",
                                                "aderenza,    2000,    300"),
                                       "segnale,    1850", "segnal,    1850");
    EXPECT_EQ(di(scenario.linea, treno).quante(Gravita::avviso), 2u);
    SceltaAvvisi senza_non_entra;
    ASSERT_TRUE(senza_non_entra.applica("-Wno-non-entra"));
    EXPECT_EQ(di(scenario.linea, treno, ConTracciato::si, senza_non_entra).quante(Gravita::avviso), 1u);
    ASSERT_TRUE(senza_non_entra.applica("-Wnon-entra"));
    EXPECT_EQ(di(scenario.linea, treno, ConTracciato::si, senza_non_entra).quante(Gravita::avviso), 2u);
    EXPECT_EQ(di(scenario.linea, treno, ConTracciato::si, SceltaAvvisi::nessuno()).quante(Gravita::avviso), 0u);
    // applica returns false for a name that is not a warning, so an unknown -Wno- option can be
    // reported rather than ignored.
    EXPECT_FALSE(SceltaAvvisi{}.applica("-Wno-nessuno"));
}

// A description of more slips than are kept: the first 10000 warnings of
// the file, then one note counting the rest.
TEST(Avvisi, PastTheLimitAFilesWarningsAreCountedInANote) {
    // Each "pendenz" line is an unknown keyword, so 10003 lines give 10003 warnings in linea.txt.
    // 10000 are kept and the rest are counted: 10003 - 10000 = 3. The note has no line, so in_riga
    // prints the file name alone.
    std::string linea = "[generale]\r\nlunghezza percorso, 2000\r\n[curve]\r\n";
    for (int i = 0; i < 10003; ++i) {
        linea += "pendenz,1000,5\r\n";
    }
    linea += "[fine]\r\n";
    const auto d = di(linea, "[generale]\r\n[fine]\r\n");
    EXPECT_EQ(d.quante(Gravita::avviso), 10000u);
    ASSERT_EQ(d.quante(Gravita::nota), 1u);
    const auto nota = std::find_if(d.elenco.begin(), d.elenco.end(),
                                   [](const Diagnostica& x) { return x.gravita == Gravita::nota; });
    EXPECT_EQ(in_riga(*nota), "linea.txt: nota: altri 3 avvisi non scritti: di un file se ne scrivono al piu' 10000");
}

// Line and train given the wrong way round: said once, of no line, on the
// description given as the line; the right way round, not at all.
TEST(Avvisi, DescriptionsGivenTheWrongWayRoundAreNamed) {
    const auto scenario = test::descrizioni_scenario();
    // Passing the train as the line and the line as the train draws many diagnostics. Among them
    // 'scambiate' must appear exactly once, and it must be given without a line number.
    const auto d = di(scenario.treno, scenario.linea);
    const auto scambiate = std::count_if(d.elenco.begin(), d.elenco.end(),
                                         [](const Diagnostica& x) { return x.codice == "scambiate"; });
    EXPECT_EQ(scambiate, 1);
    const auto avviso = std::find_if(d.elenco.begin(), d.elenco.end(),
                                     [](const Diagnostica& x) { return x.codice == "scambiate"; });
    ASSERT_NE(avviso, d.elenco.end());
    EXPECT_EQ(in_riga(*avviso),
              "linea.txt: avviso: treno.txt ha la lunghezza del percorso di una linea e linea.txt no: "
              "sembrano date in ordine inverso, prima va la descrizione della linea e poi quella del "
              "treno [-Wscambiate]");
}

// A slip that comes with fixes. Each Correzione holds a start {line, column}, an end {line,
// column} that is exclusive, the bytes found there, and the replacement. For example, "segnal"
// covers columns 1 to 7.
struct Riparabile {
    const char* nome;
    bool nel_treno;
    std::string vecchio;
    std::string nuovo;
    std::vector<Correzione> attese;
};

// Each fix is the one meant, by hand; applied, it leaves descriptions with
// no diagnostic at all.
TEST(Correzioni, ApplyingThemRemovesTheirWarningsAndAddsNone) {
    // Columns count bytes: the two-byte UTF-8 letter spans 77 to 79 and is replaced by a single
    // byte. An empty range such as 58:53–58:53 inserts text without removing any. The capitals
    // case expects one warning that carries two fixes.
    const std::vector<Riparabile> casi{
        {"misspelt keyword", true, "segnale,    1850", "segnal,    1850",
         {{{38, 1}, {38, 7}, "segnal", "segnale"}}},
        {"capitals", false, "progressiva chilometrica uno", "Progressiva chilometrica UNO",
         {{{3, 1}, {3, 12}, "Progressiva", "progressiva"}, {{3, 26}, {3, 29}, "UNO", "uno"}}},
        {"a tab before a number", true, "rallentamento,    2000,    60,  350",
         "rallentamento,    2000,    60,\t350", {{{36, 31}, {36, 32}, "\t", " "}}},
        {"a UTF-8 letter", true, "VALCHIARA'", "CITT\xC3\x80",
         {{{15, 77}, {15, 79}, "\xC3\x80", "\xC0"}}},
        {"no [fine]", true, "[codici]\r\n[fine]",
         "[codici]\r\nsegnale,    24500,   2, 5, 0,  0, 0,    2,  5,0,0, 0",
         {{{58, 53}, {58, 53}, "", "\r\n[fine]"}}},
    };
    const auto scenario = test::descrizioni_scenario();
    // Each slip must give exactly one diagnostic carrying the expected fixes. Those fixes are then
    // applied, none may be discarded, and the repaired pair is checked again for no diagnostic at
    // all.
    for (const Riparabile& caso : casi) {
        std::string linea = caso.nel_treno ? scenario.linea : cambiato(scenario.linea, caso.vecchio, caso.nuovo);
        std::string treno = caso.nel_treno ? cambiato(scenario.treno, caso.vecchio, caso.nuovo) : scenario.treno;
        const Diagnostiche prima = di(linea, treno);
        ASSERT_EQ(prima.elenco.size(), 1u) << caso.nome;
        EXPECT_EQ(prima.elenco[0].correzioni, caso.attese) << caso.nome;
        // A reference to whichever text was edited. Assigning the repaired text through it changes
        // the very string that the recheck passes to di.
        std::string& corretto = caso.nel_treno ? treno : linea;
        const TestoCorretto applicato = applica(corretto, prima.elenco[0].correzioni);
        EXPECT_EQ(applicato.scartate, 0u) << caso.nome;
        corretto = applicato.testo;
        EXPECT_EQ(righe(di(linea, treno)), std::vector<std::string>{}) << caso.nome;
    }
    // Where the meaning is in doubt, the warning alone: a tab among the
    // digits, and a UTF-8 letter with no byte of the set.
    const std::pair<std::string, std::string> in_dubbio[] = {
        {"rallentamento,    2000,    60,  350", "rallentamento,    2000,    60,  3\t50"},
        {"VALCHIARA'", "CITT\xE2\x82\xAC"},
    };
    // These slips must still give exactly one warning, but with no fix attached.
    for (const auto& [vecchio, nuovo] : in_dubbio) {
        const Diagnostiche d = di(scenario.linea, cambiato(scenario.treno, vecchio, nuovo));
        ASSERT_EQ(d.elenco.size(), 1u) << nuovo;
        EXPECT_TRUE(d.elenco[0].correzioni.empty()) << nuovo;
    }
}

TEST(Correzioni, OnlyThoseThatFindTheirBytesAndOverlapNoneAreApplied) {
    const std::vector<Correzione> correzioni{
        {{2, 1}, {2, 2}, "z", "q"},    // the line holds "d"
        {{1, 1}, {1, 2}, "a", "x"},
        {{1, 1}, {1, 3}, "ab", "y"},   // overlaps the one before
        {{2, 4}, {2, 4}, "", "!"},     // at the end of the line
        {{3, 1}, {3, 1}, "", "?"},     // no such line
    };
    const TestoCorretto t = applica("abc\r\ndef", correzioni);
    EXPECT_EQ(t.testo, "xbc\r\ndef!");
    EXPECT_EQ(t.scartate, 3u);
    EXPECT_EQ(t.applicate.size(), 2u);
}

// correggi rewrites both descriptions and tells each fix; a second run
// finds nothing left to fix.
TEST(Correzioni, CorreggiRewritesTheFilesAndTellsWhatItChanged) {
    const auto scenario = test::descrizioni_scenario();
    test::CartellaTemporanea cartella;
    const auto linea = (cartella / "linea.txt").string();
    const auto treno = (cartella / "treno.txt").string();
    test::scrivi(linea, cambiato(scenario.linea, "progressiva chilometrica uno",
                                 "Progressiva chilometrica uno"));
    test::scrivi(treno, cambiato(cambiato(scenario.treno, "segnale,    1850", "segnal,    1850"),
                                 "[codici]\r\n[fine]",
                                 "[codici]\r\nsegnale,    24500,   2, 5, 0,  0, 0,    2,  5,0,0, 0"));
    // For each file, the tool prints one line per fix applied and then a count. Columns in the
    // output match the fixes: the missing [fine] is inserted at 58:53. The files are rewritten in
    // place, so the line then equals the untouched scenario.
    const auto esito = test::strumento({"correggi", linea, treno});
    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(esito.uscita, linea + ":3:1: correzione: 'Progressiva' diventa 'progressiva'\n" + linea +
                                ": 1 correzione applicata\n" + treno +
                                ":38:1: correzione: 'segnal' diventa 'segnale'\n" + treno +
                                ":58:53: correzione: aggiungere '\\r\\n[fine]'\n" + treno +
                                ": 2 correzioni applicate\n");
    EXPECT_EQ(test::leggi(linea), scenario.linea);
    EXPECT_EQ(test::leggi(treno),
              cambiato(scenario.treno, "[codici]\r\n[fine]",
                       "[codici]\r\nsegnale,    24500,   2, 5, 0,  0, 0,    2,  5,0,0, 0\r\n[fine]"));
    // After the rewrite nothing is left to fix in either file. Giving the same file as both line
    // and train makes the tool fail.
    const auto di_nuovo = test::strumento({"correggi", linea, treno});
    EXPECT_EQ(di_nuovo.uscita, linea + ": nessuna correzione\n" + treno + ": nessuna correzione\n");
    EXPECT_EQ(test::strumento({"correggi", linea, linea}).stato, stato::fallito);
}

// Any list of descriptions: a pair known by its names, whatever the order
// given, and a train with no line of its own, each told in the order named.
TEST(Correzioni, CorreggiTakesAnyListOfDescriptions) {
    const auto scenario = test::descrizioni_scenario();
    test::CartellaTemporanea cartella;
    const auto linea = (cartella / "Collina_linea.txt").string();
    const auto treno = (cartella / "Collina_7-.txt").string();
    const auto solo = (cartella / "altro.txt").string();
    test::scrivi(linea, cambiato(scenario.linea, "progressiva chilometrica uno", "Progressiva chilometrica uno"));
    test::scrivi(treno, cambiato(scenario.treno, "segnale,    1850", "segnal,    1850"));
    test::scrivi(solo, cambiato(scenario.treno, "numero vetture,    4", "numero vetture,\t4"));
    // The files are passed as train, lone file, line, and the output follows that order. The lone
    // file has a tab after "numero vetture,", which is 15 bytes long, so the tab is at column 16.
    // A call with no files fails.
    const auto esito = test::strumento({"correggi", treno, solo, linea});
    EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(esito.uscita, treno + ":38:1: correzione: 'segnal' diventa 'segnale'\n" + treno +
                                ": 1 correzione applicata\n" + solo + ":2:16: correzione: '\\t' diventa ' '\n" +
                                solo + ": 1 correzione applicata\n" + linea +
                                ":3:1: correzione: 'Progressiva' diventa 'progressiva'\n" + linea +
                                ": 1 correzione applicata\n");
    EXPECT_EQ(test::leggi(linea), scenario.linea);
    EXPECT_EQ(test::leggi(treno), scenario.treno);
    EXPECT_EQ(test::leggi(solo), cambiato(scenario.treno, "numero vetture,    4", "numero vetture, 4"));
    EXPECT_EQ(test::strumento({"correggi"}).stato, stato::fallito);
}

// Warnings tell about the compilation and never change it: the same files
// whether they are all on, all off, or the program's own compiler runs.
TEST(Avvisi, NeverChangeTheCompiledBytes) {
    // The edited train combines four warning-bearing slips: an adhesion of 300, a signal short of
    // a value, a speed of 83, and a station time that goes backward. The loop runs both the
    // untouched pair and this edited one.
    const auto scenario = test::descrizioni_scenario();
    const std::string treno = cambiato(
        cambiato(cambiato(cambiato(scenario.treno, "aderenza,    2000,    96", "aderenza,    2000,    300"),
                          ",0,0, 0\r\nsegnale,    3400", ",0,0\r\nsegnale,    3400"),
                 "velocita,      50,    90", "velocita,      50,    83"),
        "17,45, 0, SARVEDANO", "17,05, 0, SARVEDANO");
    const Identita id = identita_scenario();
    for (const auto& [linea, treno_] : {std::pair{scenario.linea, scenario.treno},
                                       std::pair{scenario.linea, treno}}) {
        // The same pair is compiled three ways: with warnings all on, with them all off, and
        // through compila directly. Each of the three compiled files must have the same bytes in
        // all three, and the reports recorded in the model must match too.
        const auto tutti = di(linea, treno_);
        const auto nessuno = di(linea, treno_, ConTracciato::si, SceltaAvvisi::nessuno());
        const auto programma = compila(linea, treno_, id, ConTracciato::si);
        const auto nomi = file_compilati(programma, id);
        ASSERT_EQ(nomi.size(), 3u);
        for (const std::string& nome : nomi) {
            EXPECT_EQ(tutti.compilazione.cartella.read(nome), programma.cartella.read(nome)) << nome;
            EXPECT_EQ(nessuno.compilazione.cartella.read(nome), programma.cartella.read(nome)) << nome;
        }
        EXPECT_EQ(tutti.compilazione.modello.segnalazioni, programma.modello.segnalazioni);
    }
}

// Descriptions damaged at random, the same way on every run: the
// diagnostics never fail, name a place inside the file, end with the error
// the compilation ends with, and leave the compiled files as the program's
// compiler makes them.
// The scenario's descriptions with one to three random cuts or insertions,
// in the train for even `prova`, in the line for odd.
test::Descrizioni danneggiate(std::mt19937& caso, int prova) {
    // Pieces to insert: separators, line breaks, digits, a two-byte UTF-8 sequence, a long number,
    // and keyword or section starts. These make slips of the kinds the other tests name.
    static const std::vector<std::string> innesti{",", "\r\n", "-", "9", "x", "\t", " ", "\xC3\x80",
                                                  "99999", "segnale,", "[fine]", "curvad3,"};
    test::Descrizioni d = test::descrizioni_scenario();
    // The number of edits is 1 + prova % 3, so 1, 2 or 3. A cut happens when the draw is divisible
    // by 3 and the position lies inside the text, and it removes 1 to 8 bytes, fewer at the end of
    // the text. Otherwise a piece is inserted, which may be at the very end.
    std::string& guasto = prova % 2 == 0 ? d.treno : d.linea;
    for (int n = 0; n < 1 + prova % 3; ++n) {
        const std::size_t dove = caso() % (guasto.size() + 1);
        // caso() is called before the bounds check every time, so the number of draws per edit
        // does not depend on the text. With a fixed seed the damage is the same on every run.
        if (caso() % 3 == 0 && dove < guasto.size()) {
            guasto.erase(dove, 1 + caso() % 8);
        } else {
            guasto.insert(dove, innesti[caso() % innesti.size()]);
        }
    }
    return d;
}

TEST(Avvisi, AnyDamagedDescriptionGetsSoundDiagnostics) {
    const Identita id = identita_scenario();
    std::mt19937 caso(16);
    const auto righe_di = [](const std::string& testo) {
        return static_cast<int32_t>(std::count(testo.begin(), testo.end(), '\n')) + 1;
    };
    // Seed 16 and 300 trials. Every diagnostic must name one of the two files and a line within
    // that file. It must have a column of at least 1 unless it has no line. Its last error must
    // carry the code the compilation ends with, whether a fatal code or the model's codice_errore.
    for (int prova = 0; prova < 300; ++prova) {
        const auto [linea, treno] = danneggiate(caso, prova);
        const Diagnostiche d = di(linea, treno);
        const Compilazione programma = compila(linea, treno, id, ConTracciato::si);
        const Modello& modello = d.compilazione.modello;
        std::optional<std::string> ultimo_errore;
        for (const Diagnostica& x : d.elenco) {
            const bool in_linea = x.file == "linea.txt";
            ASSERT_TRUE(in_linea || x.file == "treno.txt") << prova;
            ASSERT_GE(x.riga, 0) << prova;
            ASSERT_LE(x.riga, righe_di(in_linea ? linea : treno)) << prova << " " << in_riga(x);
            ASSERT_TRUE(x.riga == 0 || x.colonna >= 1) << prova << " " << in_riga(x);
            if (x.gravita == Gravita::errore) {
                ultimo_errore = x.codice;
            }
        }
        const auto codice_finale = programma.fatale ? *programma.fatale : modello.codice_errore;
        // When the compilation ends with codice::nessuno, no error at all may appear. An error
        // must never be reported for a compilation that succeeded.
        if (codice_finale != codice::nessuno) {
            ASSERT_EQ(ultimo_errore, std::to_string(codice_finale)) << prova;
        } else {
            ASSERT_FALSE(ultimo_errore) << prova;
        }
        EXPECT_EQ(modello.posizione_errore, programma.modello.posizione_errore) << prova;
        for (const std::string& nome : file_compilati(programma, id)) {
            ASSERT_EQ(d.compilazione.cartella.read(nome), programma.cartella.read(nome)) << prova;
        }
    }
}

// check measures the plan but lays none: on damaged descriptions, on curves
// at the plan's limits and on a long generated line it tells exactly what a
// compilation that lays the plan tells, and the table and cells are the same.
TEST(Avvisi, CheckWithoutLayingThePlanTellsTheSame) {
    const Identita id = identita_scenario();
    // Compiles the same pair twice and changes only modo_piano before the second run, so any
    // difference comes from measuring instead of laying. The diagnostic text, the recorded
    // reports, the error position and the fatal code must match. The measured model holds no
    // tracciato.
    const auto uguali = [&id](const std::string& linea, const std::string& treno, const std::string& nome) {
        CoppiaDescrizioni coppia{linea, "linea.txt", treno, "treno.txt", id, ConTracciato::si, {}};
        const Diagnostiche posato = diagnostica(coppia);
        coppia.modo_piano = ModoPiano::misurato;
        const Diagnostiche misurato = diagnostica(coppia);
        EXPECT_EQ(righe(misurato), righe(posato)) << nome;
        const Modello& m = misurato.compilazione.modello;
        EXPECT_EQ(m.segnalazioni, posato.compilazione.modello.segnalazioni) << nome;
        EXPECT_EQ(m.posizione_errore, posato.compilazione.modello.posizione_errore) << nome;
        EXPECT_EQ(misurato.compilazione.fatale, posato.compilazione.fatale) << nome;
        EXPECT_TRUE(m.tracciato.empty()) << nome;
        const auto nomi = file_compilati(posato.compilazione, id);
        // The measured run produces one compiled file fewer than the laid one, or none when the
        // laid one produces none. The table and the cells are compared only where the laid run
        // wrote them.
        EXPECT_EQ(file_compilati(misurato.compilazione, id).size(), nomi.empty() ? 0 : nomi.size() - 1)
            << nome;
        for (const std::string& file : {nome_tabella_compilata(id), nome_celle_compilate(id)}) {
            if (posato.compilazione.cartella.exists(file)) {
                EXPECT_EQ(misurato.compilazione.cartella.read(file),
                          posato.compilazione.cartella.read(file))
                    << nome << " " << file;
            }
        }
    };
    const std::string treno = test::descrizioni_scenario().treno;
    const auto linea = [](int32_t lunghezza, const std::string& righe) {
        return "[generale]\r\nlunghezza percorso, " + std::to_string(lunghezza) +
               "\r\n[curve]\r\n" + righe + "[fine]\r\n";
    };
    // The plan of a line of L metres has L + 7001; a curve may end at
    // L + 6998, and the laying stops past metre 1000000.
    const std::pair<std::string, std::string> curve[] = {
        {"to the last metre laid", linea(8000, "curvad1, 7900, 7098\r\n")},
        {"past the last metre laid", linea(8000, "curvad1, 7900, 7099\r\n")},
        {"two past the limit, one refused", linea(8000, "curvas2, 100, 50\r\ncurvad1, 7900, 7099\r\n")},
        {"laid past metre 1000000", linea(1000000, "curvad1, 999800, 1000\r\n")},
        {"ending at metre 1000000", linea(1000000, "curvad1, 999800, 200\r\npendenza, 999850, 4\r\n")},
        {"behind the last one", linea(8000, "curvad1, 500, 100\r\ncurvas1, 300, 10\r\n")},
        {"without a class", linea(8000, "curva, 100, 50\r\n")},
    };
    for (const auto& [nome, descrizione] : curve) {
        uguali(descrizione, treno, nome);
    }
    const banco::LineaGenerata generata = banco::genera_linea(10000);
    uguali(generata.linea, generata.treno, "generated line");
    // Seed 19 gives a different set of damaged pairs from the one the previous test uses.
    std::mt19937 caso(19);
    for (int prova = 0; prova < 200; ++prova) {
        const auto [linea_guasta, treno_guasto] = danneggiate(caso, prova);
        uguali(linea_guasta, treno_guasto, "damaged " + std::to_string(prova));
    }
}

// The SARIF log, field by field as SARIF 2.1.0 lays them out.
TEST(FormatiDiagnostiche, SarifHoldsEveryDiagnostic) {
    // Four diagnostics: a warning with a fix whose text holds a single-byte letter, an error and a
    // note on the same spot, and an error with no line on a file whose name has a space and UTF-8
    // bytes.
    const std::vector<Diagnostica> elenco{
        {"treno.txt", 38, 1, Gravita::avviso, "parola-chiave-sconosciuta", "'segnal\xE8' ...",
         {{{38, 1}, {38, 8}, "segnal\xE8", "segnale"}}},
        {"treno.txt", 15, 14, Gravita::errore, "8", "posizione ..."},
        {"treno.txt", 15, 14, Gravita::nota, "8", "la lettura ..."},
        {"a b/treno \xC3\xA8.txt", 0, 0, Gravita::errore, "1250", "la cella 1 ..."},
    };
    const json log = json::parse(in_sarif(elenco));
    EXPECT_EQ(log["version"], "2.1.0");
    EXPECT_EQ(log["$schema"], "https://json.schemastore.org/sarif-2.1.0.json");
    ASSERT_EQ(log["runs"].size(), 1u);
    const json& run = log["runs"][0];
    EXPECT_EQ(run["tool"]["driver"]["name"], "scenario-tool");
    EXPECT_TRUE(run["tool"]["driver"]["informationUri"].get<std::string>().starts_with("file:///"));
    EXPECT_EQ(run["columnKind"], "unicodeCodePoints");
    const json& regole = run["tool"]["driver"]["rules"];
    // Rules list every code first and then every warning. The first warning's rule therefore sits
    // at index codici.size(), and a warning result's ruleIndex must point to the rule with its own
    // id.
    ASSERT_EQ(regole.size(), codici.size() + avvisi.size());
    EXPECT_EQ(regole[0]["id"], "1");
    EXPECT_EQ(regole[codici.size()]["id"], "valori-mancanti");
    const json& risultati = run["results"];
    ASSERT_EQ(risultati.size(), 4u);
    const json& primo = risultati[0];
    EXPECT_EQ(primo["ruleId"], "parola-chiave-sconosciuta");
    EXPECT_EQ(regole[primo["ruleIndex"].get<std::size_t>()]["id"], "parola-chiave-sconosciuta");
    EXPECT_EQ(primo["level"], "warning");
    // The description's single-byte letter decoded: U+00E8.
    EXPECT_EQ(primo["message"]["text"], "'segnal\xC3\xA8' ...");
    const json& correzione = primo["fixes"][0]["artifactChanges"][0];
    EXPECT_EQ(correzione["artifactLocation"]["uri"], "treno.txt");
    EXPECT_EQ(correzione["replacements"][0]["deletedRegion"],
              (json{{"startLine", 38}, {"startColumn", 1}, {"endLine", 38}, {"endColumn", 8}}));
    EXPECT_EQ(correzione["replacements"][0]["insertedContent"]["text"], "segnale");
    // A result with no fixes has no "fixes" key at all, while the warning's single fix carries a
    // deleted region and the inserted text.
    EXPECT_FALSE(risultati[1].contains("fixes"));
    const json& posto = primo["locations"][0]["physicalLocation"];
    EXPECT_EQ(posto["artifactLocation"]["uri"], "treno.txt");
    EXPECT_EQ(posto["region"]["startLine"], 38);
    EXPECT_EQ(posto["region"]["startColumn"], 1);
    EXPECT_EQ(risultati[1]["level"], "error");
    EXPECT_EQ(risultati[1]["ruleId"], "8");
    EXPECT_EQ(risultati[2]["level"], "note");
    // Without a line, the file alone; its name as a URI.
    const json& senza_riga = risultati[3]["locations"][0]["physicalLocation"];
    // A diagnostic with no line gives a location with no region. Its file name is percent-encoded
    // into a URI: a space becomes %20.
    EXPECT_FALSE(senza_riga.contains("region"));
#ifndef _WIN32
    // On Windows a file name comes in the system's code page, where these
    // bytes are two other letters.
    EXPECT_EQ(senza_riga["artifactLocation"]["uri"], "a%20b/treno%20%C3%A8.txt");
#endif
}

TEST(FormatiDiagnostiche, JsonAndTheCountOnStandardError) {
    const auto scenario = test::descrizioni_scenario();
    test::CartellaTemporanea cartella;
    const auto linea = (cartella / "linea.txt").string();
    const auto treno = (cartella / "treno.txt").string();
    test::scrivi(linea, scenario.linea);
    test::scrivi(treno, cambiato(cambiato(scenario.treno, "numero vetture", "numero vettura"),
                                 "stazione,    1300", "stazione,    1325"));
    const auto esito = test::strumento(test::con_nomi({"check", linea, treno, "--formato", "json"}));
    EXPECT_EQ(esito.stato, stato::errori);
    EXPECT_EQ(esito.errori, "1 errore, 1 avviso\n");
    const json uscita = json::parse(esito.uscita);
    ASSERT_EQ(uscita["diagnostiche"].size(), 3u);
    EXPECT_EQ(uscita["diagnostiche"][0]["codice"], "parola-chiave-sconosciuta");
    EXPECT_EQ(uscita["diagnostiche"][0]["riga"], 2);
    const json& errore = uscita["diagnostiche"][1];
    EXPECT_EQ(errore["file"], treno);
    EXPECT_EQ(errore["riga"], 15);
    EXPECT_EQ(errore["colonna"], 14);
    EXPECT_EQ(errore["gravita"], "errore");
    EXPECT_EQ(errore["codice"], "8");
    EXPECT_EQ(uscita["diagnostiche"][2]["gravita"], "nota");

    // A message that quotes bytes of the single-byte set has them decoded,
    // and a fix comes with the range it replaces.
    test::scrivi(treno, cambiato(scenario.treno, "segnale,    1850", "segnal\xE8,    1850"));
    const auto latino = test::strumento(test::con_nomi({"check", linea, treno, "--formato", "json"}));
    EXPECT_EQ(latino.stato, stato::pulito) << latino.errori;
    const json avviso = json::parse(latino.uscita)["diagnostiche"][0];
    EXPECT_EQ(avviso["messaggio"],
              "'segnal\xC3\xA8' non contiene nessuna parola chiave: la riga non e' letta; forse "
              "'segnale'?");
    EXPECT_EQ(avviso["correzioni"],
              json::parse(R"([{"riga": 38, "colonna": 1, "riga_fine": 38, "colonna_fine": 8,
                               "prima": "segnal\u00e8", "testo": "segnale"}])"));
    // In JSON the key "correzioni" holds an empty array on a diagnostic with no fix, whereas SARIF
    // omits "fixes" for such a result.
    EXPECT_EQ(uscita["diagnostiche"][1]["correzioni"], json::array());
}

TEST(FormatiDiagnostiche, WarningsAsErrorsChangeOnlyTheStatus) {
    const auto scenario = test::descrizioni_scenario();
    test::CartellaTemporanea cartella;
    const auto linea = (cartella / "linea.txt").string();
    const auto treno = (cartella / "treno.txt").string();
    test::scrivi(linea, scenario.linea);
    test::scrivi(treno, cambiato(scenario.treno, "segnale,    1850", "segnal,    1850"));
    // A warning alone leaves the status pulito. --avvisi-come-errori turns it into errori, yet the
    // count still calls it a warning. Switching that warning off makes the run pulito again, while
    // an unknown warning name makes it fail.
    EXPECT_EQ(test::strumento(test::con_nomi({"check", linea, treno})).stato, stato::pulito);
    const auto severo = test::strumento(test::con_nomi({"check", linea, treno, "--avvisi-come-errori"}));
    EXPECT_EQ(severo.stato, stato::errori);
    EXPECT_NE(severo.errori.find("0 errori, 1 avviso\n"), std::string::npos);
    EXPECT_EQ(test::strumento(test::con_nomi({"check", linea, treno, "--avvisi-come-errori", "-Wno-parola-chiave-sconosciuta"}))
                  .stato,
              stato::pulito);
    EXPECT_EQ(test::strumento(test::con_nomi({"check", linea, treno, "-Wno-segnale"})).stato, stato::fallito);
    // The name or option most likely meant, when one is.
    const std::pair<std::vector<std::string>, std::string> sviste[] = {
        {{"-Wno-tabulazioni"}, "avviso sconosciuto \"-Wno-tabulazioni\"; forse -Wno-tabulazione?"},
        {{"-Wmaiuscolo"}, "avviso sconosciuto \"-Wmaiuscolo\"; forse -Wmaiuscole?"},
        {{"-Wsegnale"}, "avviso sconosciuto \"-Wsegnale\"\n"},
        {{"--formatto", "json"}, "opzione sconosciuta per check: --formatto; forse --formato?"},
        {{"--avvisi-come-errore"},
         "opzione sconosciuta per check: --avvisi-come-errore; forse --avvisi-come-errori?"},
    };
    for (const auto& [opzioni, messaggio] : sviste) {
        std::vector<std::string> argomenti{"check", linea, treno};
        argomenti.insert(argomenti.end(), opzioni.begin(), opzioni.end());
        const auto esito = test::strumento(argomenti);
        EXPECT_EQ(esito.stato, stato::fallito);
        EXPECT_NE(esito.errori.find(messaggio), std::string::npos) << esito.errori;
    }
    EXPECT_EQ(test::strumento(test::con_nomi({"check", linea, treno, "--formato", "xml"})).stato, stato::fallito);
}

// Code numbers must be distinct and each must have a meaning. The listed numbers are 13 + 8 + 2 +
// 3 + 2 = 28, which matches the size of the set, and each must also resolve through
// significato_codice.
TEST(TabellaDeiCodici, EveryCodeAndWarningHasAMeaning) {
    std::set<int32_t> numeri;
    for (const VoceCodice& voce : codici) {
        EXPECT_FALSE(voce.significato.empty()) << voce.numero;
        EXPECT_TRUE(numeri.insert(voce.numero).second) << voce.numero;
    }
    // Every code the compiler may record, and the two fatal ones.
    for (const int32_t numero : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19,
                                 20, 21, 22, 24, 25, 101, 102, 103, 1250, 1251}) {
        EXPECT_FALSE(significato_codice(numero).empty()) << numero;
    }
    EXPECT_EQ(numeri.size(), 28u);
    std::set<std::string_view> nomi;
    // Each warning's enum value must equal its position in avvisi, so the enum can index the
    // table. Names are unique and made only of lowercase letters and hyphens, the form that
    // follows -W and -Wno-.
    for (std::size_t i = 0; i < avvisi.size(); ++i) {
        const VoceAvviso& voce = avvisi[i];
        EXPECT_EQ(static_cast<std::size_t>(voce.avviso), i) << voce.nome;
        EXPECT_FALSE(voce.significato.empty()) << voce.nome;
        EXPECT_TRUE(nomi.insert(voce.nome).second) << voce.nome;
        EXPECT_EQ(voce.nome.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos)
            << voce.nome;
    }
    for (const VoceCausa& causa : cause_lettura) {
        EXPECT_FALSE(causa.significato.empty());
    }
}

}  // namespace
}  // namespace scenario::autore
