/*
 * Implements the dump, profile and plot commands, and the reading of a folder's compiled scenario
 * that the view command also uses. Every read goes through decodificato and controllato: they read
 * a file's bytes, decode them with the function given, and turn a bad layout or too-short content
 * into an ErroreFile that names the file. The plan is handled apart by piano_della_linea. A plan
 * whose length disagrees with the table is reported on errori and left out, and the exit status is
 * set to errori, instead of throwing. That way the cells and the table can still be shown.
 */
#include "author/command_line/inspection.h"

#include <filesystem>
#include <ostream>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "author/compiled/dump.h"
#include "author/compiled/profile.h"
#include "author/drawing/plot.h"
#include "author/version/tool_name.h"
#include "compiler/compiled_files.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

// What is read is not refused for its size by `controllato`: a dump checks
// before it writes.
template <typename Letto>
void richiedi_minimo_di(Genere, const Letto&) {}
// Only cells and the two forms of plan have a minimum size. Any other decoded value, such as a
// table or the bool dump returns, matches the template above and passes unchecked.
void richiedi_minimo_di(Genere genere, const std::vector<Cella>& celle) {
    richiedi_minimo(genere, celle.size());
}
void richiedi_minimo_di(Genere genere, const Tracciato& tracciato) {
    richiedi_minimo(genere, tracciato.size());
}
void richiedi_minimo_di(Genere genere, const TracciatoNeiByte& tracciato) {
    richiedi_minimo(genere, tracciato.size());
}

// Reads the bytes of a compiled file through `leggi`; bytes that do not
// follow the layout, or fewer cells or plan metres than any compiled
// scenario has, become an ErroreFile naming the file (and the byte).
template <typename Lettura>
auto controllato(const fs::path& file, Genere genere, std::string_view byte, Lettura leggi) {
    // The size check sits inside the try with the decode, so a TroppoCorto from richiedi_minimo is
    // reported with the file's name just as a bad layout is.
    try {
        auto letto = leggi(byte);
        richiedi_minimo_di(genere, letto);
        return letto;
    } catch (const compilato::FileNonValido& errore) {
        // messaggio is given the kind and the bytes, so it can word the error for that layout.
        throw ErroreFile(file.string() + ": " + messaggio(errore, genere, byte));
    } catch (const TroppoCorto& errore) {
        throw ErroreFile(file.string() + ": " + errore.what());
    }
}

// The bytes live only for this call, so the decoded result must not rely on them afterwards; plot
// keeps the plan's bytes in its own string for that reason.
template <typename Lettura>
auto decodificato(const fs::path& file, Genere genere, Lettura leggi) {
    const std::string byte = leggi_file(file);
    return controllato(file, genere, byte, leggi);
}

// The cells and the table of the compiled scenario of a folder.
Compilati celle_e_tabella(const fs::path& cartella, const Identita& id) {
    // richiedi_scenario runs before any read, so its error comes ahead of any error from the
    // files.
    richiedi_scenario(cartella, id);
    Compilati compilati;
    compilati.celle =
        decodificato(cartella / nome_celle_compilate(id), Genere::celle, celle_dai_byte);
    compilati.tabella =
        decodificato(cartella / nome_tabella_compilata(id), Genere::tabella, tabella_dai_byte);
    return compilati;
}

// The plan of `file` read from its bytes through `leggi`, when it is of the
// table's line; a plan of another length is named on `errori` and left out,
// and `stato_lettura` is then 1.
template <typename Lettura>
auto piano_della_linea(const fs::path& file, std::string_view byte, const Tabella& tabella,
                       Lettura leggi, std::ostream& errori, int& stato_lettura)
    -> std::optional<decltype(leggi(byte))> {
    // A plan that is badly laid out or too short still throws. Only a well-formed plan of the
    // wrong length for the table is tolerated.
    auto piano = controllato(file, Genere::tracciato, byte, leggi);
    if (const auto discorde = tracciato_discorde(piano.size(), tabella)) {
        errori << nome_strumento << ": " << file.string() << ": " << *discorde << '\n';
        stato_lettura = stato::errori;
        return std::nullopt;
    }
    return piano;
}

// dump picks its decoder from the file name alone, so a name that matches no kind is refused
// before the file is opened.
Genere genere_richiesto(const std::string& file) {
    const auto genere = genere_dal_nome(fs::path(file).filename().string());
    if (!genere) {
        throw ErroreFile("non so quale file compilato sia " + file +
                         ": NOME_linea.dat e' il tracciato, NOME.sim la tabella, un altro "
                         "NOME.dat le celle");
    }
    return *genere;
}

// The table beside a cell file, same name with ".sim", when it is there and
// reads; otherwise the profile goes without names, and says why.
std::optional<Tabella> tabella_accanto(const fs::path& celle, std::ostream& errori) {
    const std::string nome = celle.filename().string();
    // Only a name recognised as a cell file looks for a table. Any other name that profile lets
    // through is profiled without names.
    if (genere_dal_nome(nome) != Genere::celle) {
        return std::nullopt;
    }
    fs::path tabella = celle;
    // Drops the last four characters, the cell file's extension: for example "roma.dat" becomes
    // "roma.sim".
    tabella.replace_filename(nome.substr(0, nome.size() - 4) + ".sim");
    // A missing table is silent. Only a table that is there but does not read is reported.
    if (!fs::is_regular_file(tabella)) {
        return std::nullopt;
    }
    try {
        return decodificato(tabella, Genere::tabella, tabella_dai_byte);
    } catch (const ErroreFile& errore) {
        errori << nome_strumento << ": " << errore.what()
               << "; le stazioni e i cartelli restano senza nome\n";
        return std::nullopt;
    }
}

}  // namespace

