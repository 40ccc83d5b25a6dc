/*
 * Turns the tool's arguments into a compile or check run on a pair of descriptions, reports the
 * diagnostics and returns an exit status. `analizza` parses the arguments into a `Richiesta`.
 * `esegui_richiesta` then reads both descriptions, runs `diagnostica`, prints the diagnostics in
 * the chosen format, writes the compiled files on compile, and maps the outcome through
 * `stato_di`. `compila` loads the two descriptions into the compilation's own folder before
 * `memorizza_percorso` runs, and `file_compilati` lists which outputs that run left there.
 * `esegui` handles help and version, then dispatches on the first argument and turns every
 * escaping exception into status 2.
 */
#include "author/tool.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "author/command_line.h"
#include "author/commands.h"
#include "author/diagnostic_output.h"
#include "author/diagnostics.h"
#include "author/view.h"
#include "compiler/compiler.h"
#include "platform/disk_folder.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

// The options of one run as `analizza` fills them; `esegui_richiesta` reads `file[0]` as the line
// description and `file[1]` as the train description.
struct Richiesta {
    bool scrive = true;             // compile; check writes nothing
    std::vector<std::string> file;  // the line description, then the train description
    fs::path cartella = ".";
    Identita id = identita_scenario();
    // Passed to the compiler as is: 1 unless --senza-tracciato sets it to 0.
    int32_t con_tracciato = 1;
    SceltaAvvisi avvisi;
    bool avvisi_come_errori = false;
    FormatoDiagnostiche formato = FormatoDiagnostiche::testo;
};

Richiesta analizza(std::string_view comando, std::span<const std::string> resto) {
    Richiesta richiesta;
    richiesta.scrive = comando == "compile";
    // -Wnome and -Wno-nome, as many as given, in order.
    std::vector<std::string> altri;
    // Each -W argument is applied as it comes, so a later -W for the same name acts after an
    // earlier one. Only the remaining arguments go on to `separa`.
    for (const std::string& argomento : resto) {
        if (argomento.starts_with("-W")) {
            if (!richiesta.avvisi.applica(argomento)) {
                throw ErroreUso("avviso sconosciuto \"" + argomento + "\"");
            }
        } else {
            altri.push_back(argomento);
        }
    }
    // check takes the options of compile but the folder.
    static constexpr Opzione opzioni[] = {{"-o", true},
                                          {"--linea", true},
                                          {"--treno", true},
                                          {"--senza-tracciato", false},
                                          {"--avvisi-come-errori", false},
                                          {"--formato", true}};
    // `subspan(1)` drops the first entry, "-o", so check is parsed without an output folder.
    const std::span<const Opzione> ammesse = richiesta.scrive ? std::span(opzioni) : std::span(opzioni).subspan(1);
    const Argomenti argomenti = separa(altri, comando, ammesse);
    richiesta.avvisi_come_errori = argomenti.ha("--avvisi-come-errori");
    if (const std::string* formato = argomenti.valore("--formato")) {
        const auto scelto = formato_di_nome(*formato);
        if (!scelto) {
            throw ErroreUso("--formato vuole testo, json o sarif, non \"" + *formato + "\"");
        }
        richiesta.formato = *scelto;
    }
    richiedi_file(argomenti, {"FILE_LINEA", "FILE_TRENO"});
    richiesta.file = argomenti.file;
    // Descriptions named as the program names a pair give the compiled files
    // their line and train, unless the options say otherwise.
    const fs::path linea(richiesta.file[0]);
    const fs::path treno(richiesta.file[1]);
    // The identity guessed from the two file names, or `identita_scenario()` when the names give
    // none, is the base that `identita_da` starts from before the options apply.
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

// A fatal error gives 2 whatever else was found. An error code in the model gives 1, and so do
// warnings when --avvisi-come-errori is set: no code plus 3 warnings with that option gives 1, and
// without it gives 0.
int stato_di(const Diagnostiche& diagnostiche, bool avvisi_come_errori) {
    if (diagnostiche.compilazione.fatale) {
        return stato::fallito;
    }
    const bool errori = diagnostiche.compilazione.modello.codice_errore != codice::nessuno ||
                        (avvisi_come_errori && diagnostiche.quante(Gravita::avviso) > 0);
    return errori ? stato::errori : stato::pulito;
}

// Replaces each compiled file in the author's folder, in the program's order.
void scrivi(const Compilazione& compilazione, const Identita& id, const fs::path& cartella) {
    // `file_compilati` is empty after a fatal error or when no cells were made, so nothing is
    // written then.
    for (const std::string& nome : file_compilati(compilazione, id)) {
        scrivi_file(cartella / nome, compilazione.cartella.read(nome));
    }
}

int esegui_richiesta(const Richiesta& richiesta, std::ostream& uscita, std::ostream& errori) {
    const fs::path& cartella = richiesta.cartella;
    // The output folder is checked before the inputs are read, so a bad -o fails before any
    // compilation.
    if (richiesta.scrive) {
        richiedi_cartella(cartella);
    }
    const std::string& file_linea = richiesta.file[0];
    const std::string& file_treno = richiesta.file[1];
    const std::string linea = leggi_file(file_linea);
    const std::string treno = leggi_file(file_treno);
    const Diagnostiche diagnostiche = diagnostica({linea, file_linea, treno, file_treno, richiesta.id,
                                                   richiesta.con_tracciato, richiesta.avvisi});
    // Text goes to `errori` one diagnostic per line, while json and sarif go whole to `uscita`,
    // which keeps machine-readable output apart from the summary.
    switch (richiesta.formato) {
        case FormatoDiagnostiche::testo:
            for (const Diagnostica& d : diagnostiche.elenco) {
                errori << in_riga(d) << '\n';
            }
            break;
        case FormatoDiagnostiche::json:
            uscita << in_json(diagnostiche.elenco);
            break;
        case FormatoDiagnostiche::sarif:
            uscita << in_sarif(diagnostiche.elenco);
            break;
    }
    if (!diagnostiche.elenco.empty()) {
        errori << riepilogo(diagnostiche) << '\n';
    }
    // Files are written even when errors were recorded; only the exit status tells them apart.
    if (richiesta.scrive) {
        scrivi(diagnostiche.compilazione, richiesta.id, cartella);
    }
    return stato_di(diagnostiche, richiesta.avvisi_come_errori);
}

}  // namespace

