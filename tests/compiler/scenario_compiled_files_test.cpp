// The compiled files of this scenario kept under tests/compiler/data, which
// a run of the program must leave byte for byte, held here to figures worked
// out by hand from the scenario's two descriptions and the compiler's rules:
// the files' sizes, the markers and check codes at their bytes, whole
// records of cells and table entries, and points of the plan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compiler/byte_order.h"
#include "compiler/compiled_files.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

std::string celle_attese() {
    return test::dati_attesi("compiler/data/treno.dat");
}

std::string tabella_attesa() {
    return test::dati_attesi("compiler/data/treno.sim");
}

std::string piano_atteso() {
    return test::dati_attesi("compiler/data/linea.dat");
}

// The check text is "54" and the line name, lower-cased, cut at 25
// characters: "54metropolitana di orvall". The sum of its character codes,
// and the sum of each code times its place (1 to 25).
constexpr int16_t controllo_semplice = 2437;
constexpr int32_t controllo_pesato = 32150;

// Bytes from `da` on.
std::vector<uint8_t> byte_da(const std::string& file, std::size_t da, std::size_t quanti) {
    std::vector<uint8_t> byte;
    for (std::size_t i = da; i < da + quanti; ++i) {
        byte.push_back(static_cast<uint8_t>(file.at(i)));
    }
    return byte;
}

TEST(FileCompilatiDelloScenario, HaveTheSizesOfTheirRecords) {
    // 22500 m of line and 7000 m beyond: cells 0 to 590, 15 bytes each.
    EXPECT_EQ(celle_attese().size(), 591u * 15u);
    // 87 entries of 34 bytes and their texts: the 21 station names (237
    // bytes), the signboard "(PONTE SUL TORBIO)" (18), the line name (51)
    // and "54".
    EXPECT_EQ(tabella_attesa().size(), 87u * 34u + 237u + 18u + 51u + 2u);
    // Metres 0 to 29500 for each coordinate: two 16-bit integers, 29497
    // doubles and two empty values.
    EXPECT_EQ(piano_atteso().size(), 2u * (2u * 4u + 29497u * 10u + 2u * 2u));
}

TEST(FileCompilatiDelloScenario, CarryTheMarkersAndCheckCodesAtTheirBytes) {
    const std::string celle = celle_attese();
    const std::string tabella = tabella_attesa();
    // Cell 1's record starts at byte 15: `dato1` 5121, `dato2` the plain
    // check code 2437 (0x0985).
    EXPECT_EQ(byte_da(celle, 16, 4), (std::vector<uint8_t>{0x01, 0x14, 0x85, 0x09}));
    // Entry 85 starts after 85 entries of 34 bytes and the 237 + 18 bytes
    // of the station names and the signboard, at 3145; its 51-byte name
    // ends at 3145 + 16 + 51 = 3212, where 610 (0x0262) follows, and its
    // `orario` at 3226 is the weighted check code 32150 (0x7D96).
    EXPECT_EQ(byte_da(tabella, 3212, 2), (std::vector<uint8_t>{0x62, 0x02}));
    EXPECT_EQ(byte_da(tabella, 3226, 4), (std::vector<uint8_t>{0x96, 0x7D, 0x00, 0x00}));
    EXPECT_EQ(tabella.substr(3161, 51), "Metropolitana di Orvalla Linea A Corvesca-Sarvedano");
    // Entry 0 is 34 zero bytes.
    EXPECT_EQ(tabella.substr(0, 34), std::string(34, '\0'));
}

// A cell worked out by hand: gradient 105 up to cell 59, 103 up to 139,
// 96 up to 587; speed 6 in cell 0 (30 km/h), 18 (90 km/h) up to 587;
// adhesion 100 up to cell 39, 96 up to 59, 104 up to 587; "montagna" 2 on
// cells 7 to 16 and 3 on 20 to 368, 370 to 389 and 391 to 488, the later
// stretches joining the first; nothing in the last three cells.
struct CellaAttesa {
    std::size_t indice;
    Cella cella;
};

