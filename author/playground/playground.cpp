#include "author/playground/playground.h"

#include <nlohmann/json.hpp>

#include "author/engine/diagnostics.h"
#include "author/viewer/view_page.h"
#include "description/scenario_content.h"

namespace scenario::autore {

namespace {

using nlohmann::json;

// Messages quote the descriptions' bytes, single-byte text: a byte that is
// not UTF-8 is written as the replacement character.
std::string in_testo(const json& valore) { return valore.dump(-1, ' ', false, json::error_handler_t::replace); }

// Which of the two descriptions a diagnostic is about, by the name it
// carries: the page marks it in that editor.
json descrizione_di(const Diagnostica& d, std::string_view nome_linea, std::string_view nome_treno) {
    if (d.riga == 0) {
        return nullptr;
    }
    if (d.file == nome_linea) {
        return 0;
    }
    return d.file == nome_treno ? json(1) : json(nullptr);
}

}  // namespace

std::string_view EsitoPagina::contenuto(std::size_t indice) const {
    return compilazione.cartella.files().at(file.at(indice));
}

EsitoPagina esito_della_pagina(std::string_view testo_linea, std::string_view nome_linea,
                               std::string_view testo_treno, std::string_view nome_treno) {
    EsitoPagina esito;
    esito.id = identita_dai_nomi(nome_linea, nome_treno).value_or(identita_scenario());
    CoppiaDescrizioni coppia{testo_linea, nome_linea, testo_treno, nome_treno, esito.id, ConTracciato::si, {}};
    // The plan is laid only as its file is written: the drawing reads it
    // back from the file, and the longest line keeps one copy, not two.
    coppia.modo_piano = ModoPiano::alla_scrittura;
    Diagnostiche diagnostiche = diagnostica(coppia);
    json elenco = json::array();
    for (const Diagnostica& d : diagnostiche.elenco) {
        elenco.push_back({{"descrizione", descrizione_di(d, nome_linea, nome_treno)},
                          {"riga", d.riga},
                          {"colonna", d.colonna},
                          {"gravita", nome_gravita(d.gravita)},
                          {"codice", d.codice},
                          {"testo", in_riga(d)}});
    }
    esito.rapporto = in_testo({{"diagnostiche", std::move(elenco)}, {"errori", diagnostiche.quante(Gravita::errore)}});
    esito.compilazione = std::move(diagnostiche.compilazione);
    esito.file = file_compilati(esito.compilazione, esito.id);
    return esito;
}

std::string disegno_per_la_pagina(const EsitoPagina& esito) {
    if (esito.file.empty()) {
        return "null";
    }
    return in_testo(*disegno_della_pagina(compilati_di(esito.compilazione, esito.id)));
}

EsitoPagina descrizioni_di_esempio() {
    EsitoPagina esito;
    esito.id = identita_scenario();
    dati_linea(esito.compilazione.cartella, esito.id);
    dati_treno(esito.compilazione.cartella, esito.id);
    esito.file = {nome_descrizione_linea(esito.id), nome_descrizione_treno(esito.id)};
    return esito;
}

}  // namespace scenario::autore
