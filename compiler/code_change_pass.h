#pragma once
// The walk over the cells that adds the cab-signal code changes a slowdown
// needs (before its start, inside it when slow, after its end) and those
// ahead of the signals before a slowdown's warning board, recording an error
// wherever no cell is free for one.

#include <functional>
#include <optional>

#include "compiler/track_model.h"

namespace scenario {

// The smaller of the two; on equal values `x`.
template <typename T>
T minimo(const T& x, const T& y) {
    return x > y ? y : x;
}

// The code of a code change the pass places, and the most it leaves on one
// already there where it needs one.
inline constexpr int16_t codice_del_passaggio = 180;
// A signal's code change goes on one of the cells just before it, the
// nearest first.
inline constexpr int32_t celle_prima_del_segnale = 2;

// One walk over cells 1 to N - 2, in place. Errors 11, 12 and 13 are
// recorded with their position and the walk goes on; a model without cells
// is left alone.
void passa_cambi_codice(Modello& modello);

// The walk is one examination of each of those cells in turn, and only the
// warning boards and the slowdown starts ask for any work. An examination
// reads and changes cells from `prima` to `ultima` at most: the look-backs
// before the examined cell, and for a slowdown start its cells up to the
// search after its end.
struct Portata {
    int32_t prima = 0;
    int32_t ultima = 0;
};

// The cells the examination of cell `i` may read or change; nothing for a
// cell the walk passes by. The walk changes only free cells and code
// changes, never a warning board, a slowdown cell or a signal, so the
// extents read before it hold all through it.
std::optional<Portata> portata_esame(const Modello& modello, int32_t i);

// Told of a cell the walk is about to change, before the change.
using PrimaDelCambio = std::function<void(int32_t cella)>;

// The examination of cell `i` alone, 1 <= i <= N - 2: the walk run from any
// cell on, over cells as they stood when it reached it, goes on as the
// whole walk would.
void esamina_cella(Modello& modello, int32_t i, const PrimaDelCambio& prima_del_cambio = {});

}  // namespace scenario