TEST(FileCompilatiDelloScenario, CellsAsWorkedOutByHand) {
    const CellaAttesa attese[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 6, 105, 100}},
        // The markers.
        {1, {0, 5121, controllo_semplice, 0, 0, 0, 0, 0, 18, 105, 100}},
        // The first station, type 24, zone -350 to 350: its marks 84 to 81
        // on cells 2 to 5 and its stop on cell 6, entry 1.
        {2, {0, 0, 0, 0, 0, 0, 84, 0, 18, 105, 100}},
        {5, {0, 0, 0, 0, 0, 0, 81, 0, 18, 105, 100}},
        {6, {10, 1, 0, 0, 0, 0, 0, 0, 18, 105, 100}},
        {7, {0, 0, 0, 0, 0, 0, 0, 2, 18, 105, 100}},
        // The indicator boards at 500 m: 90 * 20 + 90 / 5 three times.
        {11, {6, 1818, 1818, 1818, 0, 0, 0, 2, 18, 105, 100}},
        // The slowdown at 2000 m, 60 km/h over 350 m: approach cells 16 to
        // 13, warning board 17, start 41, end 48.
        {13, {5, 4, 4, 0, 0, 0, 0, 2, 18, 105, 100}},
        {16, {5, 1, 1, 0, 0, 0, 0, 2, 18, 105, 100}},
        {17, {4, 60, 60, 0, 0, 0, 0, 0, 18, 105, 100}},
        // The signboard at 900 m, its text in entry 80.
        {19, {14, 80, 0, 0, 0, 0, 0, 0, 18, 105, 100}},
        {20, {0, 0, 0, 0, 0, 0, 0, 3, 18, 105, 100}},
        // The pass's code changes before the slowdown start: windows 36 to
        // 34, 30 to 28 and 23 to 21, each on its first cell; 36 and 30 keep
        // the marks of the signal on cell 38.
        {23, {12, 180, 0, 0, 0, 0, 0, 3, 18, 105, 100}},
        {30, {12, 180, 0, 0, 0, 0, 84, 3, 18, 105, 100}},
        {36, {12, 180, 0, 0, 0, 0, 81, 3, 18, 105, 100}},
        // The signal at 1850 m.
        {38, {1, 42, 0, 0, 8, 0, 0, 3, 18, 105, 100}},
        {41, {3, 60, 60, 1, 0, 0, 0, 3, 18, 105, 96}},
        {48, {2, 60, 60, 1, 0, 0, 0, 3, 18, 105, 96}},
        {59, {0, 0, 0, 0, 0, 0, 0, 3, 18, 105, 96}},
        {60, {0, 0, 0, 0, 0, 0, 0, 3, 18, 103, 104}},
        {139, {0, 0, 0, 0, 0, 0, 0, 3, 18, 103, 104}},
        {140, {0, 0, 0, 0, 0, 0, 0, 3, 18, 96, 104}},
        // The signal at 18450 m marks cell 368; the gap between the joined
        // stretches is cell 369.
        {368, {0, 0, 0, 0, 0, 0, 81, 3, 18, 96, 104}},
        {369, {0, 0, 0, 0, 0, 0, 0, 0, 18, 96, 104}},
        {370, {1, 42, 0, 0, 8, 0, 0, 3, 18, 96, 104}},
        // The stretch given with type 12 marks every fourth of its cells
        // from 370: 373 to 389.
        {373, {11, 0, 0, 0, 0, 0, 0, 3, 18, 96, 104}},
        {389, {11, 0, 0, 0, 0, 0, 0, 3, 18, 96, 104}},
        {390, {0, 0, 0, 0, 0, 0, 0, 0, 18, 96, 104}},
        {391, {0, 0, 0, 0, 0, 0, 0, 3, 18, 96, 104}},
        // The signals at 22850 m (32), 23700 m (22) and 24000 m (55): the
        // last lays its marks 83 and 84 over the one before, on cell 475
        // and on 473, where that one had laid 81.
        {458, {1, 32, 0, 0, 8, 0, 0, 3, 18, 96, 104}},
        {473, {0, 0, 0, 0, 0, 0, 84, 3, 18, 96, 104}},
        {475, {1, 22, 0, 0, 8, 0, 83, 3, 18, 96, 104}},
        {481, {1, 55, 0, 0, 8, 0, 0, 3, 18, 96, 104}},
        {488, {0, 0, 0, 0, 0, 0, 0, 3, 18, 96, 104}},
        {489, {0, 0, 0, 0, 0, 0, 0, 0, 18, 96, 104}},
        {587, {0, 0, 0, 0, 0, 0, 0, 0, 18, 96, 104}},
        {588, {}},
        {590, {}},
    };
    const std::string byte = celle_attese();
    const std::vector<Cella> celle = celle_dai_byte(byte);
    ASSERT_EQ(celle.size(), 591u);
    for (const CellaAttesa& attesa : attese) {
        EXPECT_TRUE(test::stesse_celle({attesa.cella}, {celle[attesa.indice]})) << "cell " << attesa.indice;
    }
    // Cell 38's record at byte 570, field by field: type 1, 42, 0, 0, 8,
    // time 0, mark 0, "montagna" 3, speed 18, gradient 105, adhesion 100.
    EXPECT_EQ(byte_da(byte, 38 * 15, 15),
              (std::vector<uint8_t>{1, 42, 0, 0, 0, 0, 0, 8, 0, 0, 0, 3, 18, 105, 100}));
}

