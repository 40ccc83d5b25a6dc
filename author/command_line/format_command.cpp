/*
 * Runs the formatta command. It splits the arguments, then reads each named file, or standard
 * input for "-". It lays each text out through formatta and then checks it, prints it or rewrites
 * it. Every outcome is folded into one exit status. esegui_formatta prepares the process's streams
 * through the platform layer and wraps standard input, so formatta_file itself can be driven with
 * any stream.
 */
#include "author/command_line/format_command.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "author/engine/formatting.h"
#include "author/version/tool_name.h"
#include "platform/standard_streams.h"

namespace scenario::autore {

namespace {

constexpr std::string_view ingresso_standard = "-";

}  // namespace

int formatta_file(std::span<const std::string> argomenti, std::istream& ingresso, std::ostream& uscita,
                  std::ostream& errori) {
    static constexpr Opzione opzioni[] = {{"--controlla", false}};
    const Argomenti separati = separa(argomenti, "formatta", opzioni);
    if (separati.file.empty()) {
        throw ErroreUso("formatta vuole almeno un FILE da impaginare (\"-\" per l'ingresso standard)");
    }
    const bool controlla = separati.ha("--controlla");
    // The status only ever moves from pulito to errori, so one file that fails or would change
    // makes the whole run fail, even when later files are fine.
    int esito = stato::pulito;
    for (const std::string& nome : separati.file) {
        const bool standard = nome == ingresso_standard;
        // Standard input is read whole, up to its end, before it is laid out.
        const std::string testo = standard ? std::string(std::istreambuf_iterator<char>(ingresso), {})
                                           : leggi_file(nome);
        const Formattazione fatta = formatta(testo, genere_descrizione(nome, testo));
        // A reason is reported and sets the status, but the file still goes through the check,
        // print or write below with whatever text formatta returned.
        if (fatta.motivo) {
            errori << nome_strumento << ": " << nome << ": lasciato com'era: " << *fatta.motivo << '\n';
            esito = stato::errori;
        }
        const bool cambia = fatta.testo != testo;
        if (controlla) {
            if (cambia) {
                uscita << nome << ": da impaginare\n";
                esito = stato::errori;
            }
        } else if (standard) {
            uscita << fatta.testo;
        } else if (cambia) {
            scrivi_file(nome, fatta.testo, errori);
            uscita << nome << ": impaginato\n";
        }
    }
    return esito;
}

int esegui_formatta(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    platform::flussi_standard_binari();
    platform::IngressoStandard standard;
    std::istream ingresso(&standard);
    return formatta_file(argomenti, ingresso, uscita, errori);
}

}  // namespace scenario::autore
