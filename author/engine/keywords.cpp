/*
 * Holds, as constant data, every keyword of the line and train descriptions: the words a keyword
 * field must contain, the part of a description where it is read, and the list of its value fields
 * with unit and width. The field lists are separate arrays that the keyword table points into
 * through spans, and some lists serve several keywords. trovata_in and trovata_senza_caso apply an
 * entry's two words to a keyword field. parole_chiave hands the whole table to the warnings, which
 * walk it in order and also pick out entries by their scritta.
 */
#include "author/engine/keywords.h"

#include <array>

#include "description/field_reader.h"

namespace scenario::autore {

namespace {

// Each list gives a keyword's value fields in the order they follow it on a line; the checks in
// warnings.cpp take values by their position in these lists, so moving a field moves every check
// made on it.
constexpr std::array<CampoParola, 1> lunghezza{{{"lunghezza", "m", 32}}};
// Shared by the three progressiva chilometrica entries, as sfondo below is shared by the three
// sfondo ones.
constexpr std::array<CampoParola, 3> progressiva{
    {{"progressiva", "m", 32}, {"secondo valore", "m", 32}, {"terzo valore", "", 32}}};
constexpr std::array<CampoParola, 1> sfondo{{{"sfondo", "", 32}}};
constexpr std::array<CampoParola, 2> ripetizione{
    {{"prima distanza", "m", 32}, {"seconda distanza", "m", 32}}};
constexpr std::array<CampoParola, 2> curva{{{"inizio", "m", 32}, {"lunghezza", "m", 32}}};
constexpr std::array<CampoParola, 2> pendenza{{{"posizione", "m", 32}, {"pendenza", "per mille", 32}}};
constexpr std::array<CampoParola, 3> montagna{
    {{"inizio", "m", 32}, {"fine", "m", 32}, {"tipo", "", 32}}};
// Positions 1 to 3 are the left speeds and 5 to 7 their right ones, four apart as
// velocita_dei_cartelli pairs them; the stripes at 4 and 8 are checked together as one number.
constexpr std::array<CampoParola, 9> indicatori{{{"posizione", "m", 32},
                                                {"velocita' a sinistra", "km/h", 32},
                                                {"velocita' b sinistra", "km/h", 32},
                                                {"velocita' c sinistra", "km/h", 32},
                                                {"strisce a sinistra", "", 32},
                                                {"velocita' a destra", "km/h", 32},
                                                {"velocita' b destra", "km/h", 32},
                                                {"velocita' c destra", "km/h", 32},
                                                {"strisce a destra", "", 32}}};
// Width 0 marks the text that runs to the end of the line; a text last after a number is what lets
// testo_al_posto_di_un_numero recognise a line one value short.
constexpr std::array<CampoParola, 2> cartello{{{"posizione", "m", 32}, {"testo", "", 0}}};

constexpr std::array<CampoParola, 1> massa{{{"percentuale di massa frenata", "%", 32}}};
constexpr std::array<CampoParola, 1> vetture{{{"numero di vetture", "", 32}}};
constexpr std::array<CampoParola, 2> velocita{{{"posizione", "m", 32}, {"limite", "km/h", 32}}};
constexpr std::array<CampoParola, 2> aderenza{{{"posizione", "m", 32}, {"aderenza", "", 32}}};
constexpr std::array<CampoParola, 3> orologio{
    {{"ore", "h", 16}, {"minuti", "min", 16}, {"secondi", "s", 16}}};
constexpr std::array<CampoParola, 1> sabbia{{{"sabbia", "", 16}}};
// controlla pairs sx with dx (positions 1 and 6) and s1 to s3 with d1 to d3 (2 to 4 with 7 to 9);
// rapp is at 5, and tempo, at 10, is checked only when sx is 2.
constexpr std::array<CampoParola, 11> segnale{{{"posizione", "m", 32},
                                              {"sx", "", 32},
                                              {"s1", "", 32},
                                              {"s2", "", 32},
                                              {"s3", "", 32},
                                              {"rapp", "", 32},
                                              {"dx", "", 32},
                                              {"d1", "", 32},
                                              {"d2", "", 32},
                                              {"d3", "", 32},
                                              {"tempo", "", 32}}};
// The end of a slowdown is position 0 plus position 2, lunghezza.
constexpr std::array<CampoParola, 6> rallentamento{{{"inizio", "m", 32},
                                                    {"velocita'", "km/h", 32},
                                                    {"lunghezza", "m", 32},
                                                    {"f_tt", "", 32},
                                                    {"f_ta", "", 32},
                                                    {"seconda velocita'", "km/h", 32}}};
constexpr std::array<CampoParola, 2> abbattimento{{{"posizione", "m", 32}, {"codice", "", 32}}};
// ora_del_giorno reads the station's time from position 13 on, as ore, minuti and secondi; the
// name is the text that ends the line.
constexpr std::array<CampoParola, 17> stazione{{{"posizione", "m", 32},
                                               {"tipo", "", 8},
                                               {"lunghezza della zona", "m", 32},
                                               {"attributo", "", 8},
                                               {"opzione4", "", 8},
                                               {"opzione3", "", 8},
                                               {"valore1", "", 16},
                                               {"valore2", "", 16},
                                               {"opzione1", "", 8},
                                               {"valore3", "", 16},
                                               {"valore4", "", 16},
                                               {"valore5", "", 16},
                                               {"opzione2", "", 8},
                                               {"ore", "h", 32},
                                               {"minuti", "min", 32},
                                               {"secondi", "s", 32},
                                               {"nome", "", 0}}};

// Tested in this order by the warnings, and for one field every matching entry takes its own run
// of values, one after another. An entry's position here is stored in a byte of each RigaChiave,
// so the table must stay under 256 entries. The scritta is compared with fixed spellings in
// controlla and con_lunghezza, and Giudice::letta recognises the curve entry by its parola being
// curva.
constexpr std::array<ParolaChiave, 23> tabella_parole{{
    {"lunghezza percorso", "percorso", "lunghezza", false, Parte::generale, lunghezza,
     "lunghezza della linea: dimensiona le celle e il tracciato"},
    {"progressiva chilometrica tre", "tre", "progressiva", true, Parte::generale, progressiva,
     "riferimento di progressiva chilometrica"},
    {"progressiva chilometrica due", "due", "progressiva", true, Parte::generale, progressiva,
     "riferimento di progressiva chilometrica"},
    {"progressiva chilometrica uno", "uno", "progressiva", true, Parte::generale, progressiva,
     "riferimento di progressiva chilometrica"},
    {"sfondo uno", "sfondo", "uno", true, Parte::generale, sfondo, "primo sfondo"},
    {"sfondo due", "sfondo", "due", true, Parte::generale, sfondo, "secondo sfondo"},
    {"sfondo tre", "sfondo", "tre", true, Parte::generale, sfondo, "terzo sfondo"},
    {"ripetizione segnali 4 codici", "segnali", "ripetizione", true, Parte::generale,
     ripetizione, "ripetizione in cabina dei segnali a 4 o 9 codici"},
    {"curvad1", "curva", "", false, Parte::caratteristiche, curva,
     "curva: classe da 1 a 6 nella parola chiave, \"s\" per sinistra"},
    {"pendenza", "pendenza", "", false, Parte::caratteristiche, pendenza,
     "pendenza da questa posizione in poi"},
    {"montagna", "montagna", "", false, Parte::caratteristiche, montagna, "tratto di montagna"},
    {"indicatori_vmax", "indicatori_v", "", false, Parte::caratteristiche, indicatori,
     "indicatori di velocita' massima"},
    {"cartello_indicatore", "cartello", "indicat", false, Parte::caratteristiche, cartello,
     "cartello indicatore con il suo testo"},
    {"percentuale massa frenata", "frenata", "massa", false, Parte::treno, massa,
     "percentuale di massa frenata"},
    {"numero vetture", "vetture", "", false, Parte::treno, vetture, "numero di vetture"},
    {"velocita", "velocit", "", false, Parte::treno, velocita,
     "limite di velocita' da questa posizione in poi"},
    {"aderenza", "aderenza", "", false, Parte::treno, aderenza,
     "aderenza da questa posizione in poi"},
    {"orologio", "orologio", "", false, Parte::treno, orologio, "ora alla partenza"},
    {"sabbia", "sabbia", "", false, Parte::treno, sabbia, "sabbia"},
    {"segnale", "segnale", "", false, Parte::treno, segnale, "segnale"},
    {"rallentamento", "rallentamento", "", false, Parte::treno, rallentamento, "rallentamento"},
    {"abbattimento", "abbattimento", "", false, Parte::treno, abbattimento,
     "cambio di codice (codice sopra 0) o taglio di codice"},
    {"stazione", "stazione", "", false, Parte::treno, stazione, "stazione"},
}};

}  // namespace

// With caso_esatto both words must pass the exact-case test; a field such as Sfondo Uno then fails
// here, is not read, and non_letta, matching it with case ignored, sends it to the warning about
// capitals.
bool ParolaChiave::trovata_in(std::string_view campo) const {
    return caso_esatto ? contiene_esatto(campo, parola) && contiene_esatto(campo, anche)
                       : trovata_senza_caso(campo);
}

// Both words with case ignored: the test non_letta and di_questa_descrizione use to place a field
// that was not read.
bool ParolaChiave::trovata_senza_caso(std::string_view campo) const {
    return contiene(campo, parola) && contiene(campo, anche);
}

// A view over the constant table: its entries and the string views in them refer to static
// storage, so keys kept from them, as Giudice keeps scritta, stay valid.
std::span<const ParolaChiave> parole_chiave() {
    return tabella_parole;
}

}  // namespace scenario::autore