TEST(FileCompilatiDelloScenario, TableEntriesAsWorkedOutByHand) {
    const auto voce = [](uint8_t tipo, int32_t inizio, int32_t fine, int32_t posizione, std::string nome) {
        Voce v;
        v.tipo = tipo;
        v.inizio = inizio;
        v.fine = fine;
        v.posizione = posizione;
        v.nome = std::move(nome);
        return v;
    };
    // The first station, type 24 at 0 m, 700 m long: zone -350 to 350;
    // its fields 4, 1, 1 in `valore3` to `valore5`, 1 in `opzione2`, and
    // 17:10:00 as 61800 s.
    Voce corvesca = voce(24, -350, 350, 0, "CORVESCA");
    corvesca.valore3 = 4;
    corvesca.valore4 = 1;
    corvesca.valore5 = 1;
    corvesca.opzione2 = 1;
    corvesca.orario = 61800;
    // Type 26 at 1300 m, 300 m long, 160 in `opzione2`.
    Voce valchiara = voce(26, 1150, 1450, 1300, "VALCHIARA'");
    valchiara.opzione2 = 160;
    // The last, at 23400 m, 500 m long, due at 17:45:00.
    Voce sarvedano = voce(26, 23150, 23650, 23400, "SARVEDANO");
    sarvedano.orario = 63900;
    // Braked mass 120 %, length 22500 m, 4 cars.
    const Voce treno = voce(0, 120, 22500, 4, "");
    // Backgrounds 1, 0, 0 ("uno" in `inizio`, "tre" in `fine`), the line
    // name, the marker and the weighted check code.
    Voce sfondi = voce(0, 1, 0, 0, "Metropolitana di Orvalla Linea A Corvesca-Sarvedano");
    sfondi.valore1 = 610;
    sfondi.orario = controllo_pesato;
    // Repetition 0, 0 (its "4" cleared by the second 0), the train number,
    // sand 80, clock 17:10:00.
    Voce ripetizione = voce(0, 0, 0, 0, "54");
    ripetizione.valore1 = 80;
    ripetizione.valore3 = 17;
    ripetizione.valore4 = 10;
    const std::pair<std::size_t, Voce> attese[] = {
        {0, {}},
        {1, corvesca},
        {2, valchiara},
        {9, voce(26, 11900, 12500, 12200, "COLLI SERENI")},
        {21, sarvedano},
        {22, {}},
        {79, {}},
        {80, voce(0, 0, 0, 0, "(PONTE SUL TORBIO)")},
        // The chainage references, all zero.
        {81, {}},
        {82, {}},
        {83, {}},
        {84, treno},
        {85, sfondi},
        {86, ripetizione},
    };
    const std::string byte = tabella_attesa();
    const auto tabella = tabella_dai_byte(byte);
    for (const auto& [indice, attesa] : attese) {
        EXPECT_EQ(tabella[indice], attesa) << "entry " << indice;
    }
    // Entry 1 from byte 34, all 42 bytes: type 24; -350, 350 and 0 on four
    // bytes; attribute 0; the name's length 8 and the name; 0, 0, 4, 1, 1
    // on two bytes; 0, 1, 0, 0; 61800 (0xF168) on four bytes.
    const std::vector<uint8_t> voce_1{24, 0xA2, 0xFE, 0xFF, 0xFF, 0x5E, 0x01, 0, 0, 0, 0, 0, 0, 0, 8, 0,
                                      'C', 'O', 'R', 'V', 'E', 'S', 'C', 'A',
                                      0, 0, 0, 0, 4, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0x68, 0xF1, 0, 0};
    EXPECT_EQ(byte_da(byte, 34, 42), voce_1);
}

