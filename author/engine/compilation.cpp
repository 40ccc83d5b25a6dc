/*
 * Runs the compiler on two descriptions held in memory and gives back what it left. `compila`
 * keeps the model and any fatal code, and writes the compiled files only when the outcome says
 * there is something to write. A write failure is kept in `scrittura` instead of leaving the call.
 * `file_compilati` and `compilati_di` look only at the compilation's own folder, so files sent to
 * `destinazione` are neither listed nor read back by them.
 */
#include "author/engine/compilation.h"

#include "compiler/compiled_files.h"

namespace scenario::autore {

Compilazione compila(std::string_view descrizione_linea, std::string_view descrizione_treno,
                     const Identita& id, ConTracciato con_tracciato, platform::Folder* destinazione,
                     TracceLettura* tracce, ModoPiano modo_piano) {
    EsitoCompilazione esito =
        compila_descrizioni(id, descrizione_linea, descrizione_treno,
                            {.con_tracciato = con_tracciato, .modo_piano = modo_piano, .tracce = tracce});
    Compilazione compilazione;
    compilazione.fatale = esito.fatale;
    // Asked before the model is moved out of `esito`, because the answer depends on its cells.
    const bool da_scrivere = esito.da_scrivere();
    compilazione.modello = std::move(esito.modello);
    // With no cells, or after a fatal error, nothing is compiled.
    if (da_scrivere) {
        try {
            scrivi_compilati(destinazione != nullptr ? *destinazione : compilazione.cartella,
                             file_da_scrivere(compilazione.modello));
        } catch (const platform::FileError& guasto) {
            // The model and any fatal code stay as compiled; only the write is reported as failed.
            compilazione.scrittura = guasto;
        }
    }
    return compilazione;
}

std::vector<std::string> file_compilati(const Compilazione& compilazione, const Identita& id) {
    std::vector<std::string> nomi;
    if (compilazione.fatale || compilazione.modello.celle.empty()) {
        return nomi;
    }
    // Checked by name, in the order plan, table, cells, so a file that was never written into this
    // folder is simply left out.
    for (std::string nome :
         {nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)}) {
        if (compilazione.cartella.exists(nome)) {
            nomi.push_back(std::move(nome));
        }
    }
    return nomi;
}

Compilati compilati_di(const Compilazione& compilazione, const Identita& id) {
    const platform::MemoryFolder& cartella = compilazione.cartella;
    Compilati compilati;
    // Cells and table are read without checking that they exist, which is why this needs a
    // non-empty `file_compilati`; only the plan is optional.
    compilati.celle = celle_dai_byte(cartella.read(nome_celle_compilate(id)));
    compilati.tabella = tabella_dai_byte(cartella.read(nome_tabella_compilata(id)));
    if (cartella.exists(nome_piano_compilato(id))) {
        compilati.tracciato = tracciato_dai_byte(cartella.read(nome_piano_compilato(id)));
    }
    return compilati;
}

}  // namespace scenario::autore
