#include "author/command_line/view.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <ostream>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "author/command_line/inspection.h"
#include "author/viewer/view_page.h"
#include "author/viewer/view_watch.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

uint16_t porta_da(const std::string& testo) {
    uint16_t porta = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), porta);
    if (errore != std::errc{} || fine != testo.data() + testo.size()) {
        throw ErroreUso("--porta vuole un numero da 0 a 65535, non \"" + testo + "\"");
    }
    return porta;
}

// The options that only the served page takes.
constexpr std::string_view solo_sorvegliata[] = {"--porta", "--senza-tracciato"};

int vista_sorvegliata(std::span<const std::string> argomenti, std::ostream& uscita,
                      std::ostream& errori) {
    static constexpr Opzione opzioni[] = {{"--watch", false}, {"-o", true},       {"--porta", true},
                                          {"--linea", true},  {"--treno", true}, {"--senza-tracciato", false}};
    const Argomenti separati = separa(argomenti, "view --watch", opzioni);
    richiedi_file(separati, {"FILE_LINEA", "FILE_TRENO"});
    Sorveglianza sorveglianza;
    sorveglianza.file_linea = separati.file[0];
    sorveglianza.file_treno = separati.file[1];
    sorveglianza.id = identita_da(separati);
    sorveglianza.con_tracciato = separati.ha("--senza-tracciato") ? ConTracciato::no : ConTracciato::si;
    if (const std::string* file = separati.valore("-o")) {
        // Standard output would take the page once after another, in one
        // stream that no browser reads.
        if (*file == "-") {
            throw ErroreUso("con --watch la pagina e' servita e riscritta a ogni salvataggio: -o "
                            "vuole un file, non \"-\" (l'uscita standard)");
        }
        // The page is written again and again: over a description it would
        // destroy the author's work at the first drawing.
        const auto stesso = [](const fs::path& a, const fs::path& b) {
            std::error_code errore;
            return fs::weakly_canonical(a) == fs::weakly_canonical(b) || fs::equivalent(a, b, errore);
        };
        if (stesso(*file, sorveglianza.file_linea) || stesso(*file, sorveglianza.file_treno)) {
            throw ErroreUso("-o " + *file + " e' una delle due descrizioni");
        }
        sorveglianza.pagina = *file;
    }
    if (const std::string* porta = separati.valore("--porta")) {
        sorveglianza.porta = porta_da(*porta);
    }
    // Nobody could open a page whose address was never told: the failure is
    // reported as any output that could not be written.
    return sorveglia(sorveglianza, uscita, errori) ? stato::pulito : stato::fallito;
}

}  // namespace

int esegui_view(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    // Options end where "--" stands; a folder after it may have any name.
    const auto fine_opzioni = std::find(argomenti.begin(), argomenti.end(), "--");
    if (std::find(argomenti.begin(), fine_opzioni, "--watch") != fine_opzioni) {
        return vista_sorvegliata(argomenti, uscita, errori);
    }
    // Taken here too, so that they are named for what they are.
    static constexpr Opzione opzioni[] = {{"-o", true},     {"--linea", true},
                                          {"--treno", true}, {"--porta", true},
                                          {"--senza-tracciato", false}};
    const Argomenti separati = separa(argomenti, "view", opzioni);
    for (const std::string_view opzione : solo_sorvegliata) {
        if (separati.ha(opzione)) {
            throw ErroreUso(std::string(opzione) +
                            " vale solo con --watch, che compila le descrizioni e serve la pagina");
        }
    }
    richiedi_file(separati, {"CARTELLA"});
    const fs::path cartella = separati.file.front();
    const Identita id = identita_nella_cartella(separati, cartella);
    rifiuta_se_scrive_i_compilati(separati.valore("-o"), cartella, id);
    int stato_lettura = stato::pulito;
    StatoPagina stato;
    stato.disegno = disegno_della_pagina(compilati_della_cartella(cartella, id, errori, stato_lettura));
    scrivi_uscita(separati.valore("-o"), uscita, errori, pagina(stato));
    return stato_lettura;
}

}  // namespace scenario::autore
