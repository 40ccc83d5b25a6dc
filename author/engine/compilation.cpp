#include "author/engine/compilation.h"

#include "compiler/compiled_files.h"
#include "compiler/compiler.h"

namespace scenario::autore {

namespace {

// The descriptions from the compilation's own folder; the compiled files
// straight into the author's folder, each written beside its target.
class CartellaDivisa final : public platform::Folder {
public:
    CartellaDivisa(platform::MemoryFolder& descrizioni, platform::Folder& compilati)
        : descrizioni_(descrizioni), compilati_(compilati) {}

    std::string path_of(std::string_view nome) const override { return descrizioni_.path_of(nome); }
    bool exists(std::string_view nome) const override { return descrizioni_.exists(nome); }
    void remove(std::string_view nome) override { descrizioni_.remove(nome); }
    std::string read(std::string_view nome) const override { return descrizioni_.read(nome); }
    void replace_set(std::span<const FileNuovo> file) override { compilati_.replace_set(file); }

private:
    platform::MemoryFolder& descrizioni_;
    platform::Folder& compilati_;
};

}  // namespace

Compilazione compila(std::string_view descrizione_linea, std::string_view descrizione_treno,
                     const Identita& id, int32_t con_tracciato, platform::Folder* destinazione,
                     TracceLettura* tracce, ModoPiano modo_piano) {
    Compilazione compilazione;
    compilazione.cartella.replace(nome_descrizione_linea(id), descrizione_linea);
    compilazione.cartella.replace(nome_descrizione_treno(id), descrizione_treno);
    compilazione.modello.linea = id.linea;
    compilazione.modello.treno = id.treno;
    compilazione.modello.modo_piano = modo_piano;
    CartellaDivisa divisa(compilazione.cartella,
                          destinazione != nullptr ? *destinazione : compilazione.cartella);
    try {
        memorizza_percorso(compilazione.modello, divisa, con_tracciato, tracce);
    } catch (const platform::FileError& guasto) {
        compilazione.scrittura = guasto;
    } catch (const ErroreFatale& fatale) {
        compilazione.fatale = fatale.codice();
    } catch (const SenzaCelle&) {
        // The readers' code is in the model; with no cells nothing is compiled.
    }
    return compilazione;
}

std::vector<std::string> file_compilati(const Compilazione& compilazione, const Identita& id) {
    std::vector<std::string> nomi;
    if (compilazione.fatale || compilazione.modello.celle.empty()) {
        return nomi;
    }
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
    compilati.celle = celle_dai_byte(cartella.read(nome_celle_compilate(id)));
    compilati.tabella = tabella_dai_byte(cartella.read(nome_tabella_compilata(id)));
    if (cartella.exists(nome_piano_compilato(id))) {
        compilati.tracciato = tracciato_dai_byte(cartella.read(nome_piano_compilato(id)));
    }
    return compilati;
}

}  // namespace scenario::autore
