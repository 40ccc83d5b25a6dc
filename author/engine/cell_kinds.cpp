#include "author/engine/cell_kinds.h"

#include <algorithm>

#include "author/engine/readable_text.h"
#include "compiler/encodings.h"

namespace scenario::autore {

namespace {

std::string numero(int32_t n) {
    return std::to_string(n);
}

// A signal's aspect pair s/d; a negative value, which no pair of digits
// makes, as it stands.
std::string coppia(int16_t dato) {
    if (dato < 0) {
        return numero(dato);
    }
    const codifica::Coppia c = codifica::coppia_segnale(dato);
    return numero(c.s) + "/" + numero(c.d);
}

std::vector<ValoreCella> del_segnale(const Cella& cella, const Tabella*) {
    std::vector<ValoreCella> valori{{"s1/d1", coppia(cella.dato1)}};
    if (cella.dato2 != 0) {
        valori.push_back({"s2/d2", coppia(cella.dato2)});
    }
    if (cella.dato3 != 0) {
        valori.push_back({"s3/d3", coppia(cella.dato3)});
    }
    if (cella.dato4 < 0) {
        valori.push_back({"dato4", numero(cella.dato4)});
    } else {
        const codifica::Dato4 dato4 = codifica::dato4_segnale(cella.dato4);
        const codifica::Lati lati = codifica::lati_segnale(dato4.lati);
        valori.push_back({"sx/dx", numero(lati.sx) + "/" + numero(lati.dx)});
        if (dato4.rapp != 0) {
            valori.push_back({"rapp", numero(dato4.rapp)});
        }
    }
    if (cella.tempo != 0) {
        valori.push_back({"tempo", numero(cella.tempo)});
    }
    return valori;
}

// A slowdown's warning board carries its speed in `dato1` and the second
// speed `d_v` in `dato2` when there is one; its start and end also `f_tt`.
std::vector<ValoreCella> dell_avviso(const Cella& cella, const Tabella*) {
    std::vector<ValoreCella> valori{{"", numero(cella.dato1) + " km/h"}};
    if (cella.dato2 != 0) {
        valori.push_back({"d_v", numero(cella.dato2)});
    }
    return valori;
}

std::vector<ValoreCella> del_rallentamento(const Cella& cella, const Tabella* tabella) {
    std::vector<ValoreCella> valori = dell_avviso(cella, tabella);
    valori.push_back({"f_tt", numero(cella.dato3)});
    return valori;
}

std::vector<ValoreCella> del_primo(const Cella& cella, const Tabella*) {
    return {{"", numero(cella.dato1)}};
}

// The boards' values in the author's units: each pair of speeds, kept as
// left · 20 + right / 5, as the left and right speeds in km/h, and the
// stripes, kept as left · 10 + right, as the left and right counts.
std::vector<ValoreCella> degli_indicatori(const Cella& cella, const Tabella*) {
    const auto coppia = [](int16_t dato) {
        const codifica::Velocita v = codifica::indicatori(dato);
        return numero(v.sinistra) + "/" + numero(v.destra) + " km/h";
    };
    const codifica::Strisce strisce = codifica::strisce(cella.dato4);
    return {{"a", coppia(cella.dato1)},
            {"b", coppia(cella.dato2)},
            {"c", coppia(cella.dato3)},
            {"strisce", numero(strisce.sinistra) + "/" + numero(strisce.destra)}};
}

// The table entry that a station stop or a signboard names, with its name
// when the table is there.
std::vector<ValoreCella> della_voce(const Cella& cella, const Tabella* tabella) {
    std::string testo = numero(cella.dato1);
    if (tabella != nullptr && cella.dato1 >= 0 && cella.dato1 < static_cast<int16_t>(tabella->size())) {
        testo += ": " + nome_leggibile((*tabella)[static_cast<std::size_t>(cella.dato1)].nome);
    }
    return {{"", std::move(testo)}};
}

std::vector<ValoreCella> nessuno(const Cella&, const Tabella*) {
    return {};
}

// A type no compiler writes: every value as it stands.
std::vector<ValoreCella> tutti(const Cella& cella, const Tabella*) {
    return {{"", numero(cella.tipo)},
            {"dato1", numero(cella.dato1)},
            {"dato2", numero(cella.dato2)},
            {"dato3", numero(cella.dato3)},
            {"dato4", numero(cella.dato4)}};
}

using RegolaCella::inizio_tratto;
using RegolaCella::punto;
namespace g = generi_oggetto;
namespace t = tipo_cella;

const std::array<TipoOggetto, 11> tipi{{
    {t::segnale, &g::segnali, "segnale", "un segnale", "quadrato", punto, false, del_segnale},
    {t::fine_rallentamento, &g::rallentamenti, "fine rallentamento", "la fine di un rallentamento", "fine",
     punto, false, del_rallentamento},
    {t::inizio_rallentamento, &g::rallentamenti, "inizio rallentamento", "l'inizio di un rallentamento",
     "inizio", punto, false, del_rallentamento},
    {t::avviso_rallentamento, &g::rallentamenti, "avviso di rallentamento", "l'avviso di un rallentamento",
     "triangolo", punto, false, dell_avviso},
    {t::preavviso_rallentamento, &g::rallentamenti, "preavviso di rallentamento",
     "una delle quattro celle prima dell'avviso di un rallentamento", "punto", inizio_tratto, false,
     del_primo},
    {t::indicatori_v_max, &g::indicatori, "indicatori di velocita' massima",
     "una coppia di indicatori di velocita' massima", "rettangolo", punto, false, degli_indicatori},
    {t::fermata, &g::stazioni, "fermata della stazione", "la fermata di una stazione", "fermata", std::nullopt,
     true, della_voce},
    {t::marca_montagna, &g::montagna, "marca di montagna", "una marca di montagna", "triangolo-giu",
     inizio_tratto, false, nessuno},
    {t::cambio_codice, &g::codici, "cambio di codice", "un cambio di codice", "rombo", inizio_tratto, false,
     del_primo},
    {t::taglio_codice, &g::codici, "taglio di codice", "un taglio di codice", "rombo-vuoto", inizio_tratto,
     false, nessuno},
    {t::cartello, &g::cartelli, "cartello della voce", "un cartello indicatore", "cartello", punto, true,
     della_voce},
}};

const TipoOggetto altro{0, &g::altri, "tipo", "un oggetto", "", std::nullopt, false, tutti};

}  // namespace

std::span<const TipoOggetto> tipi_oggetto() {
    return tipi;
}

const TipoOggetto& tipo_oggetto(uint8_t tipo) {
    const auto trovato =
        std::find_if(tipi.begin(), tipi.end(), [tipo](const TipoOggetto& t) { return t.tipo == tipo; });
    return trovato == tipi.end() ? altro : *trovato;
}

std::optional<int32_t> posizione_oggetto(const Cella& cella, std::size_t indice,
                                         const Tabella* tabella) {
    const TipoOggetto& tipo = tipo_oggetto(cella.tipo);
    if (tipo.regola) {
        return codifica::metro_di(*tipo.regola, static_cast<int32_t>(indice));
    }
    // A station's stop: where its station stands.
    if (tipo.nomina_voce && tabella != nullptr && cella.dato1 >= 0 &&
        cella.dato1 < static_cast<int16_t>(tabella->size())) {
        return (*tabella)[static_cast<std::size_t>(cella.dato1)].posizione;
    }
    return std::nullopt;
}

}  // namespace scenario::autore
