#include "author/lsp/lsp_diagnostics.h"

#include <string>

#include "author/compiled/compiled_input.h"
#include "author/engine/diagnostics.h"
#include "author/engine/readable_text.h"

namespace scenario::autore::lsp {

namespace {

Gravita gravita_di(autore::Gravita gravita) {
    switch (gravita) {
    case autore::Gravita::errore:
        return Gravita::errore;
    case autore::Gravita::avviso:
        return Gravita::avviso;
    default:
        return Gravita::informazione;
    }
}

// The message decoded from the descriptions' single-byte set that it quotes.
std::string messaggio(const autore::Diagnostica& d) {
    const std::string testo = testo_leggibile(d.messaggio);
    switch (d.gravita) {
    case autore::Gravita::errore:
        return "errore " + d.codice + ": " + testo;
    case autore::Gravita::avviso:
        return testo + " [-W" + d.codice + "]";
    default:
        return testo;
    }
}

// The diagnostics of one compilation in the protocol's terms.
CoppiaCompilata converti(Diagnostiche trovate, const std::string& nome_linea) {
    CoppiaCompilata compilata{std::move(trovate.compilazione), {}, std::nullopt};
    for (const autore::Diagnostica& d : trovate.elenco) {
        compilata.diagnostiche.push_back({d.file == nome_linea ? Lato::linea : Lato::treno, d.riga, d.colonna,
                                          gravita_di(d.gravita), d.codice, messaggio(d), d.correzioni});
    }
    return compilata;
}

// The error of the line description after which the train description was
// not read: any of the line's but code 2, which is told once both are read,
// and code 15, after which the train is still read up to its first signal
// or slowdown.
std::optional<Diagnostica> arresto_della_linea(const CoppiaCompilata& compilata, const std::string& nome_linea) {
    for (const Segnalazione& s : compilata.compilazione.modello.segnalazioni) {
        if (s.file != nome_linea || s.codice == codice::progressiva_non_multipla || s.codice == codice::fuori_linea) {
            continue;
        }
        for (const Diagnostica& d : compilata.diagnostiche) {
            if (d.file == Lato::linea && d.gravita == Gravita::errore && d.codice == std::to_string(s.codice)) {
                return d;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

CoppiaCompilata compila_coppia(std::string_view linea, std::string_view treno, const Identita& id) {
    const std::string nome_linea = nome_descrizione_linea(id);
    const std::string nome_treno = nome_descrizione_treno(id);
    CoppiaDescrizioni coppia{linea, nome_linea, treno, nome_treno, id, ConTracciato::si, SceltaAvvisi{}};
    CoppiaCompilata compilata = converti(diagnostica(coppia), nome_linea);
    compilata.arresto_linea = arresto_della_linea(compilata, nome_linea);
    return compilata;
}

std::vector<Diagnostica> compila_treno_solo(std::string_view treno, const Identita& id) {
    const std::string linea = "[generale]\r\nlunghezza percorso, " + std::to_string(lunghezza_linea_sostituta) +
                              "\r\n[curve]\r\n[fine]\r\n";
    const std::string nome_linea = nome_descrizione_linea(id);
    const std::string nome_treno = nome_descrizione_treno(id);
    // Without the plan: the train's reading never depends on it.
    CoppiaDescrizioni coppia{linea, nome_linea, treno, nome_treno, id, ConTracciato::no, SceltaAvvisi{}};
    std::vector<Diagnostica> del_treno = converti(diagnostica(coppia), nome_linea).diagnostiche;
    std::erase_if(del_treno, [](const Diagnostica& d) { return d.file != Lato::treno; });
    return del_treno;
}

}  // namespace scenario::autore::lsp
