/*
 * Tests the code-change pass against a table of cases. Each case lays objects on a fresh model of
 * cells, runs passa_cambi_codice, and compares every cell with the model's own cells, where the
 * listed indices have become code changes carrying 180 and the other listed cells have been
 * overwritten; it also checks the error code and position. A second test walks the cells one by
 * one with esamina_cella and checks three things: each examination stays inside the extent
 * portata_esame reports, it reports each cell before changing it, and cells outside that extent do
 * not sway it. Further tests cover an empty model, which error is kept, and minimo.
 */
#include "compiler/code_change_pass.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace scenario {
namespace {

// Cell types as they appear in the cases.
constexpr uint8_t SEGNALE = tipo_cella::segnale;
constexpr uint8_t FINE = tipo_cella::fine_rallentamento;
constexpr uint8_t INIZIO = tipo_cella::inizio_rallentamento;
constexpr uint8_t AVVISO = tipo_cella::avviso_rallentamento;
constexpr uint8_t MONTAGNA = tipo_cella::marca_montagna;
constexpr uint8_t CAMBIO = tipo_cella::cambio_codice;
constexpr uint8_t CARTELLO = tipo_cella::cartello;  // any busy cell

// One object to stamp on a cell; dato1 carries a slowdown's speed or a code change's value, and is
// 0 for plain marks.
struct Oggetto {
    int32_t indice;
    uint8_t tipo;
    int16_t dato1 = 0;
};

// By default a case expects no error and position 0; ultima is passed to test::modello_con_celle,
// and with the default of 80 cell 80 exists, since one case writes there through at().
struct CasoPassata {
    const char* caso;
    std::vector<Oggetto> prima;
    std::vector<int32_t> cambi;        // cells that become code changes with 180
    std::vector<Oggetto> altri = {};   // other cells changed by the pass
    int32_t codice = codice::nessuno;
    int32_t posizione = 0;
    int32_t ultima = 80;
};

// Lets gtest print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const CasoPassata& caso, std::ostream* os) {
    *os << caso.caso;
}

// Widening both sides to int64_t avoids an unsigned comparison, which would turn a negative prima
// into a huge value and exclude every cell.
bool indice_in(std::size_t k, int32_t prima, int32_t ultima) {
    return static_cast<int64_t>(k) >= prima && static_cast<int64_t>(k) <= ultima;
}

void metti(std::vector<Cella>& celle, const Oggetto& oggetto) {
    // at() throws if a case names a cell past the model, so a wrong case fails loudly instead of
    // writing out of bounds.
    Cella& cella = celle.at(static_cast<std::size_t>(oggetto.indice));
    cella.tipo = oggetto.tipo;
    cella.dato1 = oggetto.dato1;
}

// A slow slowdown from `inizio` to `fine` and a fast one.
std::vector<Oggetto> rallentamento(int32_t inizio, int32_t fine, int16_t velocita = 60) {
    // The start and end cells carry the same speed in dato1; below 110 the pass also places marks
    // inside the slowdown.
    return {{inizio, INIZIO, velocita}, {fine, FINE, velocita}};
}

