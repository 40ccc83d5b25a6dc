// The playground page's engine, natively: what it reports of two texts and
// the files it hands over, held against the tool's own compilation.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "author/playground/playground.h"
#include "tests/author/author_fixture.h"

namespace scenario::autore {
namespace {

using nlohmann::json;

// Names handed to the page along with the texts; the train's name is the one quoted at the head of
// the expected diagnostic.
constexpr std::string_view nome_linea = "Collina_linea.txt";
constexpr std::string_view nome_treno = "Collina_7-.txt";

TEST(Playground, AMisspeltKeywordIsReportedOnItsDescriptionAndTheFilesAreThoseOfCompile) {
    test::Descrizioni testi = test::descrizioni_scenario();
    const std::size_t segnale = testi.treno.find("segnale,    1850");
    ASSERT_NE(segnale, std::string::npos);
    // Offset 6 is the final 'e' of "segnale", so the line becomes "segnal,    1850", holds no
    // keyword and draws the warning below.
    testi.treno.erase(segnale + 6, 1);
    const EsitoPagina esito = esito_della_pagina(testi.linea, nome_linea, testi.treno, nome_treno);

    const json atteso = json::parse(R"({"diagnostiche": [{"descrizione": 1, "riga": 38, "colonna": 1,
        "gravita": "avviso", "codice": "parola-chiave-sconosciuta",
        "testo": "Collina_7-.txt:38:1: avviso: 'segnal' non contiene nessuna parola chiave: la riga non e' letta; forse 'segnale'? [-Wparola-chiave-sconosciuta]"}],
        "errori": 0})");
    // Comparing parsed JSON ignores key order and spacing; zero errors means a warning alone still
    // lets the three files be handed over.
    EXPECT_EQ(json::parse(esito.rapporto), atteso);

    // Named as compile names them from these descriptions' names.
    const Identita id{"Collina", "7"};
    // The page's files must match, name for name and byte for byte, those of compiling the same
    // texts with the plan included.
    const Compilazione compilata = compila(testi.linea, testi.treno, id, ConTracciato::si);
    ASSERT_EQ(esito.file, file_compilati(compilata, id));
    ASSERT_EQ(esito.file.size(), 3U);
    for (std::size_t i = 0; i < esito.file.size(); ++i) {
        EXPECT_TRUE(esito.contenuto(i) == compilata.cartella.read(esito.file[i])) << esito.file[i];
    }
    EXPECT_EQ(json::parse(disegno_per_la_pagina(esito))["titolo"], "Collina, treno 7");
}

TEST(Playground, WithoutCellsThereIsNoFileAndNoDrawing) {
    const test::Descrizioni testi = test::descrizioni_scenario();
    // An empty line text gives no cells: the report counts errors, no file is handed over, and the
    // drawing serialises as JSON null.
    const EsitoPagina esito = esito_della_pagina("", nome_linea, testi.treno, nome_treno);
    const json rapporto = json::parse(esito.rapporto);
    EXPECT_GT(rapporto["errori"].get<int>(), 0);
    EXPECT_TRUE(esito.file.empty());
    EXPECT_EQ(disegno_per_la_pagina(esito), "null");
}

}  // namespace
}  // namespace scenario::autore
