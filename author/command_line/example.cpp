/*
 * Writes a sample pair of descriptions for an author to start from. The options are parsed, the
 * folder is made if missing, and the command refuses if either target file already exists. The
 * program's own writers render both descriptions into a folder in memory, and the command then
 * copies them to disk and prints the check command that verifies them.
 */
#include "author/command_line/example.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "description/file_names.h"
#include "description/scenario_content.h"
#include "platform/memory_folder.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

// The folder of -o, made with its parents when missing.
fs::path cartella_esempio(const Argomenti& argomenti) {
    const std::string* scelta = argomenti.valore("-o");
    const fs::path cartella = scelta != nullptr ? fs::path(*scelta) : fs::path(".");
    std::error_code errore;
    if (!fs::exists(cartella, errore)) {
        fs::create_directories(cartella, errore);
        if (errore) {
            throw ErroreFile("impossibile creare la cartella " + cartella.string() + ": " +
                             errore.message());
        }
    }
    richiedi_cartella(cartella);
    return cartella;
}

}  // namespace

int esegui_esempio(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    static constexpr Opzione opzioni[] = {{"-o", true}, {"--linea", true}, {"--treno", true}};
    const Argomenti separati = separa(argomenti, "esempio", opzioni);
    richiedi_file(separati, {});
    const Identita id = identita_da(separati);
    const fs::path cartella = cartella_esempio(separati);
    // Normalising turns "./x" into "x", so the default folder prints bare file names.
    const fs::path linea = (cartella / nome_descrizione_linea(id)).lexically_normal();
    const fs::path treno = (cartella / nome_descrizione_treno(id)).lexically_normal();
    // Both names are checked before either is written, so an existing file never leaves half a
    // pair written.
    for (const fs::path& file : {linea, treno}) {
        if (fs::exists(file)) {
            throw ErroreFile(file.string() +
                             " c'e' gia': esempio non sostituisce un file, che potrebbe essere "
                             "una descrizione modificata; spostalo o scegli un'altra cartella "
                             "con -o");
        }
    }

    // The program's own writers, into a folder in memory.
    platform::MemoryFolder scritte;
    // The writers follow the id, so --linea and --treno change both the contents and the names
    // read back below.
    dati_linea(scritte, id);
    dati_treno(scritte, id);
    scrivi_file(linea, scritte.read(nome_descrizione_linea(id)), errori);
    scrivi_file(treno, scritte.read(nome_descrizione_treno(id)), errori);

    uscita << linea.string() << ": la descrizione della linea\n"
           << treno.string() << ": la descrizione del treno\n"
           << "per controllarle: scenario-tool check \"" << linea.string() << "\" \""
           << treno.string() << "\"\n";
    // Always 0: every failure leaves this command as a thrown error instead.
    return stato::pulito;
}

}  // namespace scenario::autore
