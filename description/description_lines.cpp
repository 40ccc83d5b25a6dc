/*
 * Builds the text lines of the train and line descriptions, each a keyword followed by
 * comma-separated numbers. There are two layouts: `in_colonne` right-aligns each value in a fixed
 * width after its comma, and `spaziata` puts a fixed count of blanks before each value whatever
 * its length. Each public function picks one layout and the width or blanks for every field.
 * `ripetizione`, `orologio` and `cartello_indicatore` assemble part or all of their line by hand
 * because their spacing fits neither layout. Nothing is shared between calls, and each returns a
 * new string.
 */
#include "description/description_lines.h"

#include <initializer_list>

namespace scenario::riga {

namespace {

// A value after its comma, right-aligned in `larghezza` characters (a longer
// number takes the room it needs), as the train description's columns are.
struct Colonna {
    int64_t valore;
    std::size_t larghezza;
};

// Pads on the left only, counting a minus sign as a character. For example, 42 in width 6 gives "
// 42", and 1234567 in width 6 comes back whole rather than cut.
std::string a_destra(int64_t valore, std::size_t larghezza) {
    std::string numero = std::to_string(valore);
    if (numero.size() < larghezza) {
        numero.insert(0, larghezza - numero.size(), ' ');
    }
    return numero;
}

// Only separating commas are written, none at the end. A value wider than its column shifts every
// later column right.
std::string in_colonne(std::string_view parola, std::initializer_list<Colonna> colonne) {
    std::string testo(parola);
    for (const Colonna& colonna : colonne) {
        testo += ',';
        testo += a_destra(colonna.valore, colonna.larghezza);
    }
    return testo;
}

// The line description's style: each value after its comma and a fixed
// number of blanks.
struct Spaziato {
    int64_t valore;
    std::size_t spazi;
};

// Unlike `in_colonne`, the blanks do not depend on the value's length, so columns line up only
// when the values have equal digits. For example, pendenza(300, -5) gives "pendenza,  300,   -5".
std::string spaziata(std::string_view parola, std::initializer_list<Spaziato> valori) {
    std::string testo(parola);
    for (const Spaziato& v : valori) {
        testo += ',';
        testo.append(v.spazi, ' ');
        testo += std::to_string(v.valore);
    }
    return testo;
}

// A number followed by blanks up to `larghezza` characters.
std::string a_sinistra(int64_t valore, std::size_t larghezza) {
    // For example, 9 in width 16 gives "9" followed by 15 blanks, so the next number starts at a
    // fixed offset while this value has at most 16 characters.
    std::string numero = std::to_string(valore);
    if (numero.size() < larghezza) {
        numero.append(larghezza - numero.size(), ' ');
    }
    return numero;
}

}  // namespace

std::string lunghezza(int32_t metri) {
    return spaziata("lunghezza percorso", {{metri, 4}});
}

std::string progressiva(std::string_view quale, int32_t primo, int32_t secondo, int32_t terzo) {
    return spaziata("progressiva chilometrica " + std::string(quale),
                    {{primo, 4}, {secondo, 4}, {terzo, 4}});
}

std::string sfondo(std::string_view quale, int32_t valore) {
    return spaziata("sfondo " + std::string(quale), {{valore, 4}});
}

// The blanks sit after the comma before `primo` and before the comma ahead of `secondo`. For
// example, (2, 7, 9) gives "ripetizione segnali 2 codici,    7    ,9".
std::string ripetizione(int32_t codici, int32_t primo, int32_t secondo) {
    return "ripetizione segnali " + std::to_string(codici) + " codici,    " +
           std::to_string(primo) + "    ," + std::to_string(secondo);
}

// The side is a letter fused onto the keyword and the class follows with no separator. For
// example, left with class 3 gives the keyword "curvas3".
std::string curva(bool a_sinistra, int32_t classe, int32_t posizione, int32_t lunghezza) {
    return spaziata(std::string(a_sinistra ? "curvas" : "curvad") + std::to_string(classe),
                    {{posizione, 2}, {lunghezza, 2}});
}

std::string pendenza(int32_t posizione, int32_t gradiente) {
    return spaziata("pendenza", {{posizione, 2}, {gradiente, 3}});
}

std::string montagna(int32_t inizio, int32_t fine, int32_t tipo) {
    return spaziata("montagna", {{inizio, 3}, {fine, 2}, {tipo, 2}});
}

std::string indicatori_vmax(int32_t posizione, const std::array<int32_t, 8>& v) {
    return spaziata("indicatori_vmax", {{posizione, 2}, {v[0], 2}, {v[1], 2}, {v[2], 2}, {v[3], 2},
                                        {v[4], 2}, {v[5], 2}, {v[6], 2}, {v[7], 2}});
}

// The text follows a comma and three blanks, unpadded, after the position.
std::string cartello_indicatore(int32_t posizione, std::string_view testo) {
    return spaziata("cartello_indicatore", {{posizione, 2}}) + ",   " + std::string(testo);
}

std::string numero_vetture(int32_t vetture) {
    return spaziata("numero vetture", {{vetture, 4}});
}

std::string massa_frenata(int32_t percentuale) {
    return spaziata("percentuale massa frenata", {{percentuale, 4}});
}

std::string sabbia(int32_t valore) {
    return spaziata("sabbia", {{valore, 4}});
}

// For example, (8, 30, 0) gives "orologio,    8", then 15 blanks, "30", 12 blanks and "0 ".
std::string orologio(int32_t ore, int32_t minuti, int32_t secondi) {
    // The three numbers are separated by blanks alone, the line ends in one.
    return "orologio,    " + a_sinistra(ore, 16) + a_sinistra(minuti, 14) +
           std::to_string(secondi) + " ";
}

std::string aderenza(int32_t posizione, int32_t valore) {
    return in_colonne("aderenza", {{posizione, 8}, {valore, 6}});
}

// For example, (1200, 80) gives "velocita,    1200,    80".
std::string velocita(int32_t posizione, int32_t limite) {
    return in_colonne("velocita", {{posizione, 8}, {limite, 6}});
}

// The sixteen numeric columns come in the order the train reader takes a station line: position,
// type, zone length, then the remaining fields. The name is appended after ", " without padding,
// so it must be last.
std::string stazione(const CampiStazione& c) {
    return in_colonne("stazione", {{c.posizione, 8},
                                   {c.tipo, 3},
                                   {c.lunghezza, 5},
                                   {c.attributo, 3},
                                   {c.opzione4, 2},
                                   {c.opzione3, 2},
                                   {c.valore1, 3},
                                   {c.valore2, 1},
                                   {c.opzione1, 1},
                                   {c.valore3, 3},
                                   {c.valore4, 1},
                                   {c.valore5, 1},
                                   {c.opzione2, 5},
                                   {c.ore, 4},
                                   {c.minuti, 2},
                                   {c.secondi, 2}}) +
           ", " + c.nome;
}

std::string rallentamento(int32_t x, int32_t v, int32_t l, int32_t f_tt, int32_t f_ta,
                          int32_t d_v) {
    return in_colonne("rallentamento", {{x, 8}, {v, 6}, {l, 5}, {f_tt, 2}, {f_ta, 3}, {d_v, 4}});
}

// The eleven values are written in array order, with the first in the same width-8 column used for
// the position in the other train lines.
std::string segnale(const std::array<int32_t, 11>& c) {
    return in_colonne("segnale", {{c[0], 8},
                                  {c[1], 4},
                                  {c[2], 2},
                                  {c[3], 2},
                                  {c[4], 3},
                                  {c[5], 2},
                                  {c[6], 5},
                                  {c[7], 3},
                                  {c[8], 1},
                                  {c[9], 1},
                                  {c[10], 2}});
}

std::string abbattimento(int32_t posizione, int32_t codice) {
    return in_colonne("abbattimento", {{posizione, 8}, {codice, 6}});
}

}  // namespace scenario::riga
