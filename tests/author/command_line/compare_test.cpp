// confronta: two versions of this scenario, compiled, told apart in an
// author's words.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "author/command_line/dispatch.h"
#include "author/command_line/exit_status.h"
#include "tests/author/author_fixture.h"
#include "tests/support/test_support.h"

namespace scenario::autore {
namespace {

using test::Esito;
using test::strumento;

std::string sostituito(std::string testo, const std::string& da, const std::string& a) {
    const std::size_t dove = testo.find(da);
    EXPECT_NE(dove, std::string::npos) << da;
    return dove == std::string::npos ? testo : testo.replace(dove, da.size(), a);
}

// The scenario's descriptions and an edited copy, each compiled into a
// folder of its own.
class Confronto : public ::testing::Test {
protected:
    // Writes the pair under `cartella` as the program names it and compiles
    // it into `compilati`.
    void compila(const test::Descrizioni& d, const test::CartellaTemporanea& cartella,
                 const test::CartellaTemporanea& compilati) {
        test::scrivi(cartella / nome_descrizione_linea(id), d.linea);
        test::scrivi(cartella / nome_descrizione_treno(id), d.treno);
        const Esito esito = strumento({"compile", linea(cartella), treno(cartella), "-o",
                                       compilati.percorso().string()});
        ASSERT_EQ(esito.stato, stato::pulito) << esito.errori;
    }
    std::string linea(const test::CartellaTemporanea& c) const { return (c / nome_descrizione_linea(id)).string(); }
    std::string treno(const test::CartellaTemporanea& c) const { return (c / nome_descrizione_treno(id)).string(); }

    Esito confronta(const test::Descrizioni& modificate, const std::vector<std::string>& opzioni = {}) {
        compila(originali, sorgenti_a, a);
        compila(modificate, sorgenti_b, b);
        std::vector<std::string> comando{"confronta", a.percorso().string(), b.percorso().string()};
        comando.insert(comando.end(), opzioni.begin(), opzioni.end());
        return strumento(comando);
    }
    // The scenario against itself with `da` replaced by `con` in one description.
    Esito con_modifica(bool nella_linea, const std::string& da, const std::string& con,
                       const std::vector<std::string>& opzioni = {}) {
        test::Descrizioni modificate = originali;
        std::string& testo = nella_linea ? modificate.linea : modificate.treno;
        testo = sostituito(testo, da, con);
        return confronta(modificate, opzioni);
    }