// A value of the plan: its tag, and the number after it (nothing for an
// empty value).
struct ValoreNelFile {
    uint16_t etichetta;
    double numero;
};

// The plan file holds coordinate 0 of metres 0 to 29500, then coordinate
// 1: each is metres 0 and 1 as 4-byte integers, metres 2 to 29498 as
// 10-byte doubles, and the two empty 2-byte values of metres 29499 and
// 29500.
ValoreNelFile valore_del_piano(const std::string& piano, std::size_t metro, std::size_t coordinata) {
    constexpr std::size_t ultimo_posato = 29498;
    constexpr std::size_t per_coordinata = 2 * 4 + (ultimo_posato - 1) * 10 + 2 * 2;
    const std::size_t inizio = coordinata * per_coordinata;
    const std::size_t byte = metro < 2                ? inizio + 4 * metro
                             : metro <= ultimo_posato ? inizio + 8 + 10 * (metro - 2)
                                                      : inizio + 8 + 10 * (ultimo_posato - 1) +
                                                            2 * (metro - ultimo_posato - 1);
    const char* posto = piano.data() + byte;
    const auto etichetta = leggi<uint16_t>(posto);
    if (etichetta == 2) {
        return {etichetta, static_cast<double>(leggi<int16_t>(posto + 2))};
    }
    return {etichetta, etichetta == 5 ? leggi_reale(posto + 2) : 0.0};
}

TEST(FileCompilatiDelloScenario, PlanPointsAsWorkedOutByHand) {
    const std::string piano = piano_atteso();
    const auto valore = [&piano](std::size_t metro, std::size_t coordinata) {
        return valore_del_piano(piano, metro, coordinata);
    };
    // Metres 0 and 1 at (0, 0) and (0, 1), integers (tag 2).
    for (const auto& [metro, x, y] : {std::tuple{0u, 0.0, 0.0}, std::tuple{1u, 0.0, 1.0}}) {
        EXPECT_EQ(valore(metro, 0).etichetta, 2);
        EXPECT_EQ(valore(metro, 0).numero, x);
        EXPECT_EQ(valore(metro, 1).etichetta, 2);
        EXPECT_EQ(valore(metro, 1).numero, y);
    }
    // Straight along the line up to metre 2000, each step exactly 1; the
    // first curve (k = 0.0001) turns metre 2001 to (0.0001, 2001) and the
    // next step to (0.0002, 0.99999999).
    struct Punto {
        std::size_t metro;
        double x;
        double y;
        double scarto;  // how far the figure worked out may be off
    };
    for (const Punto& p : {Punto{2, 0.0, 2.0, 0.0}, Punto{2000, 0.0, 2000.0, 0.0},
                           Punto{2001, 0.0001, 2001.0, 0.0}, Punto{2002, 0.0003, 2001.99999999, 1e-9},
                           Punto{5000, 446.79, 4955.20, 0.005}, Punto{9550, 1151.06, 9385.92, 0.005},
                           Punto{22500, -1802.12, 21881.23, 0.005},
                           Punto{29498, 680.46, 26413.36, 0.005}}) {
        SCOPED_TRACE("metre " + std::to_string(p.metro));
        EXPECT_EQ(valore(p.metro, 0).etichetta, 5);
        EXPECT_EQ(valore(p.metro, 1).etichetta, 5);
        EXPECT_LE(std::abs(valore(p.metro, 0).numero - p.x), p.scarto);
        EXPECT_LE(std::abs(valore(p.metro, 1).numero - p.y), p.scarto);
    }
    // The last two metres are never laid: empty values of 2 bytes, ending
    // each coordinate.
    for (const std::size_t coordinata : {0u, 1u}) {
        EXPECT_EQ(valore(29499, coordinata).etichetta, 0);
        EXPECT_EQ(valore(29500, coordinata).etichetta, 0);
    }
    EXPECT_EQ(piano.substr(piano.size() / 2 - 4, 4), std::string(4, '\0'));
    EXPECT_EQ(piano.substr(piano.size() - 4), std::string(4, '\0'));
}

}  // namespace
}  // namespace scenario
