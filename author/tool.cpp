#include "author/tool.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "author/command_line.h"
#include "author/commands.h"
#include "author/meanings.h"
#include "author/view.h"
#include "compiler/compiler.h"
#include "platform/disk_folder.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

struct Richiesta {
    bool scrive = true;             // compile; check writes nothing
    std::vector<std::string> file;  // the line description, then the train description
    fs::path cartella = ".";
    Identita id = identita_scenario();
    int32_t con_tracciato = 1;
};

Richiesta analizza(std::string_view comando, std::span<const std::string> resto) {
    Richiesta richiesta;
    richiesta.scrive = comando == "compile";
    // check takes the options of compile but the folder.
    static constexpr Opzione opzioni[] = {
        {"-o", true}, {"--linea", true}, {"--treno", true}, {"--senza-tracciato", false}};
    const std::span<const Opzione> ammesse = richiesta.scrive ? std::span(opzioni) : std::span(opzioni).subspan(1);
    const Argomenti argomenti = separa(resto, comando, ammesse);
    richiedi_file(argomenti, {"FILE_LINEA", "FILE_TRENO"});
    richiesta.file = argomenti.file;
    // Descriptions named as the program names a pair give the compiled files
    // their line and train, unless the options say otherwise.
    const fs::path linea(richiesta.file[0]);
    const fs::path treno(richiesta.file[1]);
    richiesta.id = identita_da(argomenti, identita_dai_nomi(linea.filename().string(),
                                                            treno.filename().string())
                                              .value_or(identita_scenario()));
    if (const std::string* cartella = argomenti.valore("-o")) {
        richiesta.cartella = fs::path(*cartella);
    }
    if (argomenti.ha("--senza-tracciato")) {
        richiesta.con_tracciato = 0;
    }
    return richiesta;
}

std::string riga_diagnostica(std::string_view file, int32_t riga, int32_t codice,
                             std::optional<int32_t> posizione) {
    std::ostringstream testo;
    testo << file;
    if (riga > 0) {
        testo << ':' << riga;
    }
    testo << ": errore " << codice << ": " << significato(codice);
    if (posizione) {
        testo << " (posizione " << *posizione << " m)";
    }
    return testo.str();
}

int stato_di(const Compilazione& compilazione) {
    if (compilazione.fatale) {
        return stato::fallito;
    }
    return compilazione.modello.codice_errore == codice::nessuno ? stato::pulito : stato::errori;
}

// Replaces each compiled file in the author's folder, in the program's order.
void scrivi(const Compilazione& compilazione, const Identita& id, const fs::path& cartella) {
    for (const std::string& nome : file_compilati(compilazione, id)) {
        scrivi_file(cartella / nome, compilazione.cartella.read(nome));
    }
}

int esegui_richiesta(const Richiesta& richiesta, std::ostream& errori) {
    const fs::path& cartella = richiesta.cartella;
    if (richiesta.scrive) {
        richiedi_cartella(cartella);
    }
    const std::string& file_linea = richiesta.file[0];
    const std::string& file_treno = richiesta.file[1];
    const std::string linea = leggi_file(file_linea);
    const std::string treno = leggi_file(file_treno);
    const Compilazione compilazione = compila(linea, treno, richiesta.id, richiesta.con_tracciato);
    for (const auto& riga : diagnostiche(compilazione, richiesta.id, file_linea, file_treno)) {
        errori << riga << '\n';
    }
    if (richiesta.scrive) {
        // One writer at a time in a folder, the scenario program included.
        const platform::FolderLock una_scrittura_alla_volta(cartella);
        scrivi(compilazione, richiesta.id, cartella);
    }
    return stato_di(compilazione);
}

}  // namespace

Compilazione compila(std::string_view descrizione_linea, std::string_view descrizione_treno,
                     const Identita& id, int32_t con_tracciato) {
    Compilazione compilazione;
    compilazione.cartella.replace(nome_descrizione_linea(id), descrizione_linea);
    compilazione.cartella.replace(nome_descrizione_treno(id), descrizione_treno);
    compilazione.modello.linea = id.linea;
    compilazione.modello.treno = id.treno;
    try {
        memorizza_percorso(compilazione.modello, compilazione.cartella, con_tracciato);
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

std::vector<std::string> diagnostiche(const Compilazione& compilazione, const Identita& id,
                                      std::string_view file_linea, std::string_view file_treno) {
    const Modello& modello = compilazione.modello;
    // Errors of the pass and of the compiled files belong to no line; they
    // concern the train's signals and slowdowns, so they name its file.
    const auto file_autore = [&](const std::string& file) -> std::string_view {
        if (file == nome_descrizione_linea(id)) {
            return file_linea;
        }
        if (file.empty() || file == nome_descrizione_treno(id)) {
            return file_treno;
        }
        return file;
    };
    std::vector<std::string> righe;
    for (const Segnalazione& s : modello.segnalazioni) {
        righe.push_back(riga_diagnostica(file_autore(s.file), s.riga, s.codice, s.posizione));
    }
    if (compilazione.fatale) {
        // Both fatal slots are those of cell 1.
        constexpr int32_t posizione_cella_1 = codifica::metro_tratto(1);
        righe.push_back(
            riga_diagnostica(file_treno, 0, std::stoi(*compilazione.fatale), posizione_cella_1));
    }
    return righe;
}

int esegui_compile(std::span<const std::string> argomenti, std::ostream&, std::ostream& errori) {
    return esegui_richiesta(analizza("compile", argomenti), errori);
}

int esegui_check(std::span<const std::string> argomenti, std::ostream&, std::ostream& errori) {
    return esegui_richiesta(analizza("check", argomenti), errori);
}

int esegui(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    const std::string prefisso = std::string(nome_strumento) + ": ";
    const auto chiesto = [argomenti](std::initializer_list<std::string_view> opzioni) {
        return std::any_of(argomenti.begin(), argomenti.end(), [opzioni](const std::string& a) {
            return std::find(opzioni.begin(), opzioni.end(), a) != opzioni.end();
        });
    };
    if (chiesto({"-h", "--help"})) {
        uscita << aiuto();
        return stato::pulito;
    }
    if (chiesto({"--version"})) {
        uscita << nome_strumento << ' ' << versione() << '\n';
        return stato::pulito;
    }
    const Comando* comando = nullptr;
    try {
        if (argomenti.empty()) {
            throw ErroreUso("manca il comando");
        }
        comando = comando_di_nome(argomenti.front());
        if (comando == nullptr) {
            throw ErroreUso("comando sconosciuto \"" + argomenti.front() + "\"");
        }
        return comando->esegui(argomenti.subspan(1), uscita, errori);
    } catch (const ErroreUso& errore) {
        errori << prefisso << errore.what() << '\n' << uso_breve(comando) << '\n';
    } catch (const ErroreFile& errore) {
        errori << prefisso << errore.what() << '\n';
    } catch (const std::exception& errore) {
        errori << prefisso << "errore interno: " << errore.what() << '\n';
    }
    return stato::fallito;
}

}  // namespace scenario::autore
