/*
 * Runs the commands compile and check on a pair of descriptions. analizza turns the arguments into
 * a Richiesta, and esegui_richiesta carries it out. For compile, it checks the output folder,
 * refuses names that would overwrite an input file, locks the folder and hands it to the compiler;
 * check touches no folder. Diagnostics go out as text on the error stream or as JSON or SARIF on
 * the output stream, followed by a summary. stato_di then derives the exit status from the fatal
 * flag, the model's error code and, on request, the warnings.
 */
#include "author/command_line/compile_command.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "author/engine/diagnostics.h"
#include "author/reports/diagnostic_output.h"
#include "platform/disk_folder.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

// The parsed request: a default stands whenever its option is not given, so a bare compile writes
// into the current folder, with the plan, text diagnostics and warnings counted as warnings.
struct Richiesta {
    bool scrive = true;             // compile; check writes nothing
    std::vector<std::string> file;  // the line description, then the train description
    fs::path cartella = ".";
    // Always replaced in analizza by identita_richiesta, so this default never reaches the
    // compiler.
    Identita id = identita_scenario();
    ConTracciato con_tracciato = ConTracciato::si;
    SceltaAvvisi avvisi;
    bool avvisi_come_errori = false;
    FormatoDiagnostiche formato = FormatoDiagnostiche::testo;
};

// The line and train the compiled files are named after: those of --linea
// and --treno, or those the descriptions' names give when they are named as
// the program names a pair. Never this scenario's own by default: its files
// would replace those of the real scenario in a simulator's folder.
Identita identita_richiesta(const Argomenti& argomenti) {
    // Relies on analizza having called richiedi_file for both names before this.
    const fs::path linea(argomenti.file[0]);
    const fs::path treno(argomenti.file[1]);
    const auto dai_nomi = identita_dai_nomi(linea.filename().string(), treno.filename().string());
    // When the names give no identity, the scenario's own is only a fallback for identita_da, and
    // the check below rejects it unless both options are given.
    const Identita id = identita_da(argomenti, dai_nomi.value_or(identita_scenario()));
    // For example, linea.txt and treno.txt with only --linea give an error, and so do they with no
    // options at all.
    if (!dai_nomi && !(argomenti.ha("--linea") && argomenti.ha("--treno"))) {
        throw ErroreUso("i nomi dei file non dicono la linea e il treno (NOME_linea.txt e "
                        "NOME_NUMERO-.txt): vanno dati con --linea NOME e --treno NUMERO");
    }
    return id;
}

