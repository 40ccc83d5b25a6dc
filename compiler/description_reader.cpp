#include "compiler/description_reader.h"

#include "description/field_reader.h"

namespace scenario {

Consumate memorizza_dati(Modello& modello, TestoDescrizione linea, TestoDescrizione treno,
                         TracceLettura* tracce) {
    Consumate consumate{linea.stato != TestoDescrizione::Stato::mancante, false};
    // Where the reading stands, kept past either reader for a failure to be
    // recorded at; what comes after the readers belongs to no description line.
    Sorgente sorgente;
    try {
        int32_t prossimo_cartello = voce::primo_cartello;
        if (memorizza_linea(modello, sorgente, linea, prossimo_cartello,
                            tracce != nullptr ? &tracce->linea : nullptr)) {
            consumate.treno = true;
            memorizza_treno(modello, sorgente, treno, prossimo_cartello,
                            tracce != nullptr ? &tracce->treno : nullptr);
        }
    } catch (const ErroreLettura& errore) {
        // A description that cannot be read: whatever was laid stays, both
        // descriptions go.
        consumate = {true, true};
        registra_lettura_fallita(modello, sorgente, errore.causa());
    }
    return consumate;
}

}  // namespace scenario
