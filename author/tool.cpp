#include "author/tool.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>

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

// The share of control characters (other than tab, CR and LF) above which
// a description is taken for something other than text.
constexpr std::size_t un_byte_illeggibile_ogni = 20;

bool illeggibile(std::string_view testo) {
    const auto controlli = std::count_if(testo.begin(), testo.end(), [](char c) {
        const auto codice = static_cast<unsigned char>(c);
        return (codice < 0x20 && c != '\t' && c != '\r' && c != '\n') || codice == 0x7F;
    });
    return static_cast<std::size_t>(controlli) * un_byte_illeggibile_ogni > testo.size();
}

bool con_generale(std::string_view testo) {
    constexpr std::string_view generale = "[generale]";
    const auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::search(testo.begin(), testo.end(), generale.begin(), generale.end(),
                       [&](char a, char b) { return minuscola(a) == b; }) != testo.end();
}

// What the compiler reads without a word but an author would want told: a
// description that is not text, a train without its "[generale]" (read as
// a train with nothing on the line).
std::vector<std::string> note(std::string_view file_linea, std::string_view linea,
                              std::string_view file_treno, std::string_view treno) {
    std::vector<std::string> righe;
    for (const auto& [file, testo] : {std::pair{file_linea, linea}, std::pair{file_treno, treno}}) {
        if (illeggibile(testo)) {
            righe.push_back(std::string(file) +
                            ": nota: piu' di un byte su " + std::to_string(un_byte_illeggibile_ogni) +
                            " e' un carattere di controllo: non sembra una descrizione");
        }
    }
    if (!con_generale(treno)) {
        righe.push_back(std::string(file_treno) +
                        ": nota: manca \"[generale]\": il treno e' letto senza stazioni, segnali "
                        "ne' rallentamenti");
    }
    return righe;
}

int esegui_richiesta(const Richiesta& richiesta, std::ostream& errori) {
    const fs::path& cartella = richiesta.cartella;
    const std::string& file_linea = richiesta.file[0];
    const std::string& file_treno = richiesta.file[1];
    std::optional<platform::DiskFolder> destinazione;
    if (richiesta.scrive) {
        richiedi_cartella(cartella);
        const fs::path letti[] = {file_linea, file_treno};
        std::vector<std::string> nomi{nome_tabella_compilata(richiesta.id),
                                      nome_celle_compilate(richiesta.id)};
        if (richiesta.con_tracciato != 0) {
            nomi.push_back(nome_piano_compilato(richiesta.id));
        }
        for (const std::string& nome : nomi) {
            rifiuta_se_letto(cartella / nome, letti);
        }
        destinazione.emplace(cartella);
    }
    const std::string linea = leggi_file(file_linea);
    const std::string treno = leggi_file(file_treno);
    // One writer at a time in a folder, the scenario program included.
    std::optional<platform::FolderLock> una_scrittura_alla_volta;
    if (destinazione) {
        try {
            una_scrittura_alla_volta.emplace(cartella);
        } catch (const platform::FileError& guasto) {
            throw ErroreFile("impossibile riservare la cartella " + guasto.path() + ": " + guasto.reason());
        }
    }
    const Compilazione compilazione = compila(linea, treno, richiesta.id, richiesta.con_tracciato,
                                              destinazione ? &*destinazione : nullptr);
    for (const auto& riga : note(file_linea, linea, file_treno, treno)) {
        errori << riga << '\n';
    }
    for (const auto& riga : diagnostiche(compilazione, richiesta.id, file_linea, file_treno)) {
        errori << riga << '\n';
    }
    if (compilazione.scrittura) {
        throw ErroreFile("impossibile scrivere " + compilazione.scrittura->path() + ": " +
                         compilazione.scrittura->reason());
    }
    return stato_di(compilazione);
}

// The status of a command whose output did not all reach its stream: a
// failure, said on the error stream while that can still be written.
int scritto(int stato_comando, std::ostream& uscita, std::ostream& errori) {
    uscita.flush();
    errori.flush();
    if (!uscita) {
        errori << nome_strumento << ": impossibile scrivere sull'uscita standard\n";
        errori.flush();
        return stato::fallito;
    }
    return errori ? stato_comando : stato::fallito;
}

}  // namespace

Compilazione compila(std::string_view descrizione_linea, std::string_view descrizione_treno,
                     const Identita& id, int32_t con_tracciato, platform::Folder* destinazione) {
    Compilazione compilazione;
    compilazione.cartella.replace(nome_descrizione_linea(id), descrizione_linea);
    compilazione.cartella.replace(nome_descrizione_treno(id), descrizione_treno);
    compilazione.modello.linea = id.linea;
    compilazione.modello.treno = id.treno;
    CartellaDivisa divisa(compilazione.cartella,
                          destinazione != nullptr ? *destinazione : compilazione.cartella);
    try {
        memorizza_percorso(compilazione.modello, divisa, con_tracciato);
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
        return scritto(stato::pulito, uscita, errori);
    }
    if (chiesto({"--version"})) {
        uscita << nome_strumento << ' ' << versione() << '\n';
        return scritto(stato::pulito, uscita, errori);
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
        return scritto(comando->esegui(argomenti.subspan(1), uscita, errori), uscita, errori);
    } catch (const ErroreUso& errore) {
        errori << prefisso << errore.what() << '\n' << uso_breve(comando) << '\n';
    } catch (const ErroreFile& errore) {
        errori << prefisso << errore.what() << '\n';
    } catch (const std::exception& errore) {
        errori << prefisso << "errore interno: " << errore.what() << '\n';
    }
    return scritto(stato::fallito, uscita, errori);
}

}  // namespace scenario::autore
