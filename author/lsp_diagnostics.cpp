#include "author/lsp_diagnostics.h"

#include <string>

#include "author/meanings.h"
#include "compiler/encodings.h"

namespace scenario::autore::lsp {

namespace {

// The codes that name a cell by its position and no line: the pass's, and
// the fatal ones, which are those of cell 1.
bool nomina_una_cella(int32_t codice) {
    return codice == codice::segnale_senza_cambio || codice == codice::finestra_senza_cambio ||
           codice == codice::rallentamento_senza_cambio;
}

std::string messaggio(int32_t codice, std::optional<int32_t> posizione) {
    std::string testo = "errore " + std::to_string(codice) + ": " + std::string(significato(codice));
    if (posizione) {
        testo += " (posizione " + std::to_string(*posizione) + " m)";
    }
    return testo;
}

// The line of the train description that put the object of cell `indice`;
// 0 when none did or the object came from the line description.
int32_t riga_della_cella(const Modello& modello, int32_t indice) {
    if (!cella_esiste(modello, indice)) {
        return 0;
    }
    const uint8_t tipo = modello.celle[static_cast<std::size_t>(indice)].tipo;
    const bool dalla_linea = tipo == tipo_cella::indicatori_v_max || tipo == tipo_cella::cartello ||
                             tipo == tipo_cella::marca_montagna;
    return dalla_linea ? 0 : riga_oggetto(modello, indice);
}

}  // namespace

CoppiaCompilata compila_coppia(std::string_view linea, std::string_view treno, const Identita& id) {
    CoppiaCompilata coppia{compila(linea, treno, id, 1), {}};
    const Modello& modello = coppia.compilazione.modello;
    for (const Segnalazione& s : modello.segnalazioni) {
        Diagnostica d;
        d.codice = s.codice;
        d.messaggio = messaggio(s.codice, s.posizione);
        d.file = s.file == nome_descrizione_linea(id) ? Lato::linea : Lato::treno;
        d.riga = s.riga;
        if (s.file.empty() && nomina_una_cella(s.codice) && s.posizione) {
            d.riga = riga_della_cella(modello, *s.posizione / metri_per_cella);
        }
        coppia.diagnostiche.push_back(std::move(d));
    }
    if (const auto& fatale = coppia.compilazione.fatale) {
        const int32_t codice = std::stoi(*fatale);
        constexpr int32_t cella_1 = 1;
        coppia.diagnostiche.push_back({Lato::treno, riga_della_cella(modello, cella_1), 0, Gravita::errore,
                                       codice, messaggio(codice, codifica::metro_tratto(cella_1))});
    }
    return coppia;
}

}  // namespace scenario::autore::lsp
