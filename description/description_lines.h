#pragma once
// One keyword line of each kind, laid out as this scenario's descriptions lay
// them out: the keyword spelled as its writer spells it, then the values,
// each after a comma and the blanks that line up the columns of its lines.
// Whoever writes a description from values (the decompiler) writes it
// through these, so that it reads as the scenario's own does.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace scenario::riga {

// The section headers, in the order the writers put them.
namespace sezione {
inline constexpr std::string_view generale = "[generale]";
inline constexpr std::string_view curve = "[curve]";
inline constexpr std::string_view pendenze = "[pendenze]";
inline constexpr std::string_view montagne = "[montagne]";
inline constexpr std::string_view cartelli = "[cartelli]";
inline constexpr std::string_view indicazioni = "[indicazioni]";
inline constexpr std::string_view aderenze = "[aderenze]";
inline constexpr std::string_view vel_limite = "[vel_limite]";
inline constexpr std::string_view stazioni = "[stazioni]";
inline constexpr std::string_view rallentamenti = "[rallentamenti]";
inline constexpr std::string_view segnali = "[segnali]";
inline constexpr std::string_view codici = "[codici]";
inline constexpr std::string_view fine = "[fine]";
}  // namespace sezione

// ---- the line description ------------------------------------------------------

std::string lunghezza(int32_t metri);
// `quale` is "uno", "due" or "tre"; the same words name the backgrounds.
std::string progressiva(std::string_view quale, int32_t primo, int32_t secondo, int32_t terzo);
std::string sfondo(std::string_view quale, int32_t valore);
// `codici` is 4 or 9.
std::string ripetizione(int32_t codici, int32_t primo, int32_t secondo);
// `classe` from 1 to 6; to the left ("curvas") or to the right ("curvad").
std::string curva(bool a_sinistra, int32_t classe, int32_t posizione, int32_t lunghezza);
std::string pendenza(int32_t posizione, int32_t gradiente);
std::string montagna(int32_t inizio, int32_t fine, int32_t tipo);
// Three left speeds, left stripes, three right speeds, right stripes.
std::string indicatori_vmax(int32_t posizione, const std::array<int32_t, 8>& valori);
std::string cartello_indicatore(int32_t posizione, std::string_view testo);

// ---- the train description ------------------------------------------------------

std::string numero_vetture(int32_t vetture);
std::string massa_frenata(int32_t percentuale);
std::string sabbia(int32_t valore);
std::string orologio(int32_t ore, int32_t minuti, int32_t secondi);
std::string aderenza(int32_t posizione, int32_t valore);
std::string velocita(int32_t posizione, int32_t limite);

// The fields of a "stazione" line in the order the line gives them.
struct CampiStazione {
    int32_t posizione = 0;
    int32_t tipo = 0;
    int32_t lunghezza = 0;
    int32_t attributo = 0;
    int32_t opzione4 = 0;
    int32_t opzione3 = 0;
    int32_t valore1 = 0;
    int32_t valore2 = 0;
    int32_t opzione1 = 0;
    int32_t valore3 = 0;
    int32_t valore4 = 0;
    int32_t valore5 = 0;
    int32_t opzione2 = 0;
    int64_t ore = 0;
    int64_t minuti = 0;
    int64_t secondi = 0;
    std::string nome;
};
std::string stazione(const CampiStazione& campi);

std::string rallentamento(int32_t x, int32_t v, int32_t l, int32_t f_tt, int32_t f_ta,
                          int32_t d_v);
// posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo.
std::string segnale(const std::array<int32_t, 11>& campi);
std::string abbattimento(int32_t posizione, int32_t codice);

}  // namespace scenario::riga