    const Identita id = identita_scenario();
    const test::Descrizioni originali = test::descrizioni_scenario();
    test::CartellaTemporanea sorgenti_a;
    test::CartellaTemporanea sorgenti_b;
    test::CartellaTemporanea a;
    test::CartellaTemporanea b;
};

TEST_F(Confronto, SameBytesSayNothing) {
    const Esito cartelle = confronta(originali);
    EXPECT_EQ(cartelle.stato, stato::pulito);
    EXPECT_EQ(cartelle.uscita, "");
    EXPECT_EQ(cartelle.errori, "");
    // The same pair given as descriptions, compiled in memory.
    const Esito descrizioni = strumento({"confronta", linea(sorgenti_a), treno(sorgenti_a),
                                         linea(sorgenti_b), treno(sorgenti_b)});
    EXPECT_EQ(descrizioni.stato, stato::pulito) << descrizioni.errori;
    EXPECT_EQ(descrizioni.uscita, "");
}

// One edit, and every line it must give.
struct Modifica {
    bool nella_linea;
    std::string da;
    std::string a;
    std::vector<std::string> righe;
};

TEST_F(Confronto, EachEditIsToldWhereAndFromWhatToWhat) {
    const Modifica modifiche[] = {
        // The gradient of 3 per mille from 3000 m holds up to the next
        // line's 7000 m: cells 60 to 139.
        {true, "pendenza,  3000,   3", "pendenza,  3000,   4",
         {"da km 3.000 a km 7.000: pendenza da 3 per mille a 4 per mille"}},
        // The second station, entry 2 of the table.
        {false, "VALCHIARA'", "VALCHIARO",
         {"voce 2 della tabella: stazione \"VALCHIARA'\" a 1300 m, nome da \"VALCHIARA'\" a "
          "\"VALCHIARO\""}},
        // The signboard's text is entry 80, the first one downwards.
        {true, "(PONTE SUL TORBIO)", "(PONTE SUL TEVERE)",
         {"voce 80 della tabella: testo del cartello \"(PONTE SUL TORBIO)\", nome da "
          "\"(PONTE SUL TORBIO)\" a \"(PONTE SUL TEVERE)\""}},
        // A station moved by 50 m carries its 200 m zone, 100 m either side.
        {false, "stazione,    2650, 26,  200", "stazione,    2700, 26,  200",
         {"voce 3 della tabella: stazione \"ROSSAVELLA\" a 2650 m, inizio da 2550 a 2600",
          "voce 3 della tabella: stazione \"ROSSAVELLA\" a 2650 m, fine da 2750 a 2800",
          "voce 3 della tabella: stazione \"ROSSAVELLA\" a 2650 m, posizione da 2650 a 2700"}},
    };
    for (const Modifica& m : modifiche) {
        SCOPED_TRACE(m.a);
        const Esito esito = con_modifica(m.nella_linea, m.da, m.a);
        EXPECT_EQ(esito.stato, stato::errori) << esito.errori;
        std::string attese;
        for (const std::string& riga : m.righe) {
            attese += riga + "\n";
        }
        EXPECT_EQ(esito.uscita, attese);
    }
}

// The board moved from 500 m to 550 m: an object less on one cell and the
// same one more on the next. A board at P m stands on cell P / 50 + 1.
TEST_F(Confronto, RemovedObjectIsNamedOnItsCellAsJson) {
    const Esito esito = con_modifica(true, "indicatori_vmax,  500,", "indicatori_vmax,  550,",
                                     {"--formato", "json"});
    ASSERT_EQ(esito.stato, stato::errori) << esito.errori;
    const auto differenze = nlohmann::json::parse(esito.uscita).at("differenze");
    ASSERT_GE(differenze.size(), 2u);
    EXPECT_EQ(differenze[0].at("azione"), "tolto");
    EXPECT_EQ(differenze[0].at("genere"), "indicatori di velocita'");
    EXPECT_EQ(differenze[0].at("dove"), "a 500 m (cella 11)");
    EXPECT_EQ(differenze[1].at("azione"), "aggiunto");
    EXPECT_EQ(differenze[1].at("dove"), "a 550 m (cella 12)");
    EXPECT_EQ(differenze[0].at("oggetto"), differenze[1].at("oggetto"));
}

// The signal at 1850 m (cell 38, as a point at P m stands on cell P / 50 +
// 1) with its first aspect pair 2 4 made 2 5: its first value, 42, becomes
// 52, and the line says what the signal becomes in the profile's words.
TEST_F(Confronto, ChangedObjectGivesItsFieldAndWhatItBecomes) {
    const Esito esito = con_modifica(false, "segnale,    1850,   2, 4,", "segnale,    1850,   2, 5,");
    EXPECT_EQ(esito.stato, stato::errori) << esito.errori;
    EXPECT_TRUE(esito.uscita.starts_with("a 1850 m (cella 38): segnale s1/d1 ")) << esito.uscita;
    EXPECT_NE(esito.uscita.find(", dato1 da 42 a 52: diventa segnale s1/d1 "), std::string::npos)
        << esito.uscita;
}

// A curve of another radius changes the plan alone: still a difference,
// told as the metres where the two plans part.
TEST_F(Confronto, PlanAloneChangedIsADifference) {
    const Esito esito = con_modifica(true, "curvas2,  7000,  2550", "curvas2,  7000,  2500");
    EXPECT_EQ(esito.stato, stato::errori) << esito.errori;
    EXPECT_TRUE(esito.uscita.starts_with("dal metro ")) << esito.uscita;
    EXPECT_TRUE(esito.uscita.ends_with(": curve del tracciato cambiate\n")) << esito.uscita;
    EXPECT_EQ(std::count(esito.uscita.begin(), esito.uscita.end(), '\n'), 1) << esito.uscita;
}

TEST_F(Confronto, WrongArgumentsAreAUsageError) {
    const Esito tre = strumento({"confronta", "a", "b", "c"});
    EXPECT_EQ(tre.stato, stato::fallito);
    EXPECT_NE(tre.errori.find("due CARTELLE, o due coppie"), std::string::npos) << tre.errori;
    const Esito formato = strumento({"confronta", "a", "b", "--formato", "sarif"});
    EXPECT_EQ(formato.stato, stato::fallito);
}

}  // namespace
}  // namespace scenario::autore
