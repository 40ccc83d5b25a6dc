/*
 * Lays one signal or one slowdown of the train description into the model's cells, and reads back
 * from the cells where each slowdown starts and ends. `celle_rallentamento` computes the indices
 * that a slowdown touches. `memo_rallentamento` writes those cells, and
 * `rallentamento_nelle_celle` checks that the same cells exist, so the check and the write always
 * agree. A cell that is already taken records an error through `registra_errore` with the line's
 * position. `estensioni_rallentamenti` pairs each start cell with an end cell that carries the
 * same values.
 */
#include "compiler/placement.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace scenario {

namespace {

// A slowdown that starts beyond this has a warning board this far before its start.
constexpr int32_t avviso_oltre = 1500;
// With x = 2000 the warning board lies at 800 m, and the approach cells are counted back from that
// same point.
constexpr int32_t anticipo_avviso = 1200;

// A cell that does not exist is neither tested nor written.
bool occupata(const Modello& modello, int32_t indice) {
    // An index outside 0..N counts as not occupied, so the checks pass over cells beyond the line
    // and the writers then skip them.
    return cella_esiste(modello, indice) && !cella_libera(modello.celle[static_cast<size_t>(indice)]);
}

// Returns null for any index outside 0..N, so every writer below simply skips such a cell instead
// of indexing past the vector.
Cella* cella_se_esiste(Modello& modello, int32_t indice) {
    return cella_esiste(modello, indice) ? &modello.celle[static_cast<size_t>(indice)] : nullptr;
}

}  // namespace

