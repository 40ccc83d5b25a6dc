#include "compiler/compiler.h"

#include "compiler/code_change_pass.h"
#include "compiler/compiled_files.h"
#include "compiler/description_reader.h"

namespace scenario {

void memorizza_percorso(Modello& modello, platform::Folder& cartella, int32_t j,
                        TracceLettura* tracce) {
    // Nothing of an earlier run on this model may reach this one: the cells
    // would keep the markers stamped on cell 1 (and a second run would stop
    // with 1250), a plan its metres, the error its position. Only what the
    // caller gave is kept: the names and the way the plan is laid.
    Modello nuovo;
    nuovo.linea = std::move(modello.linea);
    nuovo.treno = std::move(modello.treno);
    nuovo.modo_piano = modello.modo_piano;
    nuovo.con_tracciato = j;
    modello = std::move(nuovo);
    memorizza_dati(modello, cartella, tracce);
    if (modello.celle.empty()) {
        throw SenzaCelle(modello.codice_errore);
    }
    passa_cambi_codice(modello);
    scrivi_file_compilati(modello, cartella);
}

}  // namespace scenario
