#pragma once
// The readers of the two description files: the line description fills the
// cells, the plan and the settings of the line; the train description then
// adds the train's settings, profiles, stations, signals and slowdowns.
// Errors are recorded in the model's `codice_errore`, never thrown.

#include <concepts>
#include <cstdint>
#include <string_view>

#include "compiler/track_model.h"

namespace scenario {

// How each description was read, field by field, for whoever reports on it.
struct TracceLettura {
    TracciaLettura linea;
    TracciaLettura treno;
};

// One description as the readers are handed it: its bytes, which must
// outlive the reading, or why there are none. The line's reader tells the
// two apart: a missing line description is code 101 and leaves the train's
// alone, one that cannot be read is a reading failure (code 25), which
// takes both.
struct TestoDescrizione {
    enum class Stato : uint8_t {
        presente,
        mancante,
        illeggibile,
    };

    // Any text is a description that is there.
    template <std::convertible_to<std::string_view> Testo>
    TestoDescrizione(const Testo& testo) : byte(testo) {}
    explicit TestoDescrizione(Stato perche) : stato(perche) {}

    Stato stato = Stato::presente;
    std::string_view byte;
};

// The descriptions a reading used up, which the program deletes once they
// are read: the line description unless it is missing, the train's once the
// line's reading got through it, and both after a reading failure.
struct Consumate {
    bool linea = false;
    bool treno = false;

    bool operator==(const Consumate&) const = default;
};

// Reads the line description, then (unless the line stopped it) the train
// description. Any reading failure ends both, with code 25. `modello` must
// carry `linea`, `treno` and `con_tracciato`, and a cleared `tabella`. When
// `tracce` is given, every field read goes into it; nothing else changes.
Consumate memorizza_dati(Modello& modello, TestoDescrizione linea, TestoDescrizione treno,
                         TracceLettura* tracce = nullptr);

// Puts the chainage references of entries 81, 82 and 83 in their order.
void progressive_ordina(Modello& modello);

// Records one "montagna" stretch, read on description line `riga`; `tipo`
// becomes the type actually laid.
void memo_montagna(Modello& modello, int32_t riga, int32_t inizio, int32_t fine, int32_t& tipo);

// Places the maximum-speed indicator boards of one position, read where
// `sorgente` stands; code 21 when their cell is taken.
void memo_indicatori_v_max(Modello& modello, const Sorgente& sorgente, int32_t posizione, int32_t vas,
                           int32_t vbs, int32_t vcs, int32_t strisces, int32_t vad, int32_t vbd,
                           int32_t vcd, int32_t strisced);

// The two halves of `memorizza_dati`. The line half returns false when the
// reading ends there; it leaves in `prossimo_cartello` the entry the next
// signboard would take, below which the stations must stay. Each keeps in
// `sorgente` where its reading stands, which a failure is recorded at.
bool memorizza_linea(Modello& modello, Sorgente& sorgente, TestoDescrizione linea,
                     int32_t& prossimo_cartello, TracciaLettura* traccia = nullptr);
void memorizza_treno(Modello& modello, Sorgente& sorgente, TestoDescrizione treno,
                     int32_t prossimo_cartello, TracciaLettura* traccia = nullptr);

}  // namespace scenario
