/*
 * Builds one model from scratch out of the two texts, with no earlier compilation involved. The
 * readers fill it, the code-change pass walks its cells, and the stamping marks it. A model left
 * without cells returns straight after reading.
 */
#include "compiler/compile_descriptions.h"

#include "compiler/code_change_pass.h"
#include "compiler/compiled_files.h"
#include "compiler/compiler_errors.h"

namespace scenario {

EsitoCompilazione compila_descrizioni(const Identita& id, TestoDescrizione linea,
                                      TestoDescrizione treno, const OpzioniCompilazione& opzioni) {
    EsitoCompilazione esito;
    Modello& modello = esito.modello;
    modello.linea = id.linea;
    modello.treno = id.treno;
    modello.con_tracciato = opzioni.con_tracciato;
    modello.modo_piano = opzioni.modo_piano;
    esito.consumate = memorizza_dati(modello, linea, treno, opzioni.tracce);
    // Readers that left no cells leave nothing to walk, stamp or write.
    if (esito.senza_celle()) {
        return esito;
    }
    passa_cambi_codice(modello);
    // A slot that is already taken stops the stamping with ErroreFatale. Its code goes into
    // `fatale`, which makes `da_scrivere` false, so no files are written.
    try {
        timbra(modello);
    } catch (const ErroreFatale& fatale) {
        esito.fatale = fatale.codice();
    }
    return esito;
}

}  // namespace scenario