// The -W options are taken out first, because separa is not given them among the allowed options.
Richiesta analizza(std::string_view comando, std::span<const std::string> resto) {
    Richiesta richiesta;
    richiesta.scrive = comando == "compile";
    // -Wnome and -Wno-nome, as many as given, in order, up to "--": after it
    // every argument is a file.
    std::vector<std::string> altri;
    bool solo_file = false;
    for (const std::string& argomento : resto) {
        // Once "--" is seen, solo_file stays true; the "--" itself goes into altri, so separa also
        // stops reading options there.
        solo_file = solo_file || argomento == "--";
        if (!solo_file && argomento.starts_with("-W")) {
            applica_avviso(richiesta.avvisi, argomento);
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
    // Dropping the first entry leaves -o out of check's allowed options.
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
    richiesta.id = identita_richiesta(argomenti);
    if (const std::string* cartella = argomenti.valore("-o")) {
        richiesta.cartella = fs::path(*cartella);
    }
    if (argomenti.ha("--senza-tracciato")) {
        richiesta.con_tracciato = ConTracciato::no;
    }
    return richiesta;
}

// A fatal error gives 2. The model's error code, or any warning under --avvisi-come-errori, gives
// 1. For example, no error code with 3 warnings gives 0, or 1 with the option.
int stato_di(const Diagnostiche& diagnostiche, bool avvisi_come_errori) {
    if (diagnostiche.compilazione.fatale) {
        return stato::fallito;
    }
    const bool errori = diagnostiche.compilazione.modello.codice_errore != codice::nessuno ||
                        (avvisi_come_errori && diagnostiche.quante(Gravita::avviso) > 0);
    return errori ? stato::errori : stato::pulito;
}

// Any failure to reserve the folder or to write is thrown as ErroreFile rather than returned as a
// status.
int esegui_richiesta(const Richiesta& richiesta, std::ostream& uscita, std::ostream& errori) {
    const fs::path& cartella = richiesta.cartella;
    const std::string& file_linea = richiesta.file[0];
    const std::string& file_treno = richiesta.file[1];
    std::optional<platform::DiskFolder> destinazione;
    if (richiesta.scrive) {
        richiedi_cartella(cartella);
        // Every compiled file about to be written is checked against the two inputs, so that an -o
        // naming the inputs' folder cannot overwrite a description with a same-named output. The
        // plan's name is checked only when the plan is compiled.
        const fs::path letti[] = {file_linea, file_treno};
        std::vector<std::string> nomi{nome_tabella_compilata(richiesta.id),
                                      nome_celle_compilate(richiesta.id)};
        if (richiesta.con_tracciato == ConTracciato::si) {
            nomi.push_back(nome_piano_compilato(richiesta.id));
        }
        for (const std::string& nome : nomi) {
            rifiuta_se_letto(cartella / nome, letti);
        }
        destinazione.emplace(cartella);
    }
    // The descriptions are read only after the folder checks, so a bad -o fails before any input
    // is read.
    const std::string linea = leggi_file(file_linea);
    const std::string treno = leggi_file(file_treno);
    // One writer at a time in a folder, the scenario program included.
    std::optional<platform::FolderLock> una_scrittura_alla_volta;
    // The lock is taken only when writing and is held until this function returns, through the
    // whole compilation and write.
    if (destinazione) {
        try {
            una_scrittura_alla_volta.emplace(cartella);
        } catch (const platform::FileError& guasto) {
            throw ErroreFile("impossibile riservare la cartella " + guasto.path() + ": " + guasto.reason());
        }
    }
    CoppiaDescrizioni coppia{linea, file_linea, treno, file_treno, richiesta.id,
                             richiesta.con_tracciato, richiesta.avvisi};
    // A null destination tells the compiler to write nothing, which is check's case.
    coppia.destinazione = destinazione ? &*destinazione : nullptr;
    // Nothing but the files needs the plan, laid as they are written; check
    // keeps nothing compiled, and the plan decides none of its codes.
    coppia.modo_piano = richiesta.scrive ? ModoPiano::alla_scrittura : ModoPiano::misurato;
    const Diagnostiche diagnostiche = diagnostica(coppia);
    // Text goes to the error stream like a compiler's messages, while JSON and SARIF go to the
    // output stream, where they can be redirected whole.
    switch (richiesta.formato) {
        case FormatoDiagnostiche::testo:
            for (const Diagnostica& d : diagnostiche.elenco) {
                errori << in_riga(d) << '\n';
                errori << in_righe_correzioni(d);
            }
            break;
        case FormatoDiagnostiche::json:
            uscita << in_json(diagnostiche.elenco);
            break;
        case FormatoDiagnostiche::sarif:
            uscita << in_sarif(diagnostiche.elenco);
            break;
    }
    // The summary is printed only when there is at least one diagnostic.
    if (!diagnostiche.elenco.empty()) {
        errori << riepilogo(diagnostiche) << '\n';
    }
    // Thrown only after the diagnostics have been printed, so a failed write still shows what
    // compiling found.
    if (const auto& guasto = diagnostiche.compilazione.scrittura) {
        throw ErroreFile("impossibile scrivere " + guasto->path() + ": " + guasto->reason());
    }
    if (destinazione) {
        avvisa_se_non_scaricata(*destinazione, errori);
    }
    return stato_di(diagnostiche, richiesta.avvisi_come_errori);
}

}  // namespace

// compile and check differ only in the name passed to analizza, which sets scrive and the allowed
// options.
int esegui_compile(std::span<const std::string> argomenti, std::ostream& uscita,
                   std::ostream& errori) {
    return esegui_richiesta(analizza("compile", argomenti), uscita, errori);
}

int esegui_check(std::span<const std::string> argomenti, std::ostream& uscita,
                 std::ostream& errori) {
    return esegui_richiesta(analizza("check", argomenti), uscita, errori);
}

}  // namespace scenario::autore