// a is taken by value, so the caller's vector is left as it was.
std::vector<Oggetto> insieme(std::vector<Oggetto> a, const std::vector<Oggetto>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cells of a case before the pass.
Modello modello_prima(const CasoPassata& caso) {
    Modello modello = test::modello_con_celle(caso.ultima);
    for (const auto& oggetto : caso.prima) {
        metti(modello.celle, oggetto);
    }
    return modello;
}

class Passata : public ::testing::TestWithParam<CasoPassata> {};

TEST_P(Passata, PlacesCodeChangesAndRecordsTheLastError) {
    const auto& caso = GetParam();
    Modello modello = modello_prima(caso);
    // The expected cells start as a copy of the cells before the pass, so only the cells listed by
    // the case may differ.
    std::vector<Cella> attese = modello.celle;
    for (const int32_t indice : caso.cambi) {
        // Each listed cell is expected to become a code change with 180, whatever it held before.
        metti(attese, {indice, CAMBIO, 180});
    }
    // altri is applied after cambi, so it wins where both name the same cell.
    for (const auto& oggetto : caso.altri) {
        metti(attese, oggetto);
    }

    passa_cambi_codice(modello);

    EXPECT_TRUE(test::stesse_celle(attese, modello.celle));
    EXPECT_EQ(modello.codice_errore, caso.codice);
    EXPECT_EQ(modello.posizione_errore, caso.posizione);
}

// Each examination reads and changes no cell outside its extent, and tells
// of each cell before it changes it: undoing what it told gives the cells
// back. Cells outside the extent turned over (free ones taken, taken ones
// freed) change nothing inside it, nor the errors recorded.
TEST_P(Passata, EachExaminationKeepsWithinItsExtentAndTellsEachChange) {
    const auto& caso = GetParam();
    Modello modello = modello_prima(caso);
    // Only cells 1 to ultima-2 are examined, which matches the walk that skips the first cell and
    // the last two.
    for (int32_t i = 1; i <= caso.ultima - 2; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        // With no extent, dentro is false for every cell: nothing may change, and the whole model
        // is turned over.
        const std::optional<Portata> portata = portata_esame(modello, i);
        const auto dentro = [&](std::size_t k) {
            return portata && indice_in(k, portata->prima, portata->ultima);
        };
        Modello esaminato = modello;
        std::vector<std::pair<std::size_t, Cella>> detti;
        esamina_cella(esaminato, i, [&](int32_t k) {
            // The callback saves the cell as it is before the change, so the later undo can
            // restore it.
            detti.emplace_back(static_cast<std::size_t>(k), esaminato.celle[static_cast<std::size_t>(k)]);
        });

        Modello rovesciato = modello;
        for (std::size_t k = 0; k < rovesciato.celle.size(); ++k) {
            Cella& cella = rovesciato.celle[k];
            if (!dentro(k)) {
                // Turning over a cell flips free to busy and busy to empty, so any read outside
                // the extent would see the opposite answer.
                cella.tipo = cella_libera(cella) ? CARTELLO : tipo_cella::vuota;
            }
        }
        esamina_cella(rovesciato, i);
        EXPECT_EQ(rovesciato.segnalazioni, esaminato.segnalazioni);

        std::vector<Cella> disfatte = esaminato.celle;
        // Undoing in reverse order restores the first saved value last, so a cell reported twice
        // ends up as it was before the examination.
        for (auto detto = detti.rbegin(); detto != detti.rend(); ++detto) {
            disfatte[detto->first] = detto->second;
        }
        EXPECT_TRUE(test::stesse_celle(modello.celle, disfatte));
        for (std::size_t k = 0; k < modello.celle.size(); ++k) {
            if (dentro(k)) {
                // Inside the extent, the result must not depend on the turned-over outside cells.
                EXPECT_EQ(rovesciato.celle[k], esaminato.celle[k]) << "cell " << k;
            } else {
                EXPECT_EQ(esaminato.celle[k], modello.celle[k]) << "cell " << k;
            }
        }
        // The next cell is examined on the changed model, just as the pass carries its changes
        // forward from cell to cell.
        modello = std::move(esaminato);
    }
}

// Error positions are fifty times the cell where the error arose: the signal on cell 10 gives 500,
// and the mark cell 38 gives 1900. With a start at 30, the window marks land on 25, 19 and 12,
// which are five, eleven and eighteen cells before it.
const CasoPassata casi_passata[] = {
    // Signals before a warning board.
    {"WarningAtIndex3LooksBackNowhere", {{3, AVVISO}, {2, SEGNALE}}, {}},
    {"SignalOnCell3ReachesCell1", {{10, AVVISO}, {3, SEGNALE}, {2, CARTELLO}}, {1}},
    {"TwoSignalsInOneWindowEachGetOne",
     {{30, AVVISO}, {25, SEGNALE}, {10, SEGNALE}, {9, CARTELLO}, {8, CARTELLO}},
     {24},
     {},
     codice::segnale_senza_cambio,
     500},
    {"SignalBeyond20CellsIsLeftAlone", {{30, AVVISO}, {9, SEGNALE}}, {}},
    {"SignalOn20thCellGetsOne", {{30, AVVISO}, {10, SEGNALE}, {9, MONTAGNA}}, {9}},
    {"FreeDMinus2ComesBeforeLoweringDMinus1",
     {{30, AVVISO}, {25, SEGNALE}, {24, CAMBIO, 150}},
     {23}},
    {"DMinus1AboveIsLoweredDMinus2Untouched",
     {{30, AVVISO}, {25, SEGNALE}, {24, CAMBIO, 200}, {23, CAMBIO, 250}},
     {},
     {{24, CAMBIO, 180}}},
    {"DMinus1AtOrBelowIsKept",
     {{30, AVVISO}, {25, SEGNALE}, {24, CAMBIO, 180}, {23, CAMBIO, 250}},
     {}},
    {"DMinus2IsLoweredWhenDMinus1IsBusy",
     {{30, AVVISO}, {25, SEGNALE}, {24, CARTELLO}, {23, CAMBIO, 300}},
     {},
     {{23, CAMBIO, 180}}},
    // The windows before a slowdown start.
    {"StartAt7HasNoWindow", rallentamento(7, 9, 110), {}},
    {"StartAt8UsesTheFirstWindowDownToCell1",
     insieme(rallentamento(8, 10, 110), {{3, CARTELLO}, {2, CARTELLO}}),
     {1}},
    {"StartAt13HasOneWindow", rallentamento(13, 15, 110), {8}},
    {"StartAt14HasTwoWindows", rallentamento(14, 16, 110), {9, 3}},
    {"StartAt20HasTwoWindows", rallentamento(20, 22, 110), {15, 9}},
    {"StartAt21HasThreeWindows", rallentamento(21, 23, 110), {16, 10, 3}},
    {"BusyFirstWindowRecords12AndTheOthersStillGetOne",
     insieme(rallentamento(30, 32, 110), {{25, CARTELLO}, {24, SEGNALE}, {23, CAMBIO, 100}}),
     {19, 12},
     {},
     codice::finestra_senza_cambio,
     1500},
    {"WindowTakesItsFirstFreeCell",
     insieme(rallentamento(30, 32, 110), {{25, CARTELLO}, {19, FINE}}),
     {24, 18, 12}},
    // Inside a slowdown.
    {"Speed110PlacesNothingInside", rallentamento(30, 50, 110), {25, 19, 12}},
    {"Speed109PlacesEvery8Cells", rallentamento(30, 50, 109), {25, 19, 12, 38, 46}},
    {"ShorterThan8CellsPlacesNothingInside", rallentamento(30, 37), {25, 19, 12}},
    {"MarkOnTheEndCellGoesBeforeIt", rallentamento(30, 38), {25, 19, 12, 37}},
    {"MarkOnTheEndCellGoesAfterItWhenTheCellBeforeIsBusy",
     insieme(rallentamento(30, 38), {{37, CARTELLO}}),
     {25, 19, 12, 39}},
    {"CellBeforeTheMarkKeepsTheSpacing",
     insieme(rallentamento(30, 60), {{38, CARTELLO}}),
     {25, 19, 12, 37, 45, 53}},
    {"CellAfterTheMarkKeepsTheSpacing",
     insieme(rallentamento(30, 60), {{38, CARTELLO}, {37, CARTELLO}}),
     {25, 19, 12, 39, 47, 55}},
    {"NoFreeCellAtTheMarkRecords13AndStopsPlacingInside",
     insieme(rallentamento(30, 60), {{38, CARTELLO}, {37, CARTELLO}, {39, CARTELLO}}),
     {25, 19, 12},
     {},
     codice::rallentamento_senza_cambio,
     1900},
    {"NoEndBeforeTheLastCellPlacesOnlyAlongTheWay",
     {{30, INIZIO, 60}},
     {25, 19, 12, 38},
     {},
     codice::nessuno,
     0,
     40},
    // After the slowdown's end.
    {"SignalAfterTheEndGetsOneBeforeIt", insieme(rallentamento(30, 34), {{40, SEGNALE}}), {25, 19, 12, 39}},
    {"SignalAfterAFastSlowdownStillGetsOne",
     insieme(rallentamento(30, 50, 110), {{62, SEGNALE}}),
     {25, 19, 12, 61}},
    {"SignalThirteenCellsAfterTheEndIsLeftAlone",
     insieme(rallentamento(30, 34), {{47, SEGNALE}}),
     {25, 19, 12}},
    {"SignalRightAfterTheEndTakesTheCellBeforeTheEnd",
     insieme(rallentamento(30, 34), {{35, SEGNALE}}),
     {25, 19, 12, 33}},
    {"OnlyTheFirstSignalCounts",
     insieme(rallentamento(30, 34), {{36, SEGNALE}, {40, SEGNALE}}),
     {25, 19, 12, 35}},
    {"NoFreeCellBeforeTheSignalRecords13AtTheEnd",
     insieme(rallentamento(30, 34), {{37, SEGNALE}, {36, CARTELLO}, {35, CARTELLO}}),
     {25, 19, 12},
     {},
     codice::rallentamento_senza_cambio,
     1700},
    {"SearchStopsAtTheLastCell", insieme(rallentamento(30, 34), {{36, MONTAGNA}}), {25, 19, 12}, {}, 0, 0, 36},
    // Cells the walk never examines.
    {"FirstAndLastTwoCellsAreNotExamined",
     {{0, INIZIO, 110}, {79, AVVISO}, {75, SEGNALE}, {80, INIZIO, 60}},
     {}},
    {"LastExaminedCellIsNMinus2", {{78, AVVISO}, {75, SEGNALE}}, {74}},
};

// Case names become test names, so each must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(Casi, Passata, ::testing::ValuesIn(casi_passata),
                         [](const auto& parametro) { return std::string(parametro.param.caso); });

