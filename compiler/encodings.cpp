#include "compiler/encodings.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace scenario {

double nearest(double r) {
    // The default rounding mode rounds halves to the even neighbour; the
    // program never changes it.
    return std::nearbyint(r);
}

namespace {

// Cell indices of positions within the signed 32-bit range stay far inside
// the 32-bit range after the division by 50.
int32_t indice(double r) {
    return static_cast<int32_t>(nearest(r));
}

constexpr double metri_cella = metri_per_cella;

// The packed fields keep the low bits of the value, which the whole value
// of 32-bit inputs gives in 64 bits without overflowing.

}  // namespace

int32_t cella_tratto(int32_t inizio) {
    return indice(inizio / metri_cella);
}

int32_t cella_punto(int32_t posizione) {
    return indice(posizione / metri_cella + 1);
}

int32_t cella_stazione(int32_t fine) {
    return indice(fine / metri_cella - 1);
}

std::optional<int32_t> cella_prima_della_fermata(int32_t fine, int32_t j) {
    const double q = fine / metri_cella - j - 1;
    if (q > 1) {
        return indice(q);
    }
    return std::nullopt;
}

int32_t ultima_cella_per(int32_t lunghezza) {
    return indice((static_cast<double>(lunghezza) + metri_oltre_la_linea) / metri_cella);
}

int32_t cella_di(RegolaCella regola, int32_t metri) {
    switch (regola) {
        case RegolaCella::punto: return cella_punto(metri);
        case RegolaCella::inizio_tratto: return cella_tratto(metri);
        case RegolaCella::fine_tratto: return cella_stazione(metri);
    }
    return 0;
}

namespace codifica {

int32_t metro_di(RegolaCella regola, int32_t cella) {
    switch (regola) {
        case RegolaCella::punto: return metro_punto(cella);
        case RegolaCella::inizio_tratto: return metro_tratto(cella);
        case RegolaCella::fine_tratto: return fine_stazione(cella);
    }
    return 0;
}

std::optional<uint8_t> velocita(int32_t limite) {
    const double quinto = nearest(limite / 5.0);
    if (quinto < 0 || quinto > std::numeric_limits<uint8_t>::max()) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(quinto);
}

int16_t coppia_segnale(int32_t s, int32_t d) {
    return basso16(coppia_intera(s, d));
}

Montagna montagna(int32_t tipo) {
    return {byte_basso(tipo_senza_marche(tipo)), chiede_marche(tipo)};
}

int32_t tipo_montagna(uint8_t valore, bool marche) {
    if (marche) {
        // 0 with markers: 10 would ask for none, 266 keeps the same low byte.
        return int32_t{valore} + scarto_marche + (valore == 0 ? 256 : 0);
    }
    // A type above 10 would ask for markers: the same low byte from below.
    return chiede_marche(valore) ? int32_t{valore} - 256 : valore;
}

Coppia coppia_segnale(int16_t dato) {
    return {dato / base_coppia, dato % base_coppia};
}

uint32_t lati_segnale(int32_t sx, int32_t dx) {
    return static_cast<uint32_t>(lati_interi(sx, dx));
}

Lati lati_segnale(int32_t lati) {
    return {lati / base_lati, lati % base_lati};
}

int16_t dato4_segnale(int32_t rapp, int32_t sx, int32_t dx) {
    return basso16(coppia_intera(rapp, lati_interi(sx, dx)));
}

Dato4 dato4_segnale(int16_t dato) {
    return {dato / base_coppia, dato % base_coppia};
}

uint8_t tempo_segnale(int32_t sx, int32_t tempo) {
    return sx == 2 ? byte_basso(tempo_preso(tempo)) : uint8_t{0};
}

int32_t tempo_segnale(uint8_t tempo) {
    // 1 to 100 would be taken as 101: the same low byte from above.
    return tempo >= 1 && tempo <= 100 ? int32_t{tempo} + 256 : tempo;
}

uint8_t preavviso_segnale(uint32_t lati, int32_t b) {
    return byte_basso(coppia_intera(lati, b));
}

Marca preavviso_segnale(uint8_t preavviso) {
    return {preavviso / base_coppia, preavviso % base_coppia};
}

std::optional<int32_t> preavviso_fermata(uint8_t preavviso) {
    const int32_t j = int32_t{preavviso} - 80;
    if (j < 1 || j > marche_per_fermata) {
        return std::nullopt;
    }
    return j;
}

Zona zona_stazione(int32_t tipo, int32_t posizione, int32_t lunghezza, int32_t opzione3) {
    constexpr int64_t oltre_la_fermata = 150;
    constexpr int64_t proroga_opzione3 = 50;
    const int64_t p = posizione;
    if (zona_a_fine_fissa(tipo)) {
        return {p - lunghezza, p + oltre_la_fermata};
    }
    if (zona_intera(tipo)) {
        return {p - lunghezza, p + lunghezza};
    }
    const double meta = lunghezza / 2.0;
    return {static_cast<int64_t>(nearest(static_cast<double>(p) - meta)),
            static_cast<int64_t>(nearest(static_cast<double>(p) + meta)) +
                (opzione3 != 0 ? proroga_opzione3 : 0)};
}

Ora orario(int32_t secondi) {
    const int64_t tutti = secondi;
    return {tutti / 3600, tutti / 60 % 60, tutti % 60};
}

double valore_indicatori(int32_t sinistra, int32_t destra) {
    return nearest(destra / 5.0 + sinistra * 20.0);
}

std::optional<int16_t> indicatori(int32_t sinistra, int32_t destra) {
    const double valore = valore_indicatori(sinistra, destra);
    if (!(valore >= std::numeric_limits<int16_t>::min() &&
          valore <= std::numeric_limits<int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<int16_t>(valore);
}

Velocita indicatori(int16_t dato) {
    // The left speed in whole steps of 5 km/h (100 in the packed value), the
    // rest on the right: 1620 is 80 and 100 rather than 81 and 0.
    const int32_t valore = dato;
    const int32_t passi = valore >= 0 ? valore / 100 : -((-valore + 99) / 100);
    const int32_t sinistra = passi * 5;
    return {sinistra, (valore - sinistra * 20) * 5};
}

int16_t strisce(int32_t sinistra, int32_t destra) {
    return basso16(coppia_intera(sinistra, destra));
}

Strisce strisce(int16_t dato) {
    return {dato / base_coppia, dato % base_coppia};
}

void posto_valore(char* posto, const ValorePiano& valore) {
    if (const auto* reale = std::get_if<double>(&valore)) {
        posto_reale(posto, *reale);
        return;
    }
    std::memset(posto, 0, byte_per_posto);
    char* const numero = scrivi(posto, etichetta_di(valore));
    if (const auto* intero = std::get_if<int16_t>(&valore)) {
        scrivi(numero, *intero);
    }
}

ValorePiano valore_del_posto(const char* posto) {
    const char* numero = posto + sizeof(uint16_t);
    switch (leggi<uint16_t>(posto)) {
    case etichetta::intero:
        return leggi<int16_t>(numero);
    case etichetta::reale:
        return leggi_reale(numero);
    default:
        return std::monostate{};
    }
}

}  // namespace codifica

}  // namespace scenario
