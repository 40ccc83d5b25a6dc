/*
 * Builds a line text and a train text from one seed. Every value is drawn from one Caso seeded
 * with it, so a draw added, removed or moved changes everything drawn after it. Sections are
 * filled in file order, each line as comma-separated fields. A single Prese map of cells is shared
 * by boards, signboards, stops, slowdowns, signals and code changes. It is checked before an
 * object is placed and marked after, so later objects avoid cells that earlier ones hold. A try
 * that lands on a held cell is dropped, but its draws are still spent.
 */
#include "tests/support/random_scenario.h"

#include <array>
#include <random>
#include <string_view>
#include <vector>

#include "compiler/encodings.h"

namespace scenario::test {

namespace {

// Wraps one mt19937, whose output sequence for a seed is fixed by the C++ standard.
class Caso {
public:
    explicit Caso(uint32_t seme) : motore_(seme) {}

    // A whole number from `a` to `b`, the same on every system.
    int32_t tra(int32_t a, int32_t b) {
        // Reduces the raw output by modulo rather than through a standard distribution, whose
        // results may differ between libraries. For example, tra(1, 3) on an output of 10 gives 1
        // + 10 % 3 = 2. It expects b >= a, so that the range size b - a + 1 is positive.
        return a + static_cast<int32_t>(motore_() % static_cast<uint32_t>(b - a + 1));
    }
    // True when the draw from 1 to n is 1, which is once in n on average.
    bool uno_su(int32_t n) { return tra(1, n) == 1; }
    template <typename T, std::size_t n>
    const T& scelta(const std::array<T, n>& valori) {
        // Draws an index from 0 to n - 1, so every element can be picked.
        return valori[static_cast<std::size_t>(tra(0, static_cast<int32_t>(n) - 1))];
    }

private:
    std::mt19937 motore_;
};

// Names drawn for signboards and stations.
constexpr std::array<std::string_view, 6> nomi{"ALFA", "PONTE VECCHIO", "SANT'ANNA",
                                               "(GALLERIA)", "BORGO 2", "CASCINE-NORD"};

std::string n(int64_t valore) {
    return std::to_string(valore);
}

// Every line ends with CRLF, the last one included; {"[fine]"} gives "[fine]\r\n".
std::string testo(const std::vector<std::string>& righe) {
    std::string byte;
    for (const std::string& riga : righe) {
        byte += riga + "\r\n";
    }
    return byte;
}

// The cells some object already holds.
class Prese {
public:
    // One flag per cell, from 0 to ultima.
    explicit Prese(int32_t ultima) : prese_(static_cast<std::size_t>(ultima) + 1, false) {}
    bool libere(std::initializer_list<int32_t> celle) const {
        for (const int32_t k : celle) {
            // Cells below 3 or past the last one count as held. So nothing is placed on the first
            // three cells or beyond the line, and a computed cell such as p - 3 that falls out of
            // range simply fails the check.
            if (k < 3 || k >= static_cast<int32_t>(prese_.size()) || prese_[static_cast<std::size_t>(k)]) {
                return false;
            }
        }
        return true;
    }
    // Marks cells without a range check, so it is only called with cells that libere has just
    // accepted.
    void prendi(std::initializer_list<int32_t> celle) {
        for (const int32_t k : celle) {
            prese_[static_cast<std::size_t>(k)] = true;
        }
    }

private:
    std::vector<bool> prese_;
};

// Profile lines: increasing positions, some off the 50 m grid.
void profilo(Caso& caso, std::string_view parola, int32_t ultima_posizione, int32_t minimo,
             int32_t massimo, int32_t passo, std::vector<std::string>& righe) {
    // The first point is 0, or, once in 3, a grid point from 0 to 500.
    int32_t p = caso.uno_su(3) ? caso.tra(0, 10) * 50 : 0;
    while (p <= ultima_posizione) {
        const int32_t valore = passo * caso.tra(minimo, massimo);
        righe.push_back(std::string(parola) + ", " + n(p) + ", " + n(valore));
        // Steps 50 to 2000 m. Once in 4 it adds 1 to 49 m more, which shifts this point and those
        // after it off the 50 m grid.
        p += caso.tra(1, 40) * 50 + (caso.uno_su(4) ? caso.tra(1, 49) : 0);
    }
}

}  // namespace

ScenarioCasuale scenario_casuale(uint32_t seme) {
    Caso caso(seme);
    // From 2000 to 15000 m in 50 m steps, plus, once in 4, another 1 to 49 m.
    const int32_t lunghezza = caso.tra(40, 300) * 50 + (caso.uno_su(4) ? caso.tra(1, 49) : 0);
    const int32_t ultima = ultima_cella_per(lunghezza);
    // The last position from which profile points and curves may start, 100 m short of 50 *
    // ultima.
    const int32_t ultima_posizione = 50 * ultima - 100;
    Prese prese(ultima);

    std::vector<std::string> l{"[generale]", "lunghezza percorso, " + n(lunghezza)};
    for (const char* quale : {"uno", "due", "tre"}) {
        // The first value is 0 half the time, otherwise a multiple of 50 up to 20000.
        const int32_t a = caso.uno_su(2) ? 0 : 50 * caso.tra(0, 400);
        l.push_back(std::string("progressiva chilometrica ") + quale + ", " + n(a) + ", " +
                    n(50 * caso.tra(0, 20)) + ", " + n(caso.tra(0, 2)));
    }
    for (const char* quale : {"uno", "due", "tre"}) {
        l.push_back(std::string("sfondo ") + quale + ", " + n(caso.tra(0, 9)));
    }
    l.push_back(std::string("ripetizione segnali ") + (caso.uno_su(2) ? "4" : "9") + " codici, " +
                n(50 * caso.tra(0, 10)) + ", " + n(caso.uno_su(3) ? 0 : 50 * caso.tra(1, 10)));

    l.emplace_back("[curve]");
    // The first curve starts between 0 and 300 m. Its length is drawn before the bounds check, so
    // that draw is spent even on the pass that ends the section.
    for (int32_t p = caso.tra(0, 300);;) {
        const int32_t lunga = caso.tra(1, 800);
        if (p > ultima_posizione || p + lunga > lunghezza + 6998) {
            break;
        }
        l.push_back(std::string(caso.uno_su(2) ? "curvas" : "curvad") + n(caso.tra(1, 6)) + ", " +
                    n(p) + ", " + n(lunga));
        // Three times in four a gap of 1 to 700 m follows; otherwise the next curve starts where
        // this one ends.
        p += lunga + (caso.uno_su(4) ? 0 : caso.tra(1, 700));
    }
    l.emplace_back("[pendenze]");
    // Gradients usually stay within ±30. Once in 5 the lower bound becomes -100, and, drawn
    // separately, once in 5 the upper bound becomes 155.
    profilo(caso, "pendenza", ultima_posizione, caso.uno_su(5) ? -100 : -30, caso.uno_su(5) ? 155 : 30, 1, l);
    l.emplace_back("[montagne]");
    constexpr std::array<int32_t, 11> tipi_montagna{0, 1, 2, 3, 5, 7, 10, 11, 12, 13, 20};
    // Stretches start on the grid from 0 to 1000 m and run 100 to 3000 m.
    for (int32_t i = 0, inizio = 50 * caso.tra(0, 20); i < caso.tra(0, 6); ++i) {
        const int32_t fine = inizio + 50 * caso.tra(2, 60);
        // Stops once a stretch would start past the last position, or its end falls on a station
        // cell beyond the last cell.
        if (inizio > ultima_posizione || cella_stazione(fine) > ultima) {
            break;
        }
        l.push_back("montagna, " + n(inizio) + ", " + n(fine) + ", " + n(caso.scelta(tipi_montagna)));
        // Now and then the next stretch overlaps this one.
        inizio = caso.uno_su(6) ? fine - 50 * caso.tra(1, 10) : fine + 50 * caso.tra(0, 10);
    }
    l.emplace_back("[cartelli]");
    for (int32_t i = caso.tra(0, 3); i > 0; --i) {
        // A grid position from 100 m to 50 * (ultima - 3); if its cell is held, the board is
        // dropped.
        const int32_t p = 50 * caso.tra(2, ultima - 3);
        if (prese.libere({cella_punto(p)})) {
            prese.prendi({cella_punto(p)});
            std::string riga = "indicatori_vmax, " + n(p);
            for (int32_t j = 0; j < 8; ++j) {
                // Every fourth value is 0 to 9. The others are multiples of 5 up to 150, plus 2
                // once in 6, for example 5 * 7 + 2 = 37.
                riga += ", " + n(j % 4 == 3 ? caso.tra(0, 9) : 5 * caso.tra(0, 30) + (caso.uno_su(6) ? 2 : 0));
            }
            l.push_back(riga);
        }
    }
    l.emplace_back("[indicazioni]");
    for (int32_t i = caso.tra(0, 3); i > 0; --i) {
        const int32_t p = 50 * caso.tra(2, ultima - 3);
        if (prese.libere({cella_punto(p)})) {
            prese.prendi({cella_punto(p)});
            l.push_back("cartello_indicatore, " + n(p) + ", " + std::string(caso.scelta(nomi)));
        }
    }
    l.emplace_back("[fine]");

    // The train's general values, each drawn over its full range.
    std::vector<std::string> t{"[generale]", "numero vetture, " + n(caso.tra(1, 12)),
                               "percentuale massa frenata, " + n(caso.tra(50, 200)),
                               "sabbia, " + n(caso.tra(0, 200)),
                               "orologio, " + n(caso.tra(0, 23)) + " " + n(caso.tra(0, 59)) + " " +
                                   n(caso.tra(0, 59))};
    t.emplace_back("[aderenze]");
    profilo(caso, "aderenza", ultima_posizione, 0, 255, 1, t);
    t.emplace_back("[vel_limite]");
    // Speed values are 0 to 30 times 5, or, once in 4, times 4, so they reach at most 150 or 120.
    profilo(caso, "velocita", ultima_posizione, 0, 30, caso.uno_su(4) ? 4 : 5, t);

    // The index where the "[stazioni]" header goes, kept so an earlier signal block can be
    // inserted just before it.
    const std::size_t stazioni = t.size();
    t.emplace_back("[stazioni]");
    std::vector<int32_t> fermate;
    constexpr std::array<int32_t, 7> tipi_stazione{24, 26, 10, 5, 7, 30, 1};
    int64_t fine_precedente = -100000;
    // Eight tries at most: a skipped try still advances k through continue.
    for (int32_t k = 1, posizione = 50 * caso.tra(4, 20); k <= 8; ++k) {
        const int32_t tipo = caso.scelta(tipi_stazione);
        const int32_t zona = 100 * caso.tra(1, 8);
        const int32_t opzione3 = caso.uno_su(3) ? 1 : 0;
        const bool da_5_a_8 = tipo >= 5 && tipo <= 8;
        // For tipo 7 at 1000 with zona 400: inizio 600, fine 1400. For tipo 24 at 1000 with zona
        // 400 and opzione3 1: inizio 800, fine 1000 + 200 + 50 = 1250.
        const int64_t inizio = da_5_a_8 ? posizione - zona : posizione - zona / 2;
        const int64_t fine = tipo <= 6 && da_5_a_8   ? posizione + 150
                             : da_5_a_8               ? posizione + zona
                                                      : posizione + zona / 2 + (opzione3 != 0 ? 50 : 0);
        // Rejects a station whose position plus 800 m passes the last cell, or whose start minus
        // 350 m falls before the previous end. The first station never fails the second test,
        // since fine_precedente starts at -100000. A rejected station moves forward 50 to 500 m.
        if ((posizione + 800) / 50 > ultima || inizio - 350 < fine_precedente) {
            posizione += 50 * caso.tra(1, 10);
            continue;
        }
        // Types below 25 (24, 10, 5, 7, 1) are stops and need the cell of their end; types 26 and
        // 30 take no cell.
        const int32_t fermata = cella_stazione(static_cast<int32_t>(fine));
        if (tipo < 25 && !prese.libere({fermata})) {
            // A held stop cell moves the station 50 m for the next try.
            posizione += 50;
            continue;
        }
        if (tipo < 25) {
            prese.prendi({fermata});
            fermate.push_back(fermata);
        }
        const bool con_ora = caso.uno_su(2);
        t.push_back("stazione, " + n(posizione) + ", " + n(tipo) + ", " + n(zona) + ", " +
                    n(caso.tra(0, 255)) + ", " + n(caso.tra(0, 3)) + ", " + n(opzione3) + ", " +
                    n(caso.tra(-50, 50)) + ", " + n(caso.tra(0, 9)) + ", " + n(caso.tra(0, 255)) +
                    ", " + n(caso.tra(0, 9)) + ", " + n(caso.tra(0, 9)) + ", " + n(caso.tra(0, 9)) +
                    ", " + n(caso.tra(0, 255)) + ", " + n(con_ora ? caso.tra(5, 23) : 0) + ", " +
                    n(con_ora ? caso.tra(0, 59) : 0) + ", " + n(con_ora ? caso.tra(0, 59) : 0) +
                    ", " + std::string(caso.scelta(nomi)));
        fine_precedente = fine;
        // The next station starts at least 350 m plus this zone past this end, with another 0 to
        // 1500 m on top.
        posizione = static_cast<int32_t>(fine) + 350 + zona + 50 * caso.tra(0, 30);
    }

    t.emplace_back("[rallentamenti]");
    for (int32_t i = caso.tra(0, 3); i > 0; --i) {
        // A grid position from 100 m to 50 * (ultima - 30).
        const int32_t x = 50 * caso.tra(2, ultima - 30);
        // Now and then a slowdown given a negative length, its end before its start.
        const int32_t lunga = caso.uno_su(8) ? -50 * caso.tra(1, 3) : 50 * caso.tra(0, 20);
        const int32_t f_ta = caso.tra(0, 1);
        const int32_t s = cella_punto(x);
        const int32_t e = cella_punto(x + lunga);
        // With a warning, the cell 1200 m back must also be free. When f_ta is set, the four cells
        // ending at p must be free too.
        const int32_t a = cella_punto(x - 1200);
        const int32_t p = cella_tratto(x - 1200);
        const bool con_avviso = x > 1500;
        // Every cell is checked before any is taken, so a rejected slowdown holds nothing. Warning
        // cells only apply when x > 1500.
        if (!prese.libere({s, e}) || (con_avviso && !prese.libere({a})) ||
            (con_avviso && f_ta != 0 && !prese.libere({p, p - 1, p - 2, p - 3}))) {
            continue;
        }
        prese.prendi({s, e});
        if (con_avviso) {
            prese.prendi({a});
            if (f_ta != 0) {
                prese.prendi({p, p - 1, p - 2, p - 3});
            }
        }
        t.push_back("rallentamento, " + n(x) + ", " + n(caso.tra(10, 130)) + ", " + n(lunga) + ", " +
                    n(caso.tra(0, 3)) + ", " + n(f_ta) + ", " + n(caso.uno_su(2) ? 0 : caso.tra(1, 100)));
    }

    // Each call draws fresh values from caso; cell k is given at position 50 * (k - 1).
    const auto segnale = [&caso](int32_t k) {
        std::string riga = "segnale, " + n(50 * (k - 1)) + ", " + n(caso.tra(0, 3));
        for (int32_t j = 0; j < 3; ++j) {
            riga += ", " + n(caso.tra(0, 9));
        }
        riga += ", " + n(caso.tra(0, 3)) + ", " + n(caso.tra(0, 3));
        for (int32_t j = 0; j < 3; ++j) {
            riga += ", " + n(caso.tra(0, 9));
        }
        return riga + ", " + n(caso.uno_su(3) ? caso.tra(0, 200) : 0);
    };
    // Now and then a signal given before the stations, on a cell a stop
    // takes later: the stop keeps the signal's other values, time and marks.
    if (!fermate.empty() && caso.uno_su(3)) {
        // Picks one stop cell. It is already held by that stop, so nothing is taken for this
        // signal.
        const int32_t k = fermate[static_cast<std::size_t>(caso.tra(0, static_cast<int32_t>(fermate.size()) - 1))];
        // Inserting at the saved index puts the "[segnali]" header and line just before
        // "[stazioni]".
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(stazioni), {"[segnali]", segnale(k)});
    }
    t.emplace_back("[segnali]");
    for (int32_t i = caso.tra(0, 8); i > 0; --i) {
        // Ordinary signals land only on free cells from 9 to ultima - 2.
        const int32_t k = caso.tra(9, ultima - 2);
        if (!prese.libere({k})) {
            continue;
        }
        prese.prendi({k});
        t.push_back(segnale(k));
    }

    t.emplace_back("[codici]");
    constexpr std::array<int32_t, 6> codici{0, -1, 180, 200, 75, 50008};
    for (int32_t i = caso.tra(0, 2); i > 0; --i) {
        // Code changes take free cells from 3 to ultima - 3 and are given at 50 * k.
        const int32_t k = caso.tra(3, ultima - 3);
        if (prese.libere({k})) {
            prese.prendi({k});
            t.push_back("abbattimento, " + n(50 * k) + ", " + n(caso.scelta(codici)));
        }
    }
    t.emplace_back("[fine]");
    return {testo(l), testo(t)};
}

}  // namespace scenario::test