// Both descriptions are stored in the compilation's folder under the names derived from `id`, and
// the compiler then reads them from there. An `ErroreFatale` is kept as the code in `fatale`. A
// `SenzaCelle` leaves `celle` empty, which makes `file_compilati` return nothing.
Compilazione compila(std::string_view descrizione_linea, std::string_view descrizione_treno,
                     const Identita& id, int32_t con_tracciato, TracceLettura* tracce) {
    Compilazione compilazione;
    compilazione.cartella.replace(nome_descrizione_linea(id), descrizione_linea);
    compilazione.cartella.replace(nome_descrizione_treno(id), descrizione_treno);
    compilazione.modello.linea = id.linea;
    compilazione.modello.treno = id.treno;
    try {
        memorizza_percorso(compilazione.modello, compilazione.cartella, con_tracciato, tracce);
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
    // Three candidate outputs in a fixed order, plan, table and cells, kept only when the folder
    // holds them.
    for (std::string nome :
         {nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)}) {
        if (compilazione.cartella.exists(nome)) {
            nomi.push_back(std::move(nome));
        }
    }
    return nomi;
}

int esegui_compile(std::span<const std::string> argomenti, std::ostream& uscita,
                   std::ostream& errori) {
    return esegui_richiesta(analizza("compile", argomenti), uscita, errori);
}

int esegui_check(std::span<const std::string> argomenti, std::ostream& uscita,
                 std::ostream& errori) {
    return esegui_richiesta(analizza("check", argomenti), uscita, errori);
}

int esegui(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    const std::string prefisso = std::string(nome_strumento) + ": ";
    // `chiesto` scans every argument, so -h or --version anywhere, even after a command, wins
    // before any parsing.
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
    // Stays null when no command is recognised, so `uso_breve` is given null for those usage
    // errors.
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
