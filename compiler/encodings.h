#pragma once
// How the compiled files encode their values, each encoding once, as a pair:
// the packing the compiler applies and the unpacking that gives back values
// that pack to the same bytes. The readers, the placement, the file writers
// and every command of the author tool that tells what a byte means go
// through these, so that no second copy of an encoding can drift from the
// first. The record layouts themselves are in compiled_layout.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "compiler/byte_order.h"

namespace scenario {

// The real number rounded to the nearest whole number, a half going to the
// even neighbour (2.5 gives 2, 3.5 gives 4).
double nearest(double r);

// ---- metres and cells ---------------------------------------------------------
//
// One cell stands for 50 metres. A position becomes a cell index by dividing
// it by 50 in floating point and rounding with `nearest`, by one of three
// rules; each object says which it follows.

inline constexpr int32_t metri_per_cella = 50;
// Distances the descriptions must give in whole cells (repetition
// distances, chainage references, station positions) are tested with an
// exact remainder.
constexpr bool multiplo_di_cella(int64_t metri) { return metri % metri_per_cella == 0; }
// The cells and the plan go on this far past the end of the line.
inline constexpr int32_t metri_oltre_la_linea = 7000;

int32_t cella_tratto(int32_t inizio);     // a stretch starting at `inizio` begins here
int32_t cella_punto(int32_t posizione);   // signals, boards, slowdown cells
int32_t cella_stazione(int32_t fine);     // the stop cell of a station zone ending at `fine`
// The cell `j` cells before the stop cell of a zone ending at `fine` (j = 0:
// the stop cell): where a station's approach mark 80 + j goes. Nothing
// within the first two cells, where neither a stop nor a mark is laid.
std::optional<int32_t> cella_prima_della_fermata(int32_t fine, int32_t j);

// N, the last cell index, for a line of `lunghezza` metres.
int32_t ultima_cella_per(int32_t lunghezza);

// The three rules by name: a point, the start of a stretch, the end of one
// (a stretch's last cell is the one before its end point, as a station
// zone's stop cell is).
enum class RegolaCella : uint8_t { punto, inizio_tratto, fine_tratto };
int32_t cella_di(RegolaCella regola, int32_t metri);

namespace codifica {

// The metre a description gives for something on cell `cella`: the one at
// the start of the cell's 50 m, which each rule above maps back to the cell.
constexpr int32_t metro_tratto(int32_t cella) { return cella * metri_per_cella; }
constexpr int32_t metro_punto(int32_t cella) { return (cella - 1) * metri_per_cella; }
constexpr int32_t fine_stazione(int32_t cella) { return (cella + 1) * metri_per_cella; }
int32_t metro_di(RegolaCella regola, int32_t cella);

// Metres of the plan for a line of `lunghezza` metres (0 to L + 7000), and
// the line length back from them.
constexpr std::size_t metri_del_piano(int32_t lunghezza) {
    return static_cast<std::size_t>(lunghezza) + metri_oltre_la_linea + 1;
}
constexpr int64_t lunghezza_del_piano(std::size_t metri) {
    return static_cast<int64_t>(metri) - metri_oltre_la_linea - 1;
}

// ---- the 8-bit profile fields of a cell ---------------------------------------

// `pendenza`: the gradient plus 100, low byte (100 is level).
constexpr uint8_t pendenza(int64_t gradiente) {
    return static_cast<uint8_t>((gradiente + 100) & 0xFF);
}
constexpr int32_t gradiente(uint8_t pendenza) { return int32_t{pendenza} - 100; }

// `velocita`: the speed limit divided by 5 and rounded; nothing when that
// does not fit in a byte.
std::optional<uint8_t> velocita(int32_t limite);
constexpr int32_t limite(uint8_t velocita) { return int32_t{velocita} * 5; }

// `aderenza`, `montagna` and the other byte fields keep the low byte of the
// value given.
constexpr uint8_t byte_basso(int64_t valore) { return static_cast<uint8_t>(valore & 0xFF); }

// The 16-bit cell fields keep the low 16 bits of the value given.
constexpr int16_t basso16(int64_t valore) {
    return static_cast<int16_t>(static_cast<uint16_t>(valore & 0xFFFF));
}

// `montagna`: a stretch type above 10 asks for markers and stands for the
// type less 10; the cells keep the low byte. Unpacked, the type a stretch
// line gives for a cell value with or without markers.
struct Montagna {
    uint8_t valore = 0;
    bool marche = false;
    bool operator==(const Montagna&) const = default;
};
Montagna montagna(int32_t tipo);
inline constexpr int32_t scarto_marche = 10;  // markers asked above it, and taken off
// A stretch with markers lays one on every fourth of its cells that is empty.
inline constexpr int32_t passo_marche_montagna = 4;
// Whether a line's type asks for markers, and the stretch type it stands
// for, markers or not; for a value as read or as an author wrote it.
template <typename Intero>
constexpr bool chiede_marche(Intero tipo) { return tipo > scarto_marche; }
template <typename Intero>
constexpr Intero tipo_senza_marche(Intero tipo) { return chiede_marche(tipo) ? tipo - scarto_marche : tipo; }
int32_t tipo_montagna(uint8_t valore, bool marche);

// A stretch that starts at most 150 m after the end of the stretch before
// it, in the order of the lines, joins it and is laid as type 3, whatever
// type its line gives.
inline constexpr int32_t distanza_unione = 150;
inline constexpr int32_t tipo_unito = 3;
constexpr bool unito_al_precedente(int64_t inizio, int64_t fine_precedente) {
    return inizio - fine_precedente <= distanza_unione;
}

// ---- signals ---------------------------------------------------------------------

// Two values kept as one number: the first times 10 plus the second, as a
// signal's aspect pairs, its `dato4`, its marks and the boards' stripes
// keep them; here whole, before a cell keeps its low bits.
inline constexpr int32_t base_coppia = 10;
constexpr int64_t coppia_intera(int64_t alta, int64_t bassa) { return alta * base_coppia + bassa; }
// The two sides of a signal, sx · 3 + dx, whole.
inline constexpr int32_t base_lati = 3;
constexpr int64_t lati_interi(int64_t sx, int64_t dx) { return sx * base_lati + dx; }

// `dato1` to `dato3`: an aspect pair s · 10 + d. Unpacked as the tens and the
// units of the value (both negative for a negative one).
struct Coppia {
    int32_t s = 0;
    int32_t d = 0;
    bool operator==(const Coppia&) const = default;
};
int16_t coppia_segnale(int32_t s, int32_t d);
Coppia coppia_segnale(int16_t dato);

// sx · 3 + dx, the two sides of a signal as `dato4` and the approach marks
// hold them together.
struct Lati {
    int32_t sx = 0;
    int32_t dx = 0;
    bool operator==(const Lati&) const = default;
};
uint32_t lati_segnale(int32_t sx, int32_t dx);
Lati lati_segnale(int32_t lati);

// `dato4`: rapp · 10 + sx · 3 + dx.
struct Dato4 {
    int32_t rapp = 0;
    int32_t lati = 0;  // sx · 3 + dx
    bool operator==(const Dato4&) const = default;
};
int16_t dato4_segnale(int32_t rapp, int32_t sx, int32_t dx);
Dato4 dato4_segnale(int16_t dato);

// The cell's `tempo`: only a signal with `sx` 2 keeps its time, and any time
// from 1 to 100 is kept as 101. Unpacked, a time that a signal with `sx` 2
// keeps as the cell's value.
uint8_t tempo_segnale(int32_t sx, int32_t tempo);
// The time a signal line's `tempo` becomes: 1 to 100 is taken as 101; for
// a value as read or as an author wrote it.
template <typename Intero>
constexpr Intero tempo_preso(Intero tempo) { return tempo >= 1 && tempo <= 100 ? 101 : tempo; }
int32_t tempo_segnale(uint8_t tempo);

// The approach marks of a signal, on the 2nd, 4th, 6th and 8th cells before
// it: (sx · 3 + dx) · 10 + b, b = 1 to 4 going backwards.
inline constexpr int32_t marche_per_segnale = 4;
inline constexpr int32_t celle_tra_marche = 2;
constexpr int32_t cella_marca_segnale(int32_t segnale, int32_t b) { return segnale - celle_tra_marche * b; }
struct Marca {
    int32_t lati = 0;
    int32_t b = 0;
    bool operator==(const Marca&) const = default;
};
uint8_t preavviso_segnale(uint32_t lati, int32_t b);
Marca preavviso_segnale(uint8_t preavviso);

// ---- stations ---------------------------------------------------------------------

// A station of a type below 25 gets a stop cell; one of 25 and above is only
// in the table.
inline constexpr int32_t primo_tipo_senza_celle = 25;
constexpr bool stazione_con_celle(int32_t tipo) { return tipo < primo_tipo_senza_celle; }
// Types 5 and 6: the zone ends a fixed distance after the position, and the
// stop gets no approach marks.
constexpr bool zona_a_fine_fissa(int32_t tipo) { return tipo == 5 || tipo == 6; }
// Types 5 to 8: the zone reaches its whole length back from the position
// (types 7 and 8 as far again after it), not half of it either side, and
// `opzione3` neither moves its end nor stays in the table.
constexpr bool zona_intera(int32_t tipo) { return tipo >= 5 && tipo <= 8; }
constexpr bool stazione_con_marche(int32_t tipo) {
    return stazione_con_celle(tipo) && !zona_a_fine_fissa(tipo);
}

// The approach marks of a station stop, 80 + j on the j-th cell before it
// (j = 1 to 4); nothing for a value outside 81 to 84.
inline constexpr int32_t marche_per_fermata = 4;
constexpr uint8_t preavviso_fermata(int32_t j) { return static_cast<uint8_t>(80 + j); }
std::optional<int32_t> preavviso_fermata(uint8_t preavviso);

// A station's zone in metres, before it is kept in 32 bits: types 5 and 6
// from `lunghezza` before the position to 150 m after it, types 7 and 8
// `lunghezza` either side, the others half of it either side, rounded, the
// end 50 m further on when `opzione3` is not 0.
struct Zona {
    int64_t inizio = 0;
    int64_t fine = 0;
};
Zona zona_stazione(int32_t tipo, int32_t posizione, int32_t lunghezza, int32_t opzione3);
// The least distance from a station's zone back to the zone of the station
// before it in the table (code 22 otherwise).
inline constexpr int32_t spazio_tra_stazioni = 350;

// `orario`: hours, minutes and seconds as seconds after midnight.
struct Ora {
    int64_t ore = 0;
    int64_t minuti = 0;
    int64_t secondi = 0;
    bool operator==(const Ora&) const = default;
};
constexpr int64_t orario(int64_t ore, int64_t minuti, int64_t secondi) {
    return (ore * 60 + minuti) * 60 + secondi;
}
Ora orario(int32_t secondi);

// ---- code changes ------------------------------------------------------------------

// `dato1` of a code change: the low 16 bits of the code an "abbattimento"
// line gives, which must be above 0 (0 or below cuts the code instead).
// Unpacked, the code above 0 with those low bits.
constexpr int32_t codice_cambio(int16_t dato) { return dato > 0 ? dato : int32_t{dato} + 65536; }

// ---- indicator boards --------------------------------------------------------------

// `dato1` to `dato3`: left speed · 20 + right speed / 5, rounded; nothing
// when that does not fit in 16 bits. Unpacked with the left speed a multiple
// of 5, as the boards give them.
struct Velocita {
    int32_t sinistra = 0;
    int32_t destra = 0;
    bool operator==(const Velocita&) const = default;
};
// The value before it is tested against the 16 bits.
double valore_indicatori(int32_t sinistra, int32_t destra);
std::optional<int16_t> indicatori(int32_t sinistra, int32_t destra);
Velocita indicatori(int16_t dato);

// `dato4`: left stripes · 10 + right stripes.
struct Strisce {
    int32_t sinistra = 0;
    int32_t destra = 0;
    bool operator==(const Strisce&) const = default;
};
int16_t strisce(int32_t sinistra, int32_t destra);
Strisce strisce(int16_t dato);

// ---- the table's settings -----------------------------------------------------------

// A chainage reference whose third value is 1 keeps its second value plus
// 100; unpacked, the second value its description gave.
constexpr int64_t fine_progressiva(int32_t fine, int32_t terzo) {
    return terzo == 1 ? int64_t{fine} + 100 : fine;
}
constexpr int64_t fine_descritta(int32_t fine, int32_t terzo) {
    return terzo == 1 ? int64_t{fine} - 100 : fine;
}

}  // namespace codifica

// ---- the plan's values ----------------------------------------------------------------

// One coordinate of one metre of the plan: never laid, a fixed integer
// starting point, or a computed value. The kind travels into the plan file.
using ValorePiano = std::variant<std::monostate, int16_t, double>;

// The 16-bit tags that tell the kinds apart in the plan file.
namespace etichetta {
inline constexpr uint16_t vuoto = 0;
inline constexpr uint16_t intero = 2;  // a signed 16-bit integer follows
inline constexpr uint16_t reale = 5;   // an IEEE 754 double follows
}  // namespace etichetta

namespace codifica {

// The curvature of the curve classes 1 to 6, in radians per metre.
inline constexpr std::array<double, 6> curvature{0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};

// A metre of the plan as the line reader lays it: one step on from the last
// metre, the step being the one between the two metres before, turned by the
// curvature `k` on a curved metre and never brought back to unit length.
struct Punto {
    double x = 0;
    double y = 0;
    bool operator==(const Punto&) const = default;
};
inline Punto metro_dopo(Punto penultimo, Punto ultimo, double k) {
    double dx = ultimo.x - penultimo.x;
    double dy = ultimo.y - penultimo.y;
    if (k != 0.0) {
        const double girato_x = dx + k * dy;
        const double girato_y = dy - k * dx;
        dx = girato_x;
        dy = girato_y;
    }
    return {ultimo.x + dx, ultimo.y + dy};
}

// A plan value in the file is its tag, then its number, little-endian. The
// plan keeps each value in a slot of 10 bytes, the longest a value can be,
// holding exactly the file's bytes and zeros after a shorter value.
inline constexpr std::size_t byte_per_posto = sizeof(uint16_t) + sizeof(double);

constexpr uint16_t etichetta_di(const ValorePiano& valore) {
    if (std::holds_alternative<int16_t>(valore)) {
        return etichetta::intero;
    }
    if (std::holds_alternative<double>(valore)) {
        return etichetta::reale;
    }
    return etichetta::vuoto;
}

// Bytes in the file of a value with this tag (tag included); nothing for a
// tag that is none of the three.
constexpr std::optional<std::size_t> byte_del_valore(uint16_t tag) {
    switch (tag) {
    case etichetta::vuoto:
        return sizeof(uint16_t);
    case etichetta::intero:
        return sizeof(uint16_t) + sizeof(int16_t);
    case etichetta::reale:
        return byte_per_posto;
    default:
        return std::nullopt;
    }
}

// A computed value into the slot at `posto`: the line reader's, a million
// times over on the longest line, so it stays inline.
inline void posto_reale(char* posto, double numero) {
    scrivi(scrivi(posto, etichetta::reale), numero);
}

// Any value into the slot at `posto`, its unused end zero.
void posto_valore(char* posto, const ValorePiano& valore);

// The value held in the slot at `posto` (an unknown tag reads as empty; the
// file reader refuses such tags before they reach a slot).
ValorePiano valore_del_posto(const char* posto);

}  // namespace codifica

}  // namespace scenario
