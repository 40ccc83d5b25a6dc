#include "author/viewer/view_page.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "author/compiled/profile.h"
#include "author/engine/cell_kinds.h"
#include "author/engine/readable_text.h"
#include "author/viewer/view_files.h"
#include "compiler/compiled_layout.h"
#include "compiler/placement.h"

namespace scenario::autore {

namespace {

using nlohmann::json;

// A coordinate of the plan in decimetres; none for a metre never laid, or a
// value no line reader gives (not a number, or farther than any line goes),
// which the page could not place.
std::optional<int64_t> decimetri(const ValorePiano& valore) {
    constexpr double lontano = 1e8;
    double metri = 0;
    if (const auto* intero = std::get_if<int16_t>(&valore)) {
        metri = *intero;
    } else if (const auto* reale = std::get_if<double>(&valore)) {
        metri = *reale;
    } else {
        return std::nullopt;
    }
    if (!(std::abs(metri) < lontano)) {
        return std::nullopt;
    }
    return std::llround(metri * 10);
}

// The plan every `passo_punti_piano` metres, in runs of laid points: each run
// its first metre and, for each coordinate, the first value in decimetres and
// then the difference from the one before, which keeps the numbers short.
json piano(const Tracciato& tracciato) {
    json tratti = json::array();
    json* tratto = nullptr;
    int64_t x_prima = 0, y_prima = 0;
    for (std::size_t metro = 0; metro < tracciato.size(); metro += passo_punti_piano) {
        const auto x = decimetri(tracciato.valore(metro, 0));
        const auto y = decimetri(tracciato.valore(metro, 1));
        if (!x || !y) {
            tratto = nullptr;
            continue;
        }
        if (tratto == nullptr) {
            tratti.push_back({{"da", metro}, {"x", json::array()}, {"y", json::array()}});
            tratto = &tratti.back();
            x_prima = y_prima = 0;
        }
        (*tratto)["x"].push_back(*x - x_prima);
        (*tratto)["y"].push_back(*y - y_prima);
        x_prima = *x;
        y_prima = *y;
    }
    return {{"passo", passo_punti_piano}, {"metri", tracciato.size()}, {"tratti", std::move(tratti)}};
}

// A table entry field by field, named as the table's layout names them.
json voce_in_campi(const Voce& voce) {
    json campi = json::array();
    const auto testo = [](const auto& valore) {
        if constexpr (std::is_same_v<std::decay_t<decltype(valore)>, std::string>) {
            return nome_leggibile(valore);
        } else {
            return std::to_string(valore);
        }
    };
    std::apply([&](const auto&... campo) { (campi.push_back({campo.nome, testo(voce.*campo.membro)}), ...); },
               compilato::campi_voce);
    return campi;
}

// The kinds of object in the page's order, each with its colour, its lane
// and the symbol of each of its types, and the types whose first value is an
// entry of the table.
json generi_per_la_pagina() {
    json generi = json::array();
    for (const GenereOggetto* genere : generi_oggetto::tutti) {
        json forme = json::object();
        for (const TipoOggetto& tipo : tipi_oggetto()) {
            if (tipo.genere == genere) {
                forme[std::to_string(tipo.tipo)] = tipo.forma;
            }
        }
        generi.push_back({{"id", genere->id},
                          {"nome", genere->nome},
                          {"riga", genere->riga},
                          {"colore", genere->colore},
                          {"corsia", genere->corsia},
                          {"tipi", std::move(forme)}});
    }
    return generi;
}

json tipi_con_voce() {
    json tipi = json::array();
    for (const TipoOggetto& tipo : tipi_oggetto()) {
        if (tipo.nomina_voce) {
            tipi.push_back(tipo.tipo);
        }
    }
    return tipi;
}

// Each slowdown: its start and end cells and its speed.
json rallentamenti(const std::vector<Cella>& celle) {
    json elenco = json::array();
    for (const EstensioneRallentamento& r : estensioni_rallentamenti(celle)) {
        elenco.push_back({r.inizio, r.fine, celle[static_cast<std::size_t>(r.inizio)].dato1});
    }
    return elenco;
}

}  // namespace

std::shared_ptr<const json> disegno_della_pagina(const Compilati& compilati) {
    const Tabella& tabella = compilati.tabella;
    json profilo = json::array();
    json pendenze = json::array();
    json velocita = json::array();
    json oggetti = json::array();
    std::map<int32_t, json> voci;
    for (RigaProfilo& riga : righe_profilo(compilati.celle, &tabella)) {
        profilo.push_back(std::move(riga));
    }
    for (std::size_t i = 0; i < compilati.celle.size(); ++i) {
        const Cella& cella = compilati.celle[i];
        pendenze.push_back(cella.pendenza == 0 ? json(nullptr) : json(codifica::gradiente(cella.pendenza)));
        velocita.push_back(codifica::limite(cella.velocita));
        if (cella.tipo == tipo_cella::vuota) {
            continue;
        }
        oggetti.push_back({i, cella.tipo, cella.dato1});
        if (tipo_oggetto(cella.tipo).nomina_voce && cella.dato1 >= 0 && cella.dato1 < voce::numero) {
            voci[cella.dato1] = voce_in_campi(tabella[static_cast<std::size_t>(cella.dato1)]);
        }
    }
    // The stations of the table, each with its stop cell when it has one.
    json elenco = json::array();
    for (const Stazione& stazione : stazioni(compilati.celle, tabella)) {
        json voce_stazione = {
            {"nome", stazione.nome}, {"posizione", stazione.posizione}, {"voce", stazione.voce}};
        if (stazione.fermata) {
            voce_stazione["cella"] = *stazione.fermata;
        }
        voci[stazione.voce] = voce_in_campi(tabella[static_cast<std::size_t>(stazione.voce)]);
        elenco.push_back(std::move(voce_stazione));
    }
    json voci_json = json::object();
    for (auto& [indice, campi] : voci) {
        voci_json[std::to_string(indice)] = std::move(campi);
    }
    const std::string linea = nome_leggibile(tabella[voce::sfondi].nome);
    const std::string treno = nome_leggibile(tabella[voce::ripetizione].nome);
    return std::make_shared<const json>(json{{"titolo", linea + ", treno " + treno},
            {"metri_cella", metri_per_cella},
            {"lunghezza", tabella[voce::treno_e_linea].fine},
            {"colonne", nomi_colonne_profilo},
            {"profilo", std::move(profilo)},
            {"pendenza", std::move(pendenze)},
            {"velocita", std::move(velocita)},
            {"oggetti", std::move(oggetti)},
            {"generi", generi_per_la_pagina()},
            {"tipi_con_voce", tipi_con_voce()},
            {"rallentamenti", rallentamenti(compilati.celle)},
            {"stazioni", std::move(elenco)},
            {"voci", std::move(voci_json)},
            {"piano", compilati.tracciato ? piano(*compilati.tracciato) : json(nullptr)}});
}

json in_json(const StatoPagina& stato) {
    json diagnostiche = json::array();
    for (const RigaDiagnostica& riga : stato.diagnostiche) {
        diagnostiche.push_back({{"gravita", riga.gravita}, {"testo", riga.testo}});
    }
    return {{"disegno", stato.disegno ? *stato.disegno : json(nullptr)},
            {"diagnostiche", std::move(diagnostiche)},
            {"nota", stato.nota},
            {"sorveglia", stato.sorveglia},
            {"versione", stato.versione}};
}

std::string dati_per_la_pagina(const json& dati) {
    // Outside its strings JSON holds none of these, and inside them each is
    // one whole character, so each is replaced wherever it stands.
    static constexpr std::pair<std::string_view, std::string_view> sostituzioni[] = {
        {"<", "\\u003c"}, {">", "\\u003e"}, {"&", "\\u0026"},
        {"\xE2\x80\xA8", "\\u2028"}, {"\xE2\x80\xA9", "\\u2029"}};
    const std::string testo = dati.dump(-1, ' ', false, json::error_handler_t::replace);
    std::string sicuro;
    sicuro.reserve(testo.size());
    for (std::size_t i = 0; i < testo.size();) {
        if (std::string_view("<>&\xE2").find(testo[i]) == std::string_view::npos) {
            sicuro += testo[i++];
            continue;
        }
        const auto* trovata = std::find_if(std::begin(sostituzioni), std::end(sostituzioni), [&](const auto& s) {
            return testo.compare(i, s.first.size(), s.first) == 0;
        });
        if (trovata == std::end(sostituzioni)) {
            sicuro += testo[i++];
        } else {
            sicuro += trovata->second;
            i += trovata->first.size();
        }
    }
    return sicuro;
}

std::string pagina(const StatoPagina& stato) {
    const std::string dati = dati_per_la_pagina(in_json(stato));
    // The template is cut at its three marks, in their order, so that nothing
    // put in place of one can be taken for another.
    std::string html;
    std::string_view resto = file_pagina::html;
    for (const auto& [segno, contenuto] : {std::pair<std::string_view, std::string_view>{"/*STILE*/", file_pagina::css},
                                           {"/*DATI*/", dati},
                                           {"/*PROGRAMMA*/", file_pagina::js}}) {
        const std::size_t dove = resto.find(segno);
        if (dove == std::string_view::npos) {
            throw std::logic_error("the page's template lacks " + std::string(segno));
        }
        html += resto.substr(0, dove);
        html += contenuto;
        resto.remove_prefix(dove + segno.size());
    }
    html += resto;
    return html;
}

}  // namespace scenario::autore
