#pragma once
// What the two description readers share: the description being read, the
// field last read as a keyword, and how a keyword line ends the reading.

#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "compiler/description_reader.h"
#include "compiler/track_model.h"
#include "description/field_reader.h"

namespace scenario {

// A text field that becomes the `nome` of a table entry. The compiled table
// keeps a name's length in 16 bits, so a longer text cannot be read (code
// 25) rather than stop the writing of the compiled files half-way.
inline std::string testo_nome(LettoreCampi& campi) {
    std::string testo = campi.testo();
    if (testo.size() > std::numeric_limits<uint16_t>::max()) {
        throw ErroreLettura(CausaLettura::nome_troppo_lungo, "a name of " + std::to_string(testo.size()) +
                            " characters on line " + std::to_string(campi.numero_riga()));
    }
    return testo;
}

// What a keyword line leaves behind.
enum class Esito {
    avanti,      // go on with the next keyword test
    fine_parte,  // a position out of range: the part ends as at the end of the file
    interrotta,  // an error that ends the reading
};

struct LetturaFile {
    Modello& modello;
    // Where the reading stands, which the fields read keep up to date; it
    // outlives the reader, for a reading failure is recorded after it.
    Sorgente& sorgente;
    std::string nome;
    LettoreCampi campi;
    // The keyword field last read, which the keywords are looked for in; a
    // signboard's text passes through it too.
    std::string riga{};

    int32_t ultima() const { return modello.ultima_cella(); }
    Cella& cella(int32_t indice) { return modello.celle[static_cast<std::size_t>(indice)]; }

    // Records the code that ends the reading.
    Esito interrompi(int32_t codice) {
        registra_errore(modello, sorgente, codice);
        return Esito::interrotta;
    }
    Esito interrompi(int32_t codice, int32_t posizione) {
        registra_errore(modello, sorgente, codice, posizione);
        return Esito::interrotta;
    }
    // After an object was laid: an error recorded by now, by the placement
    // (which records its own) or earlier by either reader, ends the reading
    // at this line, with the line's position.
    Esito dopo_il_posto(int32_t posizione) {
        if (modello.codice_errore > 0) {
            // An error the line reader left (a position out of range) stops
            // the train here and takes this line's position: it is recorded
            // once more, at this line, as the run ends with it.
            const bool da_altro_file =
                modello.segnalazioni.empty() || modello.segnalazioni.back().file != nome;
            if (da_altro_file) {
                registra_errore(modello, sorgente, modello.codice_errore, posizione);
            }
            modello.posizione_errore = posizione;
            return Esito::interrotta;
        }
        return Esito::avanti;
    }

    // The next `n` fields, 32-bit each.
    template <std::size_t n>
    std::array<int32_t, n> interi() {
        std::array<int32_t, n> valori{};
        for (auto& valore : valori) {
            valore = campi.intero32();
        }
        return valori;
    }

    Esito fuori_linea(int32_t posizione) {
        registra_errore(modello, sorgente, codice::fuori_linea, posizione);
        return Esito::fine_parte;
    }
};

// The fields of the description `nome`, which becomes `sorgente`: every
// error recorded while it is read names it and the field last read. A
// description that is not there cannot be read. The fields go into
// `traccia` too when one is given.
inline LettoreCampi apri_descrizione(Sorgente& sorgente, TestoDescrizione testo, const std::string& nome,
                                     TracciaLettura* traccia) {
    sorgente = Sorgente{{}, nome};
    if (testo.stato != TestoDescrizione::Stato::presente) {
        throw ErroreLettura(CausaLettura::file_illeggibile,
                            nome + (testo.stato == TestoDescrizione::Stato::mancante ? " is missing"
                                                                                  : " cannot be read"));
    }
    return LettoreCampi(testo.byte, traccia, &sorgente);
}

}  // namespace scenario
