#include "description/field_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenario {
namespace {

// One read of each kind, its value written out as text: 't' a text field,
// 'b' an unsigned 8-bit, 'h' a signed 16-bit, 'i' a signed 32-bit number.
std::string leggi(LettoreCampi& campi, char tipo) {
    switch (tipo) {
        case 't':
            return campi.testo();
        case 'b':
            return std::to_string(campi.intero8());
        case 'h':
            return std::to_string(campi.intero16());
        default:
            return std::to_string(campi.intero32());
    }
}

TEST(LettoreCampi, ReadsFieldsAsTheGrammarSays) {
    struct Caso {
        const char* dati;
        const char* letture;
        std::vector<std::string> attesi;
    };
    const Caso casi[] = {
        // Blanks before a number and after it up to the comma are one delimiter.
        {"ripetizione segnali 4 codici,    0    ,0\r\n", "tii",
         {"ripetizione segnali 4 codici", "0", "0"}},
        // A number also ends at a blank: numbers separated by blanks alone.
        {"orologio,    17              10            0 \r\n", "thhh", {"orologio", "17", "10", "0"}},
        {"17,10,0\r\n", "hhh", {"17", "10", "0"}},
        {"12 abc\r\n", "it", {"12", "abc"}},
        // A text field keeps its inner and trailing blanks and apostrophes.
        {"  MARCO TESSITORE  ,VALCHIARA'\r\n", "tt", {"MARCO TESSITORE  ", "VALCHIARA'"}},
        // Line ends: CR LF, a lone CR, a lone LF; an empty line is one empty field.
        {"a\rb\nc\r\n\r\nd", "ttttt", {"a", "b", "c", "", "d"}},
        {"5,\r\n7\r\n", "iii", {"5", "0", "7"}},
        // Text that is not a whole number reads as 0.
        {"1.5,12abc,1e3,,abc,+7,-0\r\n", "iiiiiii", {"0", "0", "0", "0", "0", "7", "0"}},
        // The widths at their limits.
        {"255,0,-32768,32767,-2147483648,2147483647", "bbhhii",
         {"255", "0", "-32768", "32767", "-2147483648", "2147483647"}},
        {"-0000000000000000000001", "i", {"-1"}},
    };
    for (const auto& caso : casi) {
        LettoreCampi campi{caso.dati};
        std::vector<std::string> letti;
        for (const char* tipo = caso.letture; *tipo != '\0'; ++tipo) {
            letti.push_back(leggi(campi, *tipo));
        }
        EXPECT_EQ(letti, caso.attesi) << caso.dati;
        EXPECT_TRUE(campi.fine()) << caso.dati;
    }
}

TEST(LettoreCampi, AReadThatCannotBeDoneIsAReadingFailure) {
    struct Caso {
        const char* dati;
        const char* letture;  // the last one fails
    };
    const Caso casi[] = {
        {"", "t"},          {"", "i"},          {"a\r\n", "tt"},
        {"256", "b"},       {"-1", "b"},        {"32768", "h"},
        {"-32769", "h"},    {"2147483648", "i"}, {"-2147483649", "i"},
        {"99999999999999999999999", "i"},
    };
    for (const auto& caso : casi) {
        LettoreCampi campi{caso.dati};
        const std::string letture = caso.letture;
        for (std::size_t i = 0; i + 1 < letture.size(); ++i) {
            leggi(campi, letture[i]);
        }
        EXPECT_THROW(leggi(campi, letture.back()), ErroreLettura) << caso.dati;
    }
}

TEST(LettoreCampi, EndOfFileComesRightAfterTheLastFieldAndItsLineEnd) {
    LettoreCampi campi{"[generale]\r\nfine"};
    EXPECT_FALSE(campi.fine());
    EXPECT_EQ(campi.testo(), "[generale]");
    EXPECT_FALSE(campi.fine());
    EXPECT_EQ(campi.testo(), "fine");
    EXPECT_TRUE(campi.fine());

    // Trailing blanks are still a field to read.
    LettoreCampi con_spazi{"1\r\n  "};
    EXPECT_EQ(con_spazi.intero32(), 1);
    EXPECT_FALSE(con_spazi.fine());
    EXPECT_EQ(con_spazi.intero32(), 0);
    EXPECT_TRUE(con_spazi.fine());
}

TEST(LettoreCampi, RemembersTheLineOfTheFieldLastRead) {
    LettoreCampi campi{"a, 1\r\n\r\nb\nc,\r\n   d"};
    const int32_t attese[] = {1, 1, 2, 3, 4, 4, 5};
    for (int32_t riga : attese) {
        campi.testo();
        EXPECT_EQ(campi.numero_riga(), riga);
    }
}

// The trace of a reading: each field where it starts (line and column from
// 1, in bytes), its own bytes, how it was read and what it gave.
TEST(LettoreCampi, TracesEveryFieldWhereItStandsAndWhatItGave) {
    TracciaLettura traccia;
    LettoreCampi campi("- nota\r\nsegnale,  12abc ,\t7\r\n  x, 300\r\n", &traccia);
    std::string riga;
    ASSERT_TRUE(campo_chiave(campi, riga));
    EXPECT_EQ(riga, "segnale");
    EXPECT_EQ(campi.intero32(), 0);
    EXPECT_EQ(campi.intero16(), 0);
    EXPECT_EQ(campi.testo(), "x");
    EXPECT_THROW(campi.intero8(), ErroreLettura);
    ASSERT_EQ(traccia.size(), 6u);
    const TracciaLettura& c = traccia;
    EXPECT_EQ(c[0].ruolo, RuoloCampo::commento);
    EXPECT_EQ(c[0].byte, "- nota");
    EXPECT_EQ(c[1].ruolo, RuoloCampo::chiave);
    EXPECT_EQ(c[1].punto, (PuntoTesto{2, 1}));
    EXPECT_FALSE(c[1].a_capo);
    EXPECT_EQ(c[2].punto, (PuntoTesto{2, 11}));
    EXPECT_EQ(c[2].byte, "12abc");
    EXPECT_EQ(c[2].larghezza, 32);
    EXPECT_FALSE(c[2].numero_pulito);
    EXPECT_EQ(c[3].byte, "\t7");
    EXPECT_TRUE(c[3].tabulazione);
    EXPECT_TRUE(c[3].a_capo);
    EXPECT_EQ(c[3].larghezza, 16);
    EXPECT_EQ(c[4].punto, (PuntoTesto{3, 3}));
    EXPECT_EQ(c[4].larghezza, 0);
    EXPECT_EQ(c[5].valore, 300);
    EXPECT_TRUE(c[5].numero_pulito);
    EXPECT_TRUE(c[5].fuori_misura);
    EXPECT_FALSE(traccia.oltre_la_fine());
    EXPECT_THROW(campi.testo(), ErroreLettura);
    EXPECT_TRUE(traccia.oltre_la_fine());
}

// A trace of many fields gives back any of them, asked for in any order,
// as it was read: line k holds "k,  <k>", a keyword at column 1 and its
// value at column 5.
TEST(LettoreCampi, TracesManyFieldsAndGivesAnyBackInAnyOrder) {
    constexpr int32_t righe = 700;
    std::string testo;
    for (int32_t riga = 1; riga <= righe; ++riga) {
        testo += "k,  " + std::to_string(riga) + "\r\n";
    }
    TracciaLettura traccia;
    LettoreCampi campi(testo, &traccia);
    for (int32_t riga = 1; riga <= righe; ++riga) {
        campi.chiave();
        campi.intero32();
    }
    ASSERT_EQ(traccia.size(), 2u * righe);
    for (const std::size_t i : {1399u, 0u, 1024u, 1023u, 513u, 512u, 511u, 256u, 255u, 1u, 1398u}) {
        const CampoLetto campo = traccia[i];
        const auto riga = static_cast<int32_t>(i / 2 + 1);
        const bool chiave = i % 2 == 0;
        EXPECT_EQ(campo.punto, (PuntoTesto{riga, chiave ? 1 : 5})) << i;
        EXPECT_EQ(campo.ruolo, chiave ? RuoloCampo::chiave : RuoloCampo::valore) << i;
        EXPECT_EQ(campo.byte, chiave ? std::string("k") : std::to_string(riga)) << i;
        EXPECT_EQ(campo.valore, chiave ? 0 : riga) << i;
        EXPECT_EQ(campo.a_capo, !chiave) << i;
    }
}

// Without a trace the bytes are read where they lie, to their end.
TEST(LettoreCampi, ReadsTheBytesItIsGivenWhole) {
    const std::string file = "pendenza,  3000,   3\r\n";
    LettoreCampi campi(file);
    EXPECT_EQ(campi.testo(), "pendenza");
    EXPECT_EQ(campi.intero32(), 3000);
    EXPECT_EQ(campi.intero32(), 3);
    EXPECT_TRUE(campi.fine());
}

TEST(ParoleChiave, AreFoundAnywhereIgnoringCaseUnlessExact) {
    EXPECT_TRUE(contiene("Lunghezza Percorso", "lunghezza"));
    EXPECT_TRUE(contiene("cartello_INDICATORE", "indicat"));
    EXPECT_FALSE(contiene("[segnali]", "segnale"));
    EXPECT_TRUE(contiene_esatto("progressiva chilometrica tre", "progressiva"));
    EXPECT_FALSE(contiene_esatto("Progressiva chilometrica tre", "progressiva"));
}

}  // namespace
}  // namespace scenario
