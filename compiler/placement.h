#pragma once
// Laying one signal or one slowdown of the train description into the cells.
// The train reader calls these with the fields of one line, after the line's
// position passed its limit, and with where its reading stands, and looks at
// `codice_errore` afterwards. An error is recorded with the line's position,
// the one the reader reports with it, and at the reader's place.

#include <cstdint>
#include <vector>

#include "compiler/track_model.h"

namespace scenario {

// A signal at `posizione`: the signal cell (type 1) and the approach marks on
// the 2nd, 4th, 6th and 8th cells before it. `tempo` 1 to 100 becomes 101.
// Code 16 when the signal cell is not free; then nothing changes.
void memo_segnale(Modello& modello, const Sorgente& sorgente, int32_t posizione, int32_t sx, int32_t s1,
                  int32_t s2, int32_t s3, int32_t rapp, int32_t dx, int32_t d1, int32_t d2, int32_t d3,
                  int32_t& tempo);

// A slowdown from `x` over `l` metres at speed `v`: end, start and (beyond
// 1500 m) warning board, then with `f_ta` the four cells before the warning.
// Codes 17, 18, 19 leave the cells untouched; code 20 comes after the end,
// start and warning cells are written.
void memo_rallentamento(Modello& modello, const Sorgente& sorgente, int32_t x, int32_t v, int32_t l,
                        int32_t f_tt, int32_t f_ta, int32_t d_v);

// The cells of one slowdown line: start s and end e by the point rule; when
// it starts beyond 1500 m, the warning board a 1200 m before the start and,
// with `f_ta`, the approach cells p, p - 1, p - 2 and p - 3 before it.
struct CelleRallentamento {
    bool con_avviso = false;     // start beyond 1500 m: warning board present
    bool con_preavviso = false;  // and the four cells before it asked for
    int32_t avviso = 0;          // a
    int32_t inizio = 0;          // s
    int32_t fine = 0;            // e
    int32_t preavviso = 0;       // p, the approach cell nearest the warning board
};
inline constexpr int32_t preavvisi_rallentamento = 4;
CelleRallentamento celle_rallentamento(int32_t x, int32_t l, int32_t f_ta);

// Where each slowdown of the cells runs, in the order of their start cells:
// from its start cell to the first end cell after it with the same values
// (`dato1` to `dato3`, which a slowdown's line writes into both) that no
// earlier start took; or, for a slowdown given a negative length, the last
// such end cell before it; or, when its start and end fell on one cell,
// which then ends as the start, that cell alone. Their lines compile back
// to the same cells. The first end cell after the start, whatever its
// values, would take another slowdown's end wherever slowdowns nest or
// overlap, none for a negative length, and the next one's for a slowdown of
// one cell. Only among slowdowns of the same values can the cells not tell
// which start overwrote its own end (a slowdown of one cell): there another
// slowdown's end may be taken for it.
struct EstensioneRallentamento {
    int32_t inizio = 0;  // cells
    int32_t fine = 0;
    bool operator==(const EstensioneRallentamento&) const = default;
};
std::vector<EstensioneRallentamento> estensioni_rallentamenti(const std::vector<Cella>& celle);

// The signal's own cell exists.
bool segnale_nelle_celle(const Modello& modello, int32_t posizione);

// Every cell the slowdown would write exists: start, end, and beyond 1500 m
// the warning board and, with `f_ta`, its four approach cells.
bool rallentamento_nelle_celle(const Modello& modello, int32_t x, int32_t l, int32_t f_ta);

}  // namespace scenario