CelleRallentamento celle_rallentamento(int32_t x, int32_t l, int32_t f_ta) {
    CelleRallentamento celle;
    celle.con_avviso = x > avviso_oltre;
    // Approach cells are only asked for when a warning board exists, so `f_ta` alone never adds
    // cells.
    celle.con_preavviso = celle.con_avviso && f_ta != 0;
    celle.inizio = cella_punto(x);
    // x + l may leave the 32-bit range; such an end lies far beyond any line
    // either way, so it is clamped before the index rule.
    const int64_t fine = static_cast<int64_t>(x) + l;
    // For example, x = 2000000000 and l = 500000000 give 2500000000, which is clamped to the int32
    // maximum before `cella_punto`.
    celle.fine = cella_punto(static_cast<int32_t>(std::clamp<int64_t>(
        fine, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    if (celle.con_avviso) {
        celle.avviso = cella_punto(x - anticipo_avviso);
        celle.preavviso = cella_tratto(x - anticipo_avviso);
    }
    return celle;
}

// The caller checks beforehand that the signal cell exists, so a missing cell returns silently. An
// occupied cell records code 16 and writes nothing, including the marks.
void memo_segnale(Modello& modello, const Sorgente& sorgente, int32_t posizione, int32_t sx, int32_t s1,
                  int32_t s2, int32_t s3, int32_t rapp, int32_t dx, int32_t d1, int32_t d2, int32_t d3,
                  int32_t& tempo) {
    const int32_t i = cella_punto(posizione);
    Cella* const segnale = cella_se_esiste(modello, i);
    if (segnale == nullptr) {
        return;
    }
    // `cella_libera` also accepts a cell with a "montagna" marker, so a signal may replace that
    // marker's type.
    if (!cella_libera(*segnale)) {
        registra_errore(modello, sorgente, codice::segnale_occupato, posizione);
        return;
    }
    segnale->tipo = tipo_cella::segnale;
    annota_oggetto(modello, i, sorgente.punto.riga);
    segnale->dato4 = codifica::dato4_segnale(rapp, sx, dx);
    segnale->dato1 = codifica::coppia_segnale(s1, d1);
    segnale->dato2 = codifica::coppia_segnale(s2, d2);
    segnale->dato3 = codifica::coppia_segnale(s3, d3);
    segnale->tempo = codifica::tempo_segnale(sx, tempo);
    // `tempo` is encoded into this cell first and only then updated for the caller, so the next
    // signal sees the new value.
    tempo = codifica::tempo_preso(tempo);
    // Near the origin the marks that would fall before cell 0 are dropped.
    const uint32_t lati = codifica::lati_segnale(sx, dx);
    // Marks go into the `preavviso` field, not `tipo`, so they are written without an occupancy
    // test and may lie on cells with other objects.
    for (int32_t b = 1; b <= codifica::marche_per_segnale; ++b) {
        const int32_t marca = codifica::cella_marca_segnale(i, b);
        if (Cella* const segno = cella_se_esiste(modello, marca)) {
            segno->preavviso = codifica::preavviso_segnale(lati, b);
            annota_preavviso(modello, marca, sorgente.punto.riga);
        }
    }
}

// All three main cells are tested before any write, so codes 17, 18 and 19 leave the cells
// untouched. The approach cells are tested only after the main writes.
void memo_rallentamento(Modello& modello, const Sorgente& sorgente, int32_t x, int32_t v, int32_t l,
                        int32_t f_tt, int32_t f_ta, int32_t d_v) {
    const CelleRallentamento celle = celle_rallentamento(x, l, f_ta);
    // Every cell is tested before any is written.
    if (celle.con_avviso && occupata(modello, celle.avviso)) {
        registra_errore(modello, sorgente, codice::avviso_occupato, x);
        return;
    }
    if (occupata(modello, celle.inizio)) {
        registra_errore(modello, sorgente, codice::inizio_occupato, x);
        return;
    }
    if (occupata(modello, celle.fine)) {
        registra_errore(modello, sorgente, codice::fine_occupata, x);
        return;
    }

    const auto segna = [&](int32_t indice, uint8_t tipo) {
        if (Cella* const c = cella_se_esiste(modello, indice)) {
            c->tipo = tipo;
            annota_oggetto(modello, indice, sorgente.punto.riga);
            // With `d_v` zero the cell's `dato2` keeps whatever it held.
            if (d_v != 0) {
                c->dato2 = codifica::basso16(d_v);
            }
        }
    };
    const auto valori = [&](int32_t indice) {
        if (Cella* const c = cella_se_esiste(modello, indice)) {
            c->dato1 = codifica::basso16(v);
        }
    };
    // The end is written before the start. With l = 0 both share one cell, and the start type then
    // overwrites the end, which `estensioni_rallentamenti` relies on.
    segna(celle.fine, tipo_cella::fine_rallentamento);
    segna(celle.inizio, tipo_cella::inizio_rallentamento);
    if (celle.con_avviso) {
        segna(celle.avviso, tipo_cella::avviso_rallentamento);
        valori(celle.avviso);
    }
    valori(celle.inizio);
    valori(celle.fine);
    // `dato3` goes only on the start and end cells, not on the warning board.
    for (const int32_t indice : {celle.inizio, celle.fine}) {
        if (Cella* const c = cella_se_esiste(modello, indice)) {
            c->dato3 = codifica::basso16(f_tt);
        }
    }

    if (!celle.con_preavviso) {
        return;
    }
    // All four approach cells p to p - 3 are tested before any is written. An error here comes
    // after the end, start and warning cells were already written.
    for (int32_t n = 0; n < preavvisi_rallentamento; ++n) {
        if (occupata(modello, celle.preavviso - n)) {
            registra_errore(modello, sorgente, codice::preavviso_occupato, x);
            return;
        }
    }
    for (int32_t n = 0; n < preavvisi_rallentamento; ++n) {
        if (Cella* const c = cella_se_esiste(modello, celle.preavviso - n)) {
            c->tipo = tipo_cella::preavviso_rallentamento;
            annota_oggetto(modello, celle.preavviso - n, sorgente.punto.riga);
            // The cells are numbered outward from the board: p gets 1, p - 3 gets 4.
            c->dato1 = static_cast<int16_t>(n + 1);
            if (d_v != 0) {
                c->dato2 = static_cast<int16_t>(n + 1);
            }
        }
    }
}

// Builds a map from (`dato1`, `dato2`, `dato3`) to the end cells not yet taken. Each start, in
// index order, takes the nearest free end after it, else the last free end before it, else itself.
// Erasing the taken end means no end serves two starts. Example: starts at 10 and 20 and ends at
// 30 and 40, all with equal values: 10 takes 30, and 20 takes 40.
std::vector<EstensioneRallentamento> estensioni_rallentamenti(const std::vector<Cella>& celle) {
    using Valori = std::tuple<int16_t, int16_t, int16_t>;
    const auto valori = [](const Cella& c) { return Valori{c.dato1, c.dato2, c.dato3}; };
    // The end cells no start has taken yet, by their values.
    std::map<Valori, std::set<int32_t>> fini;
    for (std::size_t k = 0; k < celle.size(); ++k) {
        if (celle[k].tipo == tipo_cella::fine_rallentamento) {
            fini[valori(celle[k])].insert(static_cast<int32_t>(k));
        }
    }
    std::vector<EstensioneRallentamento> estensioni;
    for (std::size_t k = 0; k < celle.size(); ++k) {
        if (celle[k].tipo != tipo_cella::inizio_rallentamento) {
            continue;
        }
        const auto s = static_cast<int32_t>(k);
        int32_t e = s;
        if (const auto stesse = fini.find(valori(celle[k])); stesse != fini.end()) {
            std::set<int32_t>& libere = stesse->second;
            auto presa = libere.upper_bound(s);
            if (presa == libere.end()) {
                // No end cell lies at `s` itself, since that cell is a start. The element before
                // `lower_bound(s)` is therefore the largest end below `s`: with free ends {3, 7}
                // and s = 9 it is 7.
                presa = libere.lower_bound(s);
                presa = presa == libere.begin() ? libere.end() : std::prev(presa);
            }
            if (presa != libere.end()) {
                e = *presa;
                libere.erase(presa);
            }
        }
        estensioni.push_back({s, e});
    }
    return estensioni;
}

// Only the signal cell matters: marks that would fall before cell 0 are just dropped by
// `memo_segnale`.
bool segnale_nelle_celle(const Modello& modello, int32_t posizione) {
    return cella_esiste(modello, cella_punto(posizione));
}

// Uses the same `celle_rallentamento` set as `memo_rallentamento`, so a true result means no write
// will be skipped for a missing cell.
bool rallentamento_nelle_celle(const Modello& modello, int32_t x, int32_t l, int32_t f_ta) {
    const CelleRallentamento celle = celle_rallentamento(x, l, f_ta);
    if (!cella_esiste(modello, celle.inizio) || !cella_esiste(modello, celle.fine)) {
        return false;
    }
    if (celle.con_avviso && !cella_esiste(modello, celle.avviso)) {
        return false;
    }
    if (celle.con_preavviso) {
        for (int32_t n = 0; n < preavvisi_rallentamento; ++n) {
            if (!cella_esiste(modello, celle.preavviso - n)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace scenario
