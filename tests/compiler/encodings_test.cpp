/*
 * Checks the functions that pack description values into the bytes and 16-bit fields of compiled
 * cells, table entries and plan slots, and the functions that unpack them again. Most cases pair a
 * value with the packed result the compiler must give; on overflow only the low 8 or 16 bits are
 * kept. The last tests require that every byte or int16 a cell can hold unpacks to values that
 * pack back to it, and that plan slots keep their tag and payload.
 */
#include "compiler/encodings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace scenario {
namespace {

using namespace codifica;

// In these figures, 350 is 7 × 50, 1850 is 38 × 50 − 50 and 850 is 16 × 50 + 50, so each kind of
// position sits at its own offset within its cell.
TEST(Codifiche, CellMetresMapBackToTheirCell) {
    // Figures: a stretch from 350 m begins in cell 7, a point at 1850 m lies
    // in cell 38, a zone ending at 850 m stops in cell 16.
    EXPECT_EQ(metro_tratto(7), 350);
    EXPECT_EQ(metro_punto(38), 1850);
    EXPECT_EQ(fine_stazione(16), 850);
    // The loop covers every cell of a 1000000 m line, the longest the line reader accepts. Each
    // mapping must therefore invert exactly everywhere, not only at the figures above.
    for (int32_t k = 0; k <= ultima_cella_per(1000000); ++k) {
        ASSERT_EQ(cella_tratto(metro_tratto(k)), k);
        ASSERT_EQ(cella_punto(metro_punto(k)), k);
        ASSERT_EQ(cella_stazione(fine_stazione(k)), k);
    }
    // A 22500 m line gives a plan of 22500 + 7001 = 29501 metres, the size the line reader lays
    // for the scenario's line; lunghezza_del_piano goes back the other way.
    EXPECT_EQ(metri_del_piano(22500), 29501u);
    EXPECT_EQ(lunghezza_del_piano(29501), 22500);
}

TEST(Codifiche, ProfileBytes) {
    struct Caso {
        int64_t gradiente;
        uint8_t byte;
    };
    // The byte is the low byte of gradient + 100: 5 gives 105 and −4 gives 96, while 156 gives
    // 256, which keeps 0, and −101 gives −1, which keeps 255.
    for (const Caso& caso : {Caso{0, 100}, Caso{5, 105}, Caso{-4, 96}, Caso{25, 125},
                             Caso{-100, 0}, Caso{156, 0}, Caso{-101, 255}}) {
        EXPECT_EQ(pendenza(caso.gradiente), caso.byte) << caso.gradiente;
    }
    EXPECT_EQ(gradiente(105), 5);
    EXPECT_EQ(gradiente(96), -4);

    struct Velocita {
        int32_t limite;
        std::optional<uint8_t> byte;
    };
    // The byte is limit / 5 rounded to nearest: 92 gives 18.4, so 18, and 93 gives 18.6, so 19. −2
    // gives −0.4, so 0, but −3 rounds to −1 and 1278 to 256, both outside a byte, so they give no
    // value.
    for (const Velocita& caso : {Velocita{90, 18}, Velocita{92, 18}, Velocita{93, 19},
                                 Velocita{12, 2}, Velocita{13, 3}, Velocita{0, 0},
                                 Velocita{-2, 0}, Velocita{-3, std::nullopt},
                                 Velocita{1277, 255}, Velocita{1278, std::nullopt}}) {
        EXPECT_EQ(velocita(caso.limite), caso.byte) << caso.limite;
    }
    EXPECT_EQ(limite(18), 90);
    // Low 8 and 16 bits in two's complement: 300 − 256 = 44, and 40000 − 65536 = −25536.
    EXPECT_EQ(byte_basso(300), 44);
    EXPECT_EQ(byte_basso(-1), 255);
    EXPECT_EQ(basso16(65540), 4);
    EXPECT_EQ(basso16(40000), -25536);
}

TEST(Codifiche, SignalValues) {
    // Packs s × 10 + d. Unpacking splits with truncating division, so −5 gives {0, −5} rather than
    // a negative first digit.
    EXPECT_EQ(coppia_segnale(4, 2), 42);
    EXPECT_EQ(coppia_segnale(5, 5), 55);
    EXPECT_EQ(coppia_segnale(6554, 0), 4);  // 65540 keeps its low 16 bits
    EXPECT_EQ(coppia_segnale(int16_t{42}), (Coppia{4, 2}));
    EXPECT_EQ(coppia_segnale(int16_t{-5}), (Coppia{0, -5}));

    // dato4 is rapp × 10 plus the packed sides: 3 × 10 + lati_segnale(1, 1), which is 4, gives 34.
    EXPECT_EQ(dato4_segnale(0, 2, 2), 8);
    EXPECT_EQ(dato4_segnale(3, 1, 1), 34);
    EXPECT_EQ(dato4_segnale(int16_t{34}), (Dato4{3, 4}));
    EXPECT_EQ(lati_segnale(1, 1), 4u);
    EXPECT_EQ(lati_segnale(4), (Lati{1, 1}));
    EXPECT_EQ(lati_segnale(8), (Lati{2, 2}));

    struct Tempo {
        int32_t sx, tempo;
        uint8_t cella;
    };
    // Only sx 2 stores a time. 1 to 100 are raised to 101, 0 stays 0, and longer times keep their
    // low byte (300 gives 44); with sx 1 or 0 the stored byte is 0 whatever the time.
    for (const Tempo& caso : {Tempo{2, 50, 101}, Tempo{2, 1, 101}, Tempo{2, 100, 101},
                              Tempo{2, 0, 0}, Tempo{2, 101, 101}, Tempo{2, 200, 200},
                              Tempo{2, 300, 44}, Tempo{1, 50, 0}, Tempo{0, 200, 0}}) {
        EXPECT_EQ(tempo_segnale(caso.sx, caso.tempo), caso.cella) << caso.sx << " " << caso.tempo;
    }

    // A stored 50 can't come from a time of 50, which packs as 101. It reads back as 306, since
    // 306 − 256 = 50, so it packs to the same byte again.
    EXPECT_EQ(tempo_segnale(uint8_t{101}), 101);
    EXPECT_EQ(tempo_segnale(uint8_t{50}), 306);  // 50 itself would become 101
    EXPECT_EQ(tempo_segnale(uint8_t{0}), 0);
    // tempo_preso gives the time a sx 2 signal is left with after packing: anything from 1 to 100
    // becomes 101.
    EXPECT_EQ(tempo_preso(1), 101);
    EXPECT_EQ(tempo_preso(100), 101);
    EXPECT_EQ(tempo_preso(0), 0);
    EXPECT_EQ(tempo_preso(101), 101);

    // Packs sides × 10 + b and keeps the low byte: 30 × 10 + 1 = 301, and 301 − 256 = 45.
    EXPECT_EQ(preavviso_segnale(8u, 1), 81);
    EXPECT_EQ(preavviso_segnale(8u, 4), 84);
    EXPECT_EQ(preavviso_segnale(30u, 1), 45);  // 301 keeps its low byte
    EXPECT_EQ(preavviso_segnale(uint8_t{84}), (Marca{8, 4}));
}

TEST(Codifiche, CodeChanges) {
    // An "abbattimento" code keeps its low 16 bits: 50008 is kept as -15528.
    struct Caso {
        int32_t codice;
        int16_t dato;
    };
    for (const Caso& caso : {Caso{180, 180}, Caso{50008, -15528}, Caso{65536, 0}, Caso{32767, 32767}}) {
        EXPECT_EQ(basso16(caso.codice), caso.dato) << caso.codice;
        // codice_cambio adds 65536 to a field of 0 or below: −15528 reads back as 50008, and 0 as
        // 65536.
        EXPECT_EQ(codice_cambio(caso.dato), caso.codice) << caso.codice;
    }
}

TEST(Codifiche, MontagnaTypes) {
    // A type above 10 carries markers and loses the 10: 12 gives {2, true}. For 266, 266 − 10 =
    // 256, which keeps its low byte 0.
    EXPECT_EQ(montagna(2), (Montagna{2, false}));
    EXPECT_EQ(montagna(10), (Montagna{10, false}));
    EXPECT_EQ(montagna(12), (Montagna{2, true}));
    EXPECT_EQ(montagna(266), (Montagna{0, true}));  // 256 keeps its low byte
    EXPECT_EQ(tipo_senza_marche(12), 2);
    EXPECT_EQ(tipo_senza_marche(10), 10);
    EXPECT_EQ(tipo_montagna(2, true), 12);
    EXPECT_EQ(tipo_montagna(2, false), 2);
    // Every byte with either marker flag must come back from montagna, so an unmarked 11 is
    // written as 11 − 256 = −245 and is not read as a marked 1.
    EXPECT_EQ(tipo_montagna(11, false), -245);  // 11 would ask for markers
    for (int32_t v = 0; v <= 255; ++v) {
        for (const bool marche : {false, true}) {
            const auto valore = static_cast<uint8_t>(v);
            ASSERT_EQ(montagna(tipo_montagna(valore, marche)), (Montagna{valore, marche}));
        }
    }
}

TEST(Codifiche, StationAndTableValues) {
    // A stop warning n is stored as 80 + n; only bytes 81 to 84 read back, and 80 and 85 give
    // none.
    EXPECT_EQ(preavviso_fermata(1), 81);
    EXPECT_EQ(preavviso_fermata(4), 84);
    EXPECT_EQ(preavviso_fermata(uint8_t{82}), 2);
    EXPECT_EQ(preavviso_fermata(uint8_t{80}), std::nullopt);
    EXPECT_EQ(preavviso_fermata(uint8_t{85}), std::nullopt);

    // Seconds since midnight: 7 × 3600 + 30 × 60 + 15 = 27015.
    EXPECT_EQ(orario(7, 30, 15), 27015);
    EXPECT_EQ(orario(27015), (Ora{7, 30, 15}));

    // A third value of 1 adds 100 to the chainage end; fine_descritta takes it off again, and any
    // other third value leaves the end as it is.
    EXPECT_EQ(fine_progressiva(200, 1), 300);
    EXPECT_EQ(fine_progressiva(200, 2), 200);
    EXPECT_EQ(fine_descritta(300, 1), 200);
    EXPECT_EQ(fine_descritta(300, 0), 300);
}

TEST(Codifiche, IndicatorBoards) {
    // Packs left × 20 + right / 5, rounded: 80 × 20 + 60 / 5 = 1612. 1639 × 20 = 32780 exceeds
    // int16, so it gives no value. −30 unpacks to −5 × 20 + 350 / 5 = −100 + 70.
    EXPECT_EQ(indicatori(80, 60), 1612);
    EXPECT_EQ(indicatori(80, 100), 1620);
    EXPECT_EQ(indicatori(0, 7), 1);      // 1.4 rounds to 1
    EXPECT_EQ(indicatori(0, 12), 2);     // 2.4
    EXPECT_EQ(indicatori(0, 13), 3);     // 2.6
    EXPECT_EQ(indicatori(1638, 0), 32760);
    EXPECT_EQ(indicatori(1639, 0), std::nullopt);
    EXPECT_EQ(indicatori(int16_t{1620}), (Velocita{80, 100}));
    EXPECT_EQ(indicatori(int16_t{1612}), (Velocita{80, 60}));
    EXPECT_EQ(indicatori(int16_t{-30}), (Velocita{-5, 350}));

    EXPECT_EQ(strisce(2, 1), 21);
    EXPECT_EQ(strisce(int16_t{21}), (Strisce{2, 1}));
}

// Whatever a cell holds, what the unpacking gives packs back to it: the
// values a description can be written with.
TEST(Codifiche, EveryPackedValueUnpacksToValuesThatPackBack) {
    // The loop runs over all 65536 int16 values, so no field value is left that would unpack to
    // something the packers can't rebuild.
    for (int32_t v = std::numeric_limits<int16_t>::min(); v <= std::numeric_limits<int16_t>::max(); ++v) {
        const auto dato = static_cast<int16_t>(v);
        const Coppia c = coppia_segnale(dato);
        ASSERT_EQ(coppia_segnale(c.s, c.d), dato);
        const Dato4 d4 = dato4_segnale(dato);
        const Lati lati = lati_segnale(d4.lati);
        ASSERT_EQ(dato4_segnale(d4.rapp, lati.sx, lati.dx), dato);
        const Velocita vel = indicatori(dato);
        ASSERT_EQ(indicatori(vel.sinistra, vel.destra), dato) << v;
        const Strisce s = strisce(dato);
        ASSERT_EQ(strisce(s.sinistra, s.destra), dato);
    }
    // All 256 bytes go through the gradient, speed and signal-warning encodings both ways.
    for (int32_t b = 0; b <= 255; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        ASSERT_EQ(pendenza(gradiente(byte)), byte);
        ASSERT_EQ(velocita(limite(byte)), byte);
        const Marca m = preavviso_segnale(byte);
        ASSERT_EQ(preavviso_segnale(static_cast<uint32_t>(m.lati), m.b), byte);
    }
    // 100000 s, past one day, must also round-trip through hours, minutes and seconds.
    for (const int32_t secondi : {0, 59, 3600, 86399, 100000}) {
        const Ora ora = orario(secondi);
        EXPECT_EQ(orario(ora.ore, ora.minuti, ora.secondi), secondi);
    }
}

TEST(Codifiche, PlanMetres) {
    // From (0, 0) and (0, 1): straight on to (0, 2); turned right by 0.0001,
    // the step (0, 1) becomes (0.0001, 1).
    EXPECT_EQ(metro_dopo({0, 0}, {0, 1}, 0.0), (Punto{0, 2}));
    // The step (0, 1) is turned by curvature[0], 0.0001 to the right; a negated curvature[5] turns
    // 0.003 to the left.
    EXPECT_EQ(metro_dopo({0, 0}, {0, 1}, curvature[0]), (Punto{0.0001, 2}));
    EXPECT_EQ(metro_dopo({0, 0}, {0, 1}, -curvature[5]), (Punto{-0.003, 2}));
}

std::string posto(const ValorePiano& valore) {
    // The 0x7F filler shows that posto_valore writes every one of the slot's bytes: short values
    // come back zero-padded, not left with filler.
    std::string byte(byte_per_posto, '\x7F');
    posto_valore(byte.data(), valore);
    return byte;
}

TEST(Codifiche, PlanSlots) {
    using namespace std::string_literals;
    // 1.5 is 0x3FF8000000000000.
    EXPECT_EQ(posto(1.5), "\x05\x00\x00\x00\x00\x00\x00\x00\xF8\x3F"s);
    // Tag 2 in two bytes, then −2 as a little-endian int16, then zeros to the end of the slot.
    EXPECT_EQ(posto(int16_t{-2}), "\x02\x00\xFE\xFF\x00\x00\x00\x00\x00\x00"s);
    EXPECT_EQ(posto(std::monostate{}), std::string(10, '\0'));
    for (const ValorePiano& valore : {ValorePiano{1.5}, ValorePiano{int16_t{-2}}, ValorePiano{}}) {
        EXPECT_EQ(valore_del_posto(posto(valore).data()), valore);
    }
    EXPECT_EQ(etichetta_di(1.5), 5);
    EXPECT_EQ(etichetta_di(int16_t{1}), 2);
    EXPECT_EQ(etichetta_di(std::monostate{}), 0);
    // The bytes each tag uses: 2 for the tag alone, 4 with an int16 and 10 with a double. Tag 3 is
    // unknown and gives none.
    EXPECT_EQ(byte_del_valore(0), 2u);
    EXPECT_EQ(byte_del_valore(2), 4u);
    EXPECT_EQ(byte_del_valore(5), 10u);
    EXPECT_EQ(byte_del_valore(3), std::nullopt);
}

}  // namespace
}  // namespace scenario