void rifiuta_se_scrive_i_compilati(const std::string* file, const fs::path& cartella,
                                   const Identita& id) {
    // "-" stands for standard output, which cannot overwrite a compiled file.
    if (file != nullptr && *file != "-") {
        const fs::path letti[] = {cartella / nome_celle_compilate(id),
                                  cartella / nome_tabella_compilata(id),
                                  cartella / nome_piano_compilato(id)};
        rifiuta_se_letto(*file, letti);
    }
}

Compilati compilati_della_cartella(const fs::path& cartella, const Identita& id,
                                   std::ostream& errori, int& stato_lettura) {
    Compilati compilati = celle_e_tabella(cartella, id);
    const fs::path piano = cartella / nome_piano_compilato(id);
    // Set here so the caller sees 0 whenever the plan is absent or fits the table.
    stato_lettura = stato::pulito;
    // A missing plan is not an error: the scenario comes back without a tracciato.
    if (fs::exists(piano)) {
        compilati.tracciato = piano_della_linea(piano, leggi_file(piano), compilati.tabella,
                                                tracciato_dai_byte, errori, stato_lettura);
    }
    return compilati;
}

int esegui_dump(std::span<const std::string> argomenti, std::ostream& uscita) {
    static constexpr Opzione opzioni[] = {{"--json", false}};
    const Argomenti separati = separa(argomenti, "dump", opzioni);
    richiedi_file(separati, {"FILE"});
    const std::string& file = separati.file.front();
    const Genere genere = genere_richiesto(file);
    const Formato formato = separati.ha("--json") ? Formato::json : Formato::testo;
    // The lambda decodes and writes to uscita inside controllato, so a layout error is still
    // reported with the file's name. The bool it returns is only something for controllato to hand
    // back.
    decodificato(file, genere, [&](std::string_view byte) {
        decodifica(genere, byte, formato, uscita);
        return true;
    });
    return stato::pulito;
}

int esegui_profile(std::span<const std::string> argomenti, std::ostream& uscita,
                   std::ostream& errori) {
    static constexpr Opzione opzioni[] = {{"--csv", false}};
    const Argomenti separati = separa(argomenti, "profile", opzioni);
    richiedi_file(separati, {"FILE_CELLE"});
    const std::string& file = separati.file.front();
    const auto genere = genere_dal_nome(fs::path(file).filename().string());
    // An unrecognised name is let through and read as cells. Only a name recognised as another
    // kind is refused.
    if (genere && *genere != Genere::celle) {
        throw ErroreFile(file + " e' " + std::string(descrizione(*genere)) +
                         ", non il file delle celle");
    }
    const std::vector<Cella> celle = decodificato(file, Genere::celle, celle_dai_byte);
    const std::optional<Tabella> tabella = tabella_accanto(file, errori);
    const auto formato = separati.ha("--csv") ? FormatoProfilo::csv : FormatoProfilo::testo;
    profilo(celle, tabella ? &*tabella : nullptr, formato, uscita);
    return stato::pulito;
}

int esegui_plot(std::span<const std::string> argomenti, std::ostream& uscita,
                std::ostream& errori) {
    static constexpr Opzione opzioni[] = {
        {"-o", true}, {"--linea", true}, {"--treno", true}, {"--senza-margine", false}};
    const Argomenti separati = separa(argomenti, "plot", opzioni);
    richiedi_file(separati, {"CARTELLA"});
    const fs::path cartella = separati.file.front();
    const Identita id = identita_nella_cartella(separati, cartella);
    // Checked before any file is read or written, so an -o that names a compiled file is refused
    // rather than overwritten.
    rifiuta_se_scrive_i_compilati(separati.valore("-o"), cartella, id);
    const Compilati compilati = celle_e_tabella(cartella, id);
    // The plan is drawn from its file's bytes, read in place: never whole
    // in memory a second time.
    const fs::path file_piano = cartella / nome_piano_compilato(id);
    int stato_lettura = stato::pulito;
    // Kept at function scope so the bytes outlive piano and the drawing inside scrivi_uscita,
    // because the TracciatoNeiByte is built on a view of them.
    std::string byte_piano;
    std::optional<TracciatoNeiByte> piano;
    if (fs::exists(file_piano)) {
        byte_piano = leggi_file(file_piano);
        piano = piano_della_linea(
            file_piano, byte_piano, compilati.tabella,
            [](std::string_view byte) { return TracciatoNeiByte(byte); }, errori, stato_lettura);
    }
    const bool con_margine = !separati.ha("--senza-margine");
    scrivi_uscita(separati.valore("-o"), uscita, errori, [&](const platform::Folder::Parte& parte) {
        disegno(compilati, piano ? &*piano : nullptr, con_margine, parte);
    });
    // The drawing is written even when the plan was left out; the status is then errori.
    return stato_lettura;
}

}  // namespace scenario::autore
