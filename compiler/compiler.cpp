#include "compiler/compiler.h"

#include <string>
#include <utility>

#include "compiler/compiled_files.h"

namespace scenario {

namespace {

// The description `nome` as the readers take it; its bytes go into `byte`.
// Both are read before either is deleted: a read leaves the folder as it
// was, so the deletions and writes the folder sees keep their order.
TestoDescrizione dalla_cartella(const platform::Folder& cartella, const std::string& nome,
                                std::string& byte) {
    if (!cartella.exists(nome)) {
        return TestoDescrizione(TestoDescrizione::Stato::mancante);
    }
    try {
        byte = cartella.read(nome);
    } catch (const platform::FileError&) {
        return TestoDescrizione(TestoDescrizione::Stato::illeggibile);
    }
    return TestoDescrizione(byte);
}

// The compilation of the folder's descriptions, whose bytes are let go
// before anything is written.
EsitoCompilazione compila_cartella(const platform::Folder& cartella, const Identita& id,
                                   const OpzioniCompilazione& opzioni) {
    std::string byte_linea;
    std::string byte_treno;
    const TestoDescrizione linea = dalla_cartella(cartella, nome_descrizione_linea(id), byte_linea);
    const TestoDescrizione treno = dalla_cartella(cartella, nome_descrizione_treno(id), byte_treno);
    return compila_descrizioni(id, linea, treno, opzioni);
}

}  // namespace

void memorizza_percorso(Modello& modello, platform::Folder& cartella, ConTracciato con_tracciato,
                        TracceLettura* tracce) {
    const Identita id{modello.linea, modello.treno};
    EsitoCompilazione esito = compila_cartella(
        cartella, id,
        {.con_tracciato = con_tracciato, .modo_piano = modello.modo_piano, .tracce = tracce});
    const bool senza_celle = esito.senza_celle();
    modello = std::move(esito.modello);
    cancella_consumate(cartella, id, esito.consumate);
    if (senza_celle) {
        throw SenzaCelle(modello.codice_errore);
    }
    if (esito.fatale) {
        throw ErroreFatale(*esito.fatale);
    }
    scrivi_compilati(cartella, file_da_scrivere(modello));
}

void cancella_consumate(platform::Folder& cartella, const Identita& id, const Consumate& consumate) {
    const std::pair<bool, std::string> descrizioni[] = {
        {consumate.linea, nome_descrizione_linea(id)},
        {consumate.treno, nome_descrizione_treno(id)},
    };
    for (const auto& [consumata, nome] : descrizioni) {
        if (consumata && cartella.exists(nome)) {
            cartella.remove(nome);
        }
    }
}

}  // namespace scenario
