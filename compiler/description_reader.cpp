#include "compiler/description_reader.h"

#include "description/field_reader.h"
#include "description/file_names.h"

namespace scenario {

namespace {
void cancella_se_esiste(platform::Folder& cartella, const std::string& nome) {
    if (cartella.exists(nome)) {
        cartella.remove(nome);
    }
}
}  // namespace

void memorizza_dati(Modello& modello, platform::Folder& cartella, TracceLettura* tracce) {
    try {
        int32_t prossimo_cartello = voce::primo_cartello;
        if (memorizza_linea(modello, cartella, prossimo_cartello,
                            tracce != nullptr ? &tracce->linea : nullptr)) {
            memorizza_treno(modello, cartella, prossimo_cartello,
                            tracce != nullptr ? &tracce->treno : nullptr);
        }
    } catch (const ErroreLettura& errore) {
        // A description that cannot be read: whatever was laid stays, both
        // files go (each reader has already released its file).
        const Identita id{modello.linea, modello.treno};
        cancella_se_esiste(cartella, nome_descrizione_linea(id));
        cancella_se_esiste(cartella, nome_descrizione_treno(id));
        registra_lettura_fallita(modello, errore.causa());
    }
    // What comes after the readers belongs to no description line.
    modello.sorgente = {};
}

}  // namespace scenario
