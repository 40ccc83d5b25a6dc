#include "compiler/code_change_pass.h"

#include <algorithm>
#include <array>

namespace scenario {

namespace {

// Slowdowns slower than this get a code change every `passo_cambi` cells.
constexpr int16_t velocita_senza_ripetizione = 110;
constexpr int32_t passo_cambi = 8;
constexpr int32_t ritorno_avviso = 20;
constexpr int32_t primo_segnale_cercato = 3;
constexpr int32_t celle_dopo_la_fine = 12;
// The look-back windows before a slowdown start: each from `vicina` cells
// before it to `larghezza_finestra` cells further back.
constexpr std::array<int32_t, 3> finestre_inizio{5, 11, 18};
constexpr int32_t larghezza_finestra = 2;

bool ha_tipo(const Modello& modello, int32_t indice, uint8_t tipo) {
    return cella_esiste(modello, indice) && modello.celle[static_cast<std::size_t>(indice)].tipo == tipo;
}

// One examination: the cells it works on and who is told of its changes.
struct Esame {
    Modello& modello;
    const PrimaDelCambio& prima_del_cambio;

    Cella& cella(int32_t indice) { return modello.celle[static_cast<std::size_t>(indice)]; }
    Cella& da_cambiare(int32_t indice) {
        if (prima_del_cambio) {
            prima_del_cambio(indice);
        }
        return cella(indice);
    }
};

// Places a code change when the cell exists and is free; it comes from the
// line of the object on cell `causa`, which asked for it.
bool prova_cambio(Esame& esame, int32_t indice, int32_t causa) {
    Modello& modello = esame.modello;
    if (!cella_esiste(modello, indice) || !cella_libera(esame.cella(indice))) {
        return false;
    }
    Cella& cella = esame.da_cambiare(indice);
    cella.tipo = tipo_cella::cambio_codice;
    cella.dato1 = codice_del_passaggio;
    annota_oggetto(modello, indice, riga_oggetto(modello, causa));
    return true;
}

// Lowers an existing code change to at most the placed code.
bool abbassa_cambio(Esame& esame, int32_t indice) {
    if (!ha_tipo(esame.modello, indice, tipo_cella::cambio_codice)) {
        return false;
    }
    Cella& cella = esame.da_cambiare(indice);
    cella.dato1 = minimo(codice_del_passaggio, cella.dato1);
    return true;
}

// A code change on the first free one of the cells just before the signal
// on cell `segnale`.
bool cambio_prima_del_segnale(Esame& esame, int32_t segnale, int32_t causa) {
    for (int32_t n = 1; n <= celle_prima_del_segnale; ++n) {
        if (prova_cambio(esame, segnale - n, causa)) {
            return true;
        }
    }
    return false;
}

// The first code change among the cells just before the signal, lowered.
bool abbassa_prima_del_segnale(Esame& esame, int32_t segnale) {
    for (int32_t n = 1; n <= celle_prima_del_segnale; ++n) {
        if (abbassa_cambio(esame, segnale - n)) {
            return true;
        }
    }
    return false;
}

// The pass runs after the readers: its errors stand at no description line.
void registra(Modello& modello, int32_t codice_errore, int32_t indice) {
    registra_errore(modello, Sorgente{}, codice_errore, codifica::metro_tratto(indice));
}

// The cells before a warning board whose signals want a code change: never
// below cell 3.
int32_t primo_segnale_prima_dell_avviso(int32_t avviso) {
    return std::max(avviso - ritorno_avviso, primo_segnale_cercato);
}

// Every signal up to 20 cells before a warning board (never below cell 3)
// needs a code change on one of the cells just before it.
void segnali_prima_dell_avviso(Esame& esame, int32_t avviso) {
    for (int32_t d = avviso - 1; d >= primo_segnale_prima_dell_avviso(avviso); --d) {
        if (!ha_tipo(esame.modello, d, tipo_cella::segnale)) {
            continue;
        }
        // Both free tests come before either code-change test.
        if (!(cambio_prima_del_segnale(esame, d, d) || abbassa_prima_del_segnale(esame, d))) {
            registra(esame.modello, codice::segnale_senza_cambio, d);
        }
    }
}

// Three windows before a slowdown start, each used when the start lies
// beyond its far end; each takes a code change on its first free cell.
void finestre_prima_dell_inizio(Esame& esame, int32_t inizio) {
    for (const int32_t vicina : finestre_inizio) {
        const int32_t lontana = vicina + larghezza_finestra;
        if (inizio <= lontana) {
            continue;
        }
        bool posto = false;
        for (int32_t d = inizio - vicina; d >= inizio - lontana && !posto; --d) {
            posto = prova_cambio(esame, d, inizio);
        }
        if (!posto) {
            registra(esame.modello, codice::finestra_senza_cambio, inizio);
        }
    }
}

// Walks from the start to the slowdown's end cell, placing a code change at
// every 8th cell when asked. The counter values keep consecutive code changes
// 8 cells apart whichever of the three cells took the last one; after an
// error it is left past 8, so nothing more is placed in this slowdown.
// No end before the last cell: no end.
std::optional<int32_t> percorri_rallentamento(Esame& esame, int32_t inizio, bool con_cambi) {
    Modello& modello = esame.modello;
    int32_t m = 0;
    for (int32_t k = inizio + 1; k <= modello.ultima_cella(); ++k) {
        if (con_cambi && ++m == passo_cambi) {
            if (prova_cambio(esame, k, inizio)) {
                m = 0;
            } else if (prova_cambio(esame, k - 1, inizio)) {
                m = 1;
            } else if (prova_cambio(esame, k + 1, inizio)) {
                m = -1;
            } else {
                registra(modello, codice::rallentamento_senza_cambio, k);
            }
        }
        if (ha_tipo(modello, k, tipo_cella::fine_rallentamento)) {
            return k;
        }
    }
    return std::nullopt;
}

// The first signal among the end cell and the 12 after it needs a code
// change on one of the cells just before it; the error names the end cell.
void cambio_dopo_la_fine(Esame& esame, int32_t fine) {
    for (int32_t s = fine; s <= fine + celle_dopo_la_fine && s <= esame.modello.ultima_cella(); ++s) {
        if (ha_tipo(esame.modello, s, tipo_cella::segnale)) {
            if (!cambio_prima_del_segnale(esame, s, fine)) {
                registra(esame.modello, codice::rallentamento_senza_cambio, fine);
            }
            return;
        }
    }
}

void intorno_al_rallentamento(Esame& esame, int32_t inizio) {
    finestre_prima_dell_inizio(esame, inizio);
    const bool lento = esame.cella(inizio).dato1 < velocita_senza_ripetizione;
    if (const auto fine = percorri_rallentamento(esame, inizio, lento)) {
        cambio_dopo_la_fine(esame, *fine);
    }
}

}  // namespace

std::optional<Portata> portata_esame(const Modello& modello, int32_t i) {
    if (ha_tipo(modello, i, tipo_cella::avviso_rallentamento)) {
        return Portata{std::min(i, primo_segnale_prima_dell_avviso(i) - celle_prima_del_segnale), i};
    }
    if (!ha_tipo(modello, i, tipo_cella::inizio_rallentamento)) {
        return std::nullopt;
    }
    // The farthest window, the scan up to the end cell (or the last cell),
    // and the search after the end.
    const int32_t prima = std::max(0, i - finestre_inizio.back() - larghezza_finestra);
    const int32_t ultima = modello.ultima_cella();
    for (int32_t k = i + 1; k <= ultima; ++k) {
        if (ha_tipo(modello, k, tipo_cella::fine_rallentamento)) {
            return Portata{prima, std::min(ultima, k + celle_dopo_la_fine)};
        }
    }
    return Portata{prima, ultima};
}

void esamina_cella(Modello& modello, int32_t i, const PrimaDelCambio& prima_del_cambio) {
    Esame esame{modello, prima_del_cambio};
    if (esame.cella(i).tipo == tipo_cella::avviso_rallentamento) {
        segnali_prima_dell_avviso(esame, i);
    }
    if (esame.cella(i).tipo == tipo_cella::inizio_rallentamento) {
        intorno_al_rallentamento(esame, i);
    }
}

void passa_cambi_codice(Modello& modello) {
    const int32_t ultima = modello.ultima_cella();
    for (int32_t i = 1; i <= ultima - 2; ++i) {
        esamina_cella(modello, i);
    }
}

}  // namespace scenario