TEST(PassataSenzaCelle, DoesNothing) {
    Modello modello;
    // The code is set beforehand to show that the pass leaves the readers' code alone when there
    // are no cells.
    modello.codice_errore = codice::linea_mancante;
    passa_cambi_codice(modello);
    EXPECT_TRUE(modello.celle.empty());
    EXPECT_EQ(modello.codice_errore, codice::linea_mancante);
}

TEST(PassataErrori, TheLastErrorWinsAndTheReadersCodeIsKeptWithoutOne) {
    Modello modello = test::modello_con_celle(80);
    modello.codice_errore = codice::fuori_linea;
    modello.posizione_errore = 12345;
    // An empty line places nothing and records nothing, so the earlier code and position survive.
    passa_cambi_codice(modello);
    EXPECT_EQ(modello.codice_errore, codice::fuori_linea);
    EXPECT_EQ(modello.posizione_errore, 12345);

    // Error 11 at cell 20, then error 12 at cell 60.
    for (const Oggetto& o : std::vector<Oggetto>{{30, AVVISO}, {20, SEGNALE}, {19, CARTELLO}, {18, CARTELLO},
                                                 {60, INIZIO, 110}, {62, FINE, 110},
                                                 {55, CARTELLO}, {54, CARTELLO}, {53, CARTELLO}}) {
        // The signal on 20 finds 19 and 18 busy; the start at 60 has its first window, 55 down to
        // 53, busy.
        metti(modello.celle, o);
    }
    passa_cambi_codice(modello);
    EXPECT_EQ(modello.codice_errore, codice::finestra_senza_cambio);
    // The later error replaces the earlier one: 3000 is cell 60 times fifty.
    EXPECT_EQ(modello.posizione_errore, 3000);
}

TEST(Minimo, KeepsTheSmallerAndXOnATie) {
    EXPECT_EQ(minimo(int16_t{180}, int16_t{150}), 150);
    EXPECT_EQ(minimo(int16_t{180}, int16_t{200}), 180);
    EXPECT_EQ(minimo(int16_t{180}, int16_t{-5}), -5);
    // minimo also accepts doubles, not only int16_t.
    EXPECT_EQ(minimo(2.5, 2.0), 2.0);
}

}  // namespace
}  // namespace scenario
